// The one error trap: a screen for every error number, then a restart or
// the end of the program.
#pragma once

#include <string>
#include <string_view>

#include "base/Errors.h"

namespace qnbw {

struct ProgramState;

// Shows the screen for the error and restarts (throws RestartTurn) or ends
// the program (throws EndProgram). Before the trap is armed an error ends
// the program with a plain message.
[[noreturn]] void handleError(ProgramState& state, ErrorCode code, std::string_view detail);

// The line on standard error for an error that ends the program:
// "qnbw: error 53: " and the detail, its control bytes as \xNN.
std::string endMessage(ErrorCode code, std::string_view detail);

// The trap's opening lines: the screen cleared or not by the menu choice,
// the beep and "ERROR: ".
void openErrorScreen(ProgramState& state, ErrorCode code);

}  // namespace qnbw
