// The closing screen, which ends the program from the main menu and at the
// end of an unattended update.
#pragma once

namespace qnbw {

struct ProgramState;

// The closing screen, then the end of the program with status 0.
[[noreturn]] void quitProgram(ProgramState& state);

}  // namespace qnbw
