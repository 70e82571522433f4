// The update from the usage log, in one or two passes.
#pragma once

namespace qnbw {

struct ProgramState;

// Menu choice 1 and the unattended run; never returns.
[[noreturn]] void runUpdate(ProgramState& state);

}  // namespace qnbw
