// The update from the usage log, in one or two passes, and the loading
// stage that manual entry and the search share with it.
#pragma once

#include "store/DataFile.h"

namespace qnbw {

struct ProgramState;

// Loads ALPHA.QBW into the list, spinner at row 3.
DataFileHeader loadingStage(ProgramState& state);

// Menu choice 1 and the unattended run; never returns.
[[noreturn]] void runUpdate(ProgramState& state);

}  // namespace qnbw
