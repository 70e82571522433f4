/*
 * Runs the program as a series of turns, each with a fresh ProgramState: a turn shows the main
 * menu or goes straight to the unattended update, then hands over to prepareOperation. Control
 * leaves a turn early by exception. RestartTurn ends only the current turn, while EndProgram
 * passes through the loop and ends it.
 */
#include "shell/Program.h"

#include <new>

#include "console/Console.h"
#include "shell/ErrorHandler.h"
#include "shell/Errors.h"
#include "shell/Names.h"
#include "shell/Preparation.h"
#include "shell/ProgramState.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

// Matches in either case and anywhere in the line, so "/u" and "log /update" both count.
bool isUnattended(std::string_view commandLine) {
  return upperCase(trimLeading(commandLine)).find("/U") != std::string::npos;
}

// Unwinds from any call depth to the outer try in runProgram, destroying the turn's state on the
// way.
void restart() { throw RestartTurn{}; }

namespace {

struct MenuLine {
  int column;
  std::string_view text;
};

// Column 0 with empty text gives a blank row. "Telix Usage Log" continues choice 1: the "1. "
// before it takes three columns, so 34 lines up under "Update".
constexpr MenuLine menuLines[] = {
    {31, "1. Update Data With"}, {34, "Telix Usage Log"}, {0, ""},
    {31, "2. Display Data"},     {0, ""},
    {31, "3. Configuration Setup"}, {0, ""},
    {31, "4. Enter Data Manually"}, {0, ""},
    {31, "5. Filename Search"},  {0, ""},
    {31, "6. Print Data"},       {0, ""},
    {31, "7. Quit Program"},
};

}  // namespace

float mainMenu(ProgramState& state) {
  Console& console = state.console;
  console.setColor(0, 3);
  console.write(" Quennelbrightwhistler ");
  console.write(versionText);
  console.writeBlanks(27);
  console.write("Telix Usage Log Compatible ");
  console.lineEnd();
  console.setColor(7, 0);
  console.moveCursor(5, 1);
  for (const MenuLine& line : menuLines) {
    if (line.column > 0) console.tabTo(line.column);
    console.writeLine(line.text);
  }
  // The 14 menu rows start at row 5 and end at row 18, so the prompt stays clear of them.
  console.moveCursor(21, 34);
  console.write("Enter choice:");
  const float choice = static_cast<float>(console.menuChoice());
  console.writeNumber(choice);
  console.lineEnd();
  return choice;
}

void startProgram(ProgramState& state) {
  Console& console = state.console;
  console.clearScreen();
  if (state.unattended()) {
    console.setColor(7, 0);
    prepareOperation(state);
  }
  state.menuChoice = mainMenu(state);
  // Choice 7 and anything else outside 1 to 6 ends here; quitProgram throws, so the lines below
  // run only for a real operation.
  if (state.menuChoice < 1 || state.menuChoice > 6) quitProgram(state);
  console.clearScreen();
  prepareOperation(state);
}

void quitProgram(ProgramState& state) {
  Console& console = state.console;
  console.clearScreen();
  console.titleBar(3, 21, "Thanks for using Quennelbrightwhistler", 21, false);
  console.lineEnd();
  console.lineEnd();
  console.lineEnd();
  const MenuLine credits[] = {
      {25, "Quennelbrightwhistler  version 2.5"},
      {0, ""},
      {18, "A re-creation for Linux of the DOS text-mode original,"},
      {18, "keeping its screens, its files and its ways."},
      {0, ""},
      {18, "Telix is the terminal program whose usage log"},
      {18, "Quennelbrightwhistler reads; the credit for Telix"},
      {18, "belongs to its makers."},
      {0, ""},
      {0, ""},
  };
  for (const MenuLine& line : credits) {
    if (line.column > 0) console.tabTo(line.column);
    console.writeLine(line.text);
  }
  if (state.unattended()) {
    console.lineEnd();
    console.lineEnd();
    console.setColor(0, 3);
    console.writeBlanks(13);
    console.write("Data update completed.  Download filenames retrieved:");
    std::string count = numberText(state.retrievedCount);
    console.write(count);
    // Pads the bar to 80 columns: 13 blanks, 53 characters of text and 14 for the count. A count
    // of 3 characters gets 11 blanks.
    console.writeBlanks(14 - static_cast<int>(count.size()));
    console.setColor(7, 0);
    console.lineEnd();
    console.lineEnd();
    console.lineEnd();
  } else {
    console.moveCursor(21, 1);
  }
  throw EndProgram{0, {}};
}

void runProgram(Console& console, std::string_view commandLine) {
  for (;;) {
    ProgramState state{console, commandLine};
    try {
      // The handlers sit inside the outer try so that a RestartTurn thrown by handleError is
      // caught as well.
      try {
        startProgram(state);
      } catch (const ProgramError& error) {
        handleError(state, error.number(), error.what());
      } catch (const std::bad_alloc&) {
        handleError(state, static_cast<int>(ErrorCode::OutOfMemory), "out of memory");
      }
    } catch (const RestartTurn&) {
    }
  }
}

}  // namespace qnbw
