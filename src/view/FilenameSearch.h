// Menu choice 5: names looked up in the alphabetical list, whole, by their
// beginning or with one asterisk, one search after another over the list
// as the loading stage left it.
#pragma once

namespace qnbw {

struct ProgramState;

// Entered with ALPHA.QBW in the state's list. Ends with the restart
// (Enter alone, or M at a prompt); never returns. The list is not changed.
[[noreturn]] void runFilenameSearch(ProgramState& state);

}  // namespace qnbw
