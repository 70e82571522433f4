// The PC character set on a Unicode terminal: each of the 256 screen bytes
// as the glyph a PC shows for it, and typed characters back to bytes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qnbw {

// The UTF-8 form of the byte's glyph; bytes 0 and 32 are a blank.
std::string_view cp437Glyph(unsigned char byte);

// The byte whose glyph is the code point, or none when the PC cannot show it.
// Code points below 32 have no glyph of their own and give none.
std::optional<unsigned char> cp437Byte(char32_t codePoint);

// A name (trailing blanks gone) as the screens show it, in UTF-8: bytes
// other than the printable ASCII ones as their glyphs, so that no name ever
// reaches a terminal as a control sequence.
std::string shownName(std::string_view name);
// The same, added to the text: a long list is printed without a string a name.
void addShownName(std::string& text, std::string_view name);

}  // namespace qnbw
