// The shell's commands: each works on the files of the current directory,
// draws no screen, prints its results on standard output and its problems
// on standard error, one a line, and ends with its status (Reporting.h).
#pragma once

#include <string>
#include <vector>

#include "commands/CommandLock.h"
#include "commands/CommandTable.h"
#include "commands/Reporting.h"

namespace qnbw {

// Runs the command. Every error ends it with its line and status 2.
CommandResult runShellCommand(const Command& command, const std::vector<std::string>& operands,
                              const LockLimit& lockLimit);

}  // namespace qnbw
