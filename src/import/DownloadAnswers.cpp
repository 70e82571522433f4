/*
 * Replays stored answers through a per-item counter, which startPass must rewind before a later
 * pass.
 */
#include "import/DownloadAnswers.h"

namespace qnbw {

void DownloadAnswers::startPass() {
  for (auto& [item, given] : byItem_) given.met = 0;
}

std::string DownloadAnswers::answerFor(std::string_view fileItem, const std::function<std::string()>& ask) {
  auto found = byItem_.find(fileItem);
  if (found == byItem_.end()) found = byItem_.emplace(std::string(fileItem), Given{}).first;
  Given& given = found->second;
  // With two answers stored, a third meeting finds met at 2 and asks; if ask throws, met stays
  // put.
  if (given.met == given.answers.size()) given.answers.push_back(ask());
  return given.answers[given.met++];
}

}  // namespace qnbw
