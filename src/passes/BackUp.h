// The back-up of a data file before the file is rewritten: the file itself,
// kept for the commit under the back-up's name, or a copy.
#pragma once

#include <string>
#include <string_view>

#include "base/Names.h"

namespace qnbw {

struct ProgramState;

// The fixed back-up name of a data file: ALPHA.BAK for ALPHA.QBW.
std::string defaultBackUpName(std::string_view dataFileName);

// Backs up the data file, by the fixed name or a name asked for, or
// decides not to: where it can, the file itself is kept for the commit that
// replaces it (ProgramState::pendingBackUps), and "1 file(s) copied" shows
// as for the copy that is made otherwise. A typed name that cannot be used is asked again.
void backUpDataFile(ProgramState& state, DataFileKind file);

}  // namespace qnbw
