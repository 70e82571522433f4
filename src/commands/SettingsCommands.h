// The commands on the settings: --settings prints every setting as one
// NAME=VALUE line, in the form that --set takes back; --set changes them
// with the configuration's own checks and limits.
#pragma once

#include <string>
#include <vector>

#include "commands/CommandLock.h"
#include "commands/Reporting.h"

namespace qnbw {

// Every setting of SETUP.QBW, one a line, in the order of --help.
CommandResult printSettings();

// Takes each NAME=VALUE into the settings; a value refused gets a line
// saying why (status 1), the others are set and printed as they are
// stored. A value as --settings prints it leaves its setting as it is.
// Only the fields changed are written, into SETUP.QBW as it is then, under
// the directory's lock. A word that is not NAME=VALUE of a known setting,
// or a setting given twice, changes nothing: status 2.
CommandResult setSettings(const std::vector<std::string>& assignments, const LockLimit& lockLimit);

// For --help: the lines that name each setting, with an example value and
// what it holds.
std::string settingsHelp();

}  // namespace qnbw
