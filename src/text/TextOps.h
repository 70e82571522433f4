// Cutting, searching, comparing and changing the case of byte texts, with
// their edge rules. Positions count from 1; illegal arguments raise
// IllegalFunctionCall.
#pragma once

#include <string>
#include <string_view>

namespace qnbw {

std::string leftPart(std::string_view s, long n);
std::string rightPart(std::string_view s, long n);
std::string midPart(std::string_view s, long p, long n);
// Position of the first occurrence of t in s, 0 when none; 0 for an empty s.
long findText(std::string_view s, std::string_view t);
std::string upperCase(std::string_view s);
inline char upperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Only code 32 counts as a blank.
std::string trimLeading(std::string_view s);
std::string trimTrailing(std::string_view s);
std::string blankText(long n);
std::string charText(long code);
int charCode(std::string_view s);
// The first n characters of s, filled with blanks to n.
std::string assignFixed(std::string_view s, std::size_t n);
// Replaces characters of f from position p by the first of s, in place.
void overwriteChars(std::string& f, long p, long n, std::string_view s);
// The text with its control characters written as \xNN for each byte, so
// that a terminal shows them instead of obeying them: bytes below 32 and
// 127, and the C1 controls U+0080 to U+009F, in UTF-8 or as a lone byte.
std::string controlsEscaped(std::string_view s);
// The most characters of a text that a message quotes.
inline constexpr std::size_t messageTextLimit = 80;
// What stands behind a quoted text cut to messageTextLimit: "..." and the
// whole text's length.
std::string cutNote(std::size_t characters);
// Byte order, codes unsigned; the shorter of two texts with an equal
// common part is the smaller. Negative, zero or positive.
int compareText(std::string_view a, std::string_view b);

}  // namespace qnbw
