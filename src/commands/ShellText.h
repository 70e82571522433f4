// The program's names between its own bytes (code page 437) and the
// shell's texts (UTF-8): what an argument names, how a name is printed,
// and how a typed argument is quoted back in a message.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace qnbw {

// The bytes of an argument as the program keeps a typed name: characters
// of code page 437 typed as UTF-8 become their bytes, as at the keyboard.
// None for a control character, a character the PC cannot show, or broken
// UTF-8: no name the program keeps can hold one typed so.
std::optional<std::string> argumentBytes(std::string_view argument);

// A name (trailing blanks gone) as the screens show it, in UTF-8: bytes
// other than the printable ASCII ones as their glyphs, so that no name ever
// reaches a terminal as a control sequence.
std::string shownName(std::string_view name);
// The same, added to the text: a long list is printed without a string a name.
void addShownName(std::string& text, std::string_view name);

// An argument as a message quotes it: its control bytes as \xNN, an empty
// one as "".
std::string quotedArgument(std::string_view argument);

}  // namespace qnbw
