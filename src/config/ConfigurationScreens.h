// Menu choice 3: the configuration menu with every setting beside its
// number, the toggles, the usage log and capacity screens, the restriction
// editor and the save.
#pragma once

namespace qnbw {

struct ProgramState;

// Never returns: every way out is a restart, so what was not saved is gone.
// Errors of the save and of reading the settings again go to the trap.
[[noreturn]] void configurationMenu(ProgramState& state);

}  // namespace qnbw
