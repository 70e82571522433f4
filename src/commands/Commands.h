// The shell's commands: a command line whose first word begins with two
// dashes. Each works on the files of the current directory, draws no
// screen, prints its results on standard output and its problems on
// standard error, one a line, and ends with its status (Reporting.h).
#pragma once

#include <string>
#include <vector>

#include "commands/ChangeCommands.h"
#include "commands/Reporting.h"

namespace qnbw {

// True when the arguments (the program's name left out) are a command
// line: on one, "/U" has no meaning.
bool isCommandLine(const std::vector<std::string>& arguments);

// Runs the command line. Every error ends it with its line and status 2.
CommandResult runCommandLine(const std::vector<std::string>& arguments, const LockLimit& lockLimit);

// True for --add, --remove and --repair, the commands that write.
bool changesFiles(const std::vector<std::string>& arguments);

}  // namespace qnbw
