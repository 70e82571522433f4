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

// What "copy SOURCE TARGET" shows once the file is copied.
void showOneFileCopied(Console& console);
// A copy's target that the copy does not write as a file of that name:
// the empty name, the printer, a drive alone ("C:"), or a name that ends
// in a directory's separator.
bool copyTargetIsNoFile(std::string_view target);

}  // namespace qnbw
