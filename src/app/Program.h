// The program loop and the start of every turn with its main menu.
#pragma once

#include "turn/RunMode.h"

namespace qnbw {

class Console;
struct ProgramState;

// Runs turns until the program ends, which it does by throwing EndProgram.
[[noreturn]] void runProgram(Console& console, RunMode mode);

// The first step of every turn: the main menu, or the unattended update.
void startProgram(ProgramState& state);

// Draws the main menu and reads the choice, echoed behind "Enter choice:".
float mainMenu(ProgramState& state);


}  // namespace qnbw
