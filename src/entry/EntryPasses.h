// The two passes of a manual entry once its names are accepted.
#pragma once

namespace qnbw {

struct ProgramState;
struct EntryStamp;

// The passes of a manual entry once its names are accepted, and its
// completions. The state's list holds the oldCount names of ALPHA.QBW, then
// the new ones (state.counters.newNameCount of them); both files are
// written with the stamp ALPHA.QBW had. Never returns.
[[noreturn]] void finishManualEntry(ProgramState& state, int oldCount, const EntryStamp& alphaStamp);

}  // namespace qnbw
