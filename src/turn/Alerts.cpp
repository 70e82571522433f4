/*
 * Draws the screens that stop an operation and words the single lines an unattended run ends with
 * instead. An alert writes its screen first in either kind of run, then hands endAlert its line
 * and a pause as a callback. endAlert alone looks at state.unattended() and picks between the two
 * endings, so the alerts hold no such test themselves. The line builders touch neither console nor
 * state.
 */
#include "turn/Alerts.h"

#include <string>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "console/Cp437.h"
#include "store/FileList.h"
#include "turn/ProgramState.h"

namespace qnbw {

void openAlert(Console& console) {
  console.clearScreen();
  console.titleBar("Quennelbrightwhistler Alert");
  console.moveCursor(6, 1);
}

// Control leaves only by the throw or through restart(), which must not return, as the declaration
// is [[noreturn]]. The message is already built when this is called, but is used only in the
// unattended case.
void endAlert(ProgramState& state, int unattendedLineEnds, const std::string& message,
              const std::function<void()>& pause) {
  if (state.unattended()) {
    // These come before the throw, since nothing after it in this function runs.
    for (int i = 0; i < unattendedLineEnds; ++i) state.console.lineEnd();
    throw EndProgram{1, message};
  }
  pause();
  restart();
}

std::string unansweredQuestionLine(std::string_view question, std::string_view reason) {
  // The string_view is copied into a std::string because operator+ does not join the two types.
  return "qnbw: cannot ask \"" + shownName(question) + "\" in this unattended update: " + std::string(reason) +
         "; nothing was recorded; run qnbw /U in a terminal to answer it";
}

std::string incompatibleFileLine(std::string_view fileName) {
  return "qnbw: the data file is not compatible with version " + std::string(versionText) + ": " +
         std::string(fileName) + " is another program's or damaged (qnbw --check tells); nothing was recorded; " +
         "put back its back-up, or make new files with qnbw-init";
}

void incompatibleFileAlert(ProgramState& state, std::string_view fileName) {
  Console& console = state.console;
  console.clearScreen();
  console.writeLine("The current data file is not compatible with version " + std::string(versionText) + ".");
  console.writeLine("Select Configuration Setup from the main menu to");
  console.writeLine("configure the data file.");
  console.writeLine();
  // The lambda may capture by reference: endAlert calls it, if at all, while this frame is still
  // alive.
  endAlert(state, 1, incompatibleFileLine(fileName), [&] { console.inputText("Hit <Enter> "); });
}

namespace {

std::string raiseCapacityAdvice(float maxRecords) {
  // With >=, a capacity exactly at the limit gets the advice to remove names, as there is no
  // higher value left to set.
  if (maxRecords >= static_cast<float>(maxListCapacity))
    return "the capacity is at its most, make room with qnbw --remove, then run qnbw /U again";
  return "raise the capacity with qnbw --set capacity=N (at most " + std::to_string(maxListCapacity) +
         "), then run qnbw /U again";
}

// The cast drops the fraction: 700.0f gives "700", where std::to_string of the float itself would
// give "700.000000".
std::string capacityText(float maxRecords) { return std::to_string(static_cast<long>(maxRecords)); }

}  // namespace

std::string capacityLine(std::string_view fileName, float maxRecords) {
  return "qnbw: " + std::string(fileName) + " holds more names than its capacity of " + capacityText(maxRecords) +
         "; nothing was recorded; " + raiseCapacityAdvice(maxRecords);
}

void capacityAlert(ProgramState& state, std::string_view fileName, bool echoKey) {
  Console& console = state.console;
  console.beep();
  openAlert(console);
  console.write("Your current data file capacity is");
  // The texts on both sides carry no blanks of their own, so the spacing around the number is left
  // to writeNumber.
  console.writeNumber(state.settings.maxRecords);
  console.writeLine("records.");
  console.writeLine(std::string(fileName) + " contains more than that maximum.");
  console.writeLine();
  console.writeLine("Choose Configuration Setup from the Main Menu to increase the capacity.");
  console.writeLine();
  endAlert(state, 1, capacityLine(fileName, state.settings.maxRecords),
           [&] {
             constexpr std::string_view prompt = "Hit any key to continue: ";
             echoKey ? console.keyPauseEchoed(prompt) : console.keyPause(prompt);
           });
}

std::string capacityExceededLine(std::string_view fileName, int came, int fit, float maxRecords) {
  return "qnbw: " + std::string(fileName) + ": " + std::to_string(came) + " new names came, " + std::to_string(fit) +
         " fit in its capacity of " + capacityText(maxRecords) + "; nothing was recorded; " +
         raiseCapacityAdvice(maxRecords);
}

// The screen gives neither the file's name nor the two counts; they appear only in the unattended
// line.
void capacityExceededAlert(ProgramState& state, std::string_view fileName, int came, int fit) {
  Console& console = state.console;
  console.beep();
  openAlert(console);
  console.writeLine("The maximum data file capacity has been exceeded.");
  console.writeLine();
  console.writeLine("Choose Configuration Setup from the Main Menu to allow for more records.");
  console.writeLine();
  endAlert(state, 1, capacityExceededLine(fileName, came, fit, state.settings.maxRecords),
           [&] { console.keyPause("Hit any key to continue: "); });
}

}  // namespace qnbw
