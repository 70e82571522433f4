/*
 * Shows the alert screens and then leaves the running operation for good. Each alert writes its
 * text to the console and hands endAlert a message and its own way of pausing; endAlert picks
 * between ending the program and pausing before a restart. None of the alerts returns to its
 * caller, so nothing placed after such a call runs.
 */
#include "turn/Alerts.h"

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "turn/ProgramState.h"

namespace qnbw {

void openAlert(Console& console) {
  console.clearScreen();
  console.titleBar("Quennelbrightwhistler Alert");
  console.moveCursor(6, 1);
}

void endAlert(ProgramState& state, int unattendedLineEnds, const std::string& message,
              const std::function<void()>& pause) {
  // Checked before the pause, because an unattended run has nobody to press a key and would wait
  // forever.
  if (state.unattended()) {
    for (int i = 0; i < unattendedLineEnds; ++i) state.console.lineEnd();
    throw EndProgram{1, message};
  }
  pause();
  // Has to leave by itself: this function is declared noreturn, and coming back from here would be
  // undefined behaviour.
  restart();
}

void incompatibleFileAlert(ProgramState& state) {
  Console& console = state.console;
  // Unlike the capacity alerts, this one has no beep and no title bar, and its pause reads a line
  // of input.
  console.clearScreen();
  console.writeLine("The current data file is not compatible with version " + std::string(versionText) + ".");
  console.writeLine("Select Configuration Setup from the main menu to");
  console.writeLine("configure the data file.");
  console.writeLine();
  endAlert(state, 1, "qnbw: the data file is not compatible", [&] { console.inputText("Hit <Enter> "); });
}

void capacityAlert(ProgramState& state, std::string_view fileName, bool echoKey) {
  Console& console = state.console;
  console.beep();
  openAlert(console);
  console.write("Your current data file capacity is");
  // The texts on either side carry no blanks at the joins, so the spacing is left to writeNumber.
  console.writeNumber(state.settings.maxRecords);
  console.writeLine("records.");
  console.writeLine(std::string(fileName) + " contains more than that maximum.");
  console.writeLine();
  console.writeLine("Choose Configuration Setup from the Main Menu to increase the capacity.");
  console.writeLine();
  endAlert(state, 1, "qnbw: " + std::string(fileName) + " holds more names than the capacity",
           [&] {
             constexpr std::string_view prompt = "Hit any key to continue: ";
             echoKey ? console.keyPauseEchoed(prompt) : console.keyPause(prompt);
           });
}

void capacityExceededAlert(ProgramState& state) {
  Console& console = state.console;
  console.beep();
  openAlert(console);
  console.writeLine("The maximum data file capacity has been exceeded.");
  console.writeLine();
  console.writeLine("Choose Configuration Setup from the Main Menu to allow for more records.");
  console.writeLine();
  endAlert(state, 1, "qnbw: the new names do not fit the data file capacity",
           [&] { console.keyPause("Hit any key to continue: "); });
}

}  // namespace qnbw
