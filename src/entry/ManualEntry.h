// Menu choice 4: names typed by the user, checked one by one, shown for
// review and correction, and handed to the merges of both data files.
#pragma once

namespace qnbw {

struct ProgramState;
struct EntryStamp;

// Entered with ALPHA.QBW in the state's list and its stamp, which both
// files keep. Nothing is written before the names are accepted; every other
// way out is the restart. Never returns.
[[noreturn]] void runManualEntry(ProgramState& state, const EntryStamp& alphaStamp);

}  // namespace qnbw
