#include "app/Program.h"

#include <new>
#include <string>

#include "app/Preparation.h"
#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "host/DosNames.h"
#include "turn/Alerts.h"
#include "turn/Closing.h"
#include "turn/ErrorHandler.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

// Column 0 means no tab; with an empty text it leaves a blank row.
struct MenuLine {
  int column;
  std::string_view text;
};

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
  // With a three-character version such as 2.5 the bar fills the row exactly: 23 + 3 + 27 + 27 =
  // 80.
  console.writeBlanks(27);
  console.write("Telix Usage Log Compatible ");
  console.lineEnd();
  console.setColor(7, 0);
  console.moveCursor(5, 1);
  for (const MenuLine& line : menuLines) {
    if (line.column > 0) console.tabTo(line.column);
    console.writeLine(line.text);
  }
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
  if (state.menuChoice < 1 || state.menuChoice > 6) quitProgram(state);
  console.clearScreen();
  prepareOperation(state);
}

void runProgram(Console& console, RunMode mode) {
  bool settingsMissing = false;  // in any turn so far
  // A QNBW_LOCK_WAIT that cannot be read ends an unattended run before it
  // does anything.
  if (mode.unattended) unattendedLockWait();
  for (;;) {
    ProgramState state{console, mode};
    try {
      try {
        try {
          startProgram(state);
        } catch (const ProgramError& error) {
          handleError(state, error.code, error.what());
        } catch (const std::bad_alloc&) {
          handleError(state, ErrorCode::OutOfMemory, "out of memory");
        }
      } catch (const RestartTurn&) {
      } catch (NoKeyboard& gone) {
        // A question without a rule for want of a keyboard: the line says
        // which, and what to do.
        if (state.unattended()) gone.message = unansweredQuestionLine(gone.question, gone.reason);
        throw;
      }
    } catch (EndProgram& end) {
      // After the trap's screen and a restart the reason is long gone from
      // the screen; it goes to standard error with the end, unless the end's
      // own message says it already or the files have been made meanwhile.
      const std::string missing = missingSettingsText();
      if ((settingsMissing || state.settingsMissing) && !fileExists("setup.qbw") &&
          end.message.find(missing) == std::string::npos) {
        if (!end.message.empty()) end.message += '\n';
        end.message += "qnbw: " + missing;
      }
      throw;
    }
    settingsMissing = settingsMissing || state.settingsMissing;
  }
}

}  // namespace qnbw
