// The program loop and its three entry points: the start with its main
// menu, the restart, and the closing screen.
#pragma once

#include <string_view>

namespace qnbw {

class Console;
struct ProgramState;

// Runs turns until the program ends, which it does by throwing EndProgram.
[[noreturn]] void runProgram(Console& console, std::string_view commandLine);

// The first step of every turn: the main menu, or the unattended update.
void startProgram(ProgramState& state);

// Draws the main menu and reads the choice, echoed behind "Enter choice:".
float mainMenu(ProgramState& state);

// Ends the operation; the loop starts the next turn afresh.
[[noreturn]] void restart();

// The closing screen, then the end of the program with status 0.
[[noreturn]] void quitProgram(ProgramState& state);

}  // namespace qnbw
