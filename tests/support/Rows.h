// Rows of a screen as the tests read them: numbered from 1, without
// trailing blanks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qnbw::testing {

// Rows by number, each with the text it reads without trailing blanks.
using Rows = std::vector<std::pair<int, std::string>>;

// The text without its trailing blanks.
inline std::string trimmed(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return std::string(text);
}

}  // namespace qnbw::testing
