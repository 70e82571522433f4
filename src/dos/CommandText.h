// What the commands of the command interpreter share: their words, split
// at blanks, and the width and form of the lines they write.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qnbw {

// Every line a command writes stays inside the 80 columns, with the last
// column free so that no line runs into the next row.
inline constexpr std::size_t commandLineWidth = 79;

inline bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words between blanks and tabs; quotes and every other byte are
// part of a word.
std::vector<std::string> splitAtBlanks(std::string_view text);

// Host names and program output on the screen: control bytes would move
// the cursor, so they show as the replacement.
std::string printable(std::string_view text, char replacement);

// The text cut to the line width.
std::string clipped(std::string text);

}  // namespace qnbw
