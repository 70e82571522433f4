// The shell's texts (UTF-8) beside the program's own bytes (code page
// 437): what an argument names, how a typed argument is quoted back in a
// message, and how the help lays out its items. A name is printed with
// shownName (console/Cp437.h).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qnbw {

// The bytes of an argument as the program keeps a typed name: characters
// of code page 437 typed as UTF-8 become their bytes, as at the keyboard.
// None for a control character, a character the PC cannot show, or broken
// UTF-8: no name the program keeps can hold one typed so.
std::optional<std::string> argumentBytes(std::string_view argument);


// An argument as a message quotes it: its control characters as \xNN, an
// empty one as "", one longer than 80 characters cut there, with its length.
std::string quotedArgument(std::string_view argument);

// One item of a help list: two blanks and what is typed, then what it
// means from the column on, on the same line while what is typed leaves
// room for it; "\n" in the meaning begins a line of its own at the column.
void addHelpItem(std::string& text, std::string_view typed, std::string_view meaning, std::size_t column);

}  // namespace qnbw
