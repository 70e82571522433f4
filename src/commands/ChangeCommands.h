// The commands that change the lists: --add and --remove, both data files
// together under the directory's lock.
#pragma once

#include <string>
#include <vector>

#include "commands/CommandLock.h"
#include "commands/Reporting.h"

namespace qnbw {

// Records the names as the manual entry does, after its tests of each; a
// name refused gets a line saying why, the others are recorded and printed
// as they are stored. Status 1 when any was refused.
CommandResult addNames(const std::vector<std::string>& names, const LockLimit& lockLimit);

// Takes the names out of both data files and prints each one taken out; a
// name not recorded gets a line. Status 1 when any was not recorded.
CommandResult removeNames(const std::vector<std::string>& names, const LockLimit& lockLimit);

}  // namespace qnbw
