// The patterns of --find: whatever the case, "*" stands for any run of
// characters and "?" for one; every other character for itself.
#pragma once

#include <string_view>

namespace qnbw {

// True when the pattern matches the whole name (its trailing blanks gone):
// a pattern without "*" or "?" matches only the name itself.
bool matchesNamePattern(std::string_view name, std::string_view pattern);

}  // namespace qnbw
