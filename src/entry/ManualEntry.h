// Menu choice 4: names typed by the user, checked one by one, shown for
// review and correction, and handed to the merges of both data files.
#pragma once

namespace qnbw {

struct ProgramState;

// Entered with ALPHA.QBW in the state's list. Nothing is written before the
// names are accepted; they then go into both files as they are at that
// moment, with the stamp ALPHA.QBW has then. Every other way out is the
// restart. Never returns.
[[noreturn]] void runManualEntry(ProgramState& state);

}  // namespace qnbw
