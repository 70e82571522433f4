// The commands that read the lists: --find and --list.
#pragma once

#include <string>
#include <vector>

#include "commands/Reporting.h"

namespace qnbw {

// The names of ALPHA.QBW that match any of the patterns, alphabetically,
// each once; status 1 when none does.
CommandResult findNames(const std::vector<std::string>& patterns);

// Every name of ALPHA.QBW, or in the order of EXTEN.QBW; without the
// extension list, ALPHA.QBW's names in that order.
CommandResult listNames(bool byExtension);

}  // namespace qnbw
