// The program loop and the start of every turn with its main menu.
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


}  // namespace qnbw
