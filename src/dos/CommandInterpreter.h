// The command lines the program hands to the command interpreter, carried
// out directly (no shell ever runs): copy, del, dir and the printer.
#pragma once

#include <string_view>

namespace qnbw {

class Console;

// Carries out one command line ("copy ALPHA.QBW ALPHA.BAK", "del temp.qbw",
// "dir/w/p", "dir <path and switches>", "copy alphaprn.qbw lpt1"), writing
// its messages on the console as a command interpreter would. Results are
// not checked: a failing command only shows its message.
void runCommand(Console& console, std::string_view commandLine);

}  // namespace qnbw
