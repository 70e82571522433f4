#include "commands/NamePattern.h"

#include "text/TextOps.h"

namespace qnbw {

// One pass with a return to the last "*": each star takes one character
// more whenever what follows it fails, so the work stays at most the
// product of the two lengths, and names are 12 characters.
bool matchesNamePattern(std::string_view name, std::string_view pattern) {
  std::size_t n = 0, p = 0;
  std::size_t starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starAt = p++;
      resumeAt = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || upperCase(pattern[p]) == upperCase(name[n]))) {
      ++p;
      ++n;
    } else if (starAt != std::string_view::npos) {
      p = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace qnbw
