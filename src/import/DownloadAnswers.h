// The user's answers to the rename question in one update, so that a
// download that both passes read is asked for once and takes one name in
// both files.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qnbw {

// A download is known by its "++ File" item: its moment and its path as the
// log wrote them. The same item met again within a pass is a further
// download, and takes the answer given at its turn in the order met.
class DownloadAnswers {
 public:
  // A pass meets the downloads from the first again.
  void startPass();
  // The answer given for this download earlier in the update, or else
  // ask()'s, kept for the passes after this one.
  std::string answerFor(std::string_view fileItem, const std::function<std::string()>& ask);

 private:
  struct Given {
    std::vector<std::string> answers;  // in the order the items were met
    std::size_t met = 0;               // in this pass
  };
  std::map<std::string, Given, std::less<>> byItem_;
};

}  // namespace qnbw
