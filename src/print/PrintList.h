// Menu choice 6: which list, where to, the top margin, the list loaded, the
// blank lines between pages; then the print file written (after its
// back-up) and, when asked, handed to the printer.
#pragma once

namespace qnbw {

struct ProgramState;

// Never returns: every way out is a restart. A missing data file, a print
// file that cannot be written and a full disk go to the trap.
[[noreturn]] void printList(ProgramState& state);

}  // namespace qnbw
