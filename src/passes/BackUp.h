// The copy of a data file to its back-up before the file is rewritten.
#pragma once

#include <string>
#include <string_view>

#include "base/Names.h"

namespace qnbw {

struct ProgramState;

// The fixed back-up name of a data file: ALPHA.BAK for ALPHA.QBW.
std::string defaultBackUpName(std::string_view dataFileName);

// Copies the data file to its back-up, by the fixed name or a name asked
// for, or decides not to. A typed name that cannot be used is asked again.
void backUpDataFile(ProgramState& state, DataFileKind file);

}  // namespace qnbw
