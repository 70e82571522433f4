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

// The rows of the final screen as printed (row r at r - 1), without the
// empty rows at the bottom, which are not printed; or a command's lines.
inline std::vector<std::string> rowsOf(std::string_view out) {
  std::vector<std::string> rows;
  while (!out.empty()) {
    const std::size_t end = out.find('\n');
    rows.emplace_back(out.substr(0, end));
    if (end == std::string_view::npos) break;
    out.remove_prefix(end + 1);
  }
  return rows;
}

}  // namespace qnbw::testing
