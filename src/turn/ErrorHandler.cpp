/*
 * Turns an error number into a screen and then into the end of the turn or of the program.
 * handleError lets openErrorScreen write the opening lines, picks the text by the code, and hands
 * over to endAlert with the line for standard error and the pause to make. Codes without a text of
 * their own count as fatal and throw EndProgram at once. An error that comes before
 * state.trapArmed is set touches no screen at all.
 */
#include "turn/ErrorHandler.h"

#include <string>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "host/DosNames.h"
#include "text/TextOps.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

constexpr std::string_view memoryAdvice[] = {
    "Try lowering the capacity of your data",
    "file(s) in the Configuration Setup.  Or",
    "you might try to free up as much of your",
    "conventional memory as you can before",
    "running QNBW.  Or if you've recorded a",
    "large number of filenames (thousands),",
    "you might have just reached your system's",
    "capacity for the function you're trying",
    "to perform.  If so, you might want to",
    "search through your data file(s) and",
    "delete any unnecessary records with an",
    "ASCII text editor.",
};

void fileNotFoundText(ProgramState& state) {
  Console& console = state.console;
  console.writeLine("File not found.");
  console.writeLine();
  std::string directory = currentDirectoryText();
  console.writeLine("Make sure all of QNBW's data files are in the");
  console.writeLine("program's current directory, and that the program");
  console.writeLine("is configured with the proper name and path for");
  console.writeLine("your Telix Usage Log.");
  console.writeLine();
  console.writeLine();
  // The five leading blanks bring this label to the 22 characters of the two below, so that the
  // arrows stand in one column.
  console.writeLine("     Current directory  -->  " + directory);
  console.writeLine();
  console.writeLine("Current usage log name  -->  " + state.settings.usageLogName);
  console.writeLine();
  console.writeLine("Current usage log path  -->  " + state.settings.usageLogPath);
}

}  // namespace

// The detail may quote a name from a file; on standard error, which is
// often a terminal, its control bytes are shown, not obeyed.
std::string endMessage(ErrorCode code, std::string_view detail) {
  // The number is the enumerator's own value, so renumbering ErrorCode would change what users
  // read here and on the fatal screen.
  return "qnbw: error " + std::to_string(static_cast<int>(code)) + ": " + controlsEscaped(detail);
}

void openErrorScreen(ProgramState& state, ErrorCode code) {
  Console& console = state.console;
  float choice = state.menuChoice;
  // Under choices 1 and 2, and for input past the end of a file, the message starts on a cleared
  // screen; otherwise it goes below what is already there.
  if (choice == 1 || choice == 2 || code == ErrorCode::InputPastEndOfFile) console.clearScreen();
  console.lineEnd();
  console.beep();
  if (choice == 1 || choice == 4) console.lineEnd();
  console.write("ERROR: ");
}

void handleError(ProgramState& state, ErrorCode code, std::string_view detail) {
  if (!state.trapArmed) throw EndProgram{1, endMessage(code, detail)};
  Console& console = state.console;
  openErrorScreen(state, code);
  switch (code) {
    case ErrorCode::OutOfMemory:
    // Both kinds of shortage get the same advice; just the first line tells them apart.
    case ErrorCode::OutOfStringSpace:
      console.writeLine(code == ErrorCode::OutOfMemory ? "Out of memory." : "Out of string space.");
      console.writeLine();
      for (std::string_view line : memoryAdvice) console.writeLine(line);
      break;
    // A bad name anywhere but the back-up question is reported as a file
    // that cannot be found, naming the configured log.
    case ErrorCode::BadFileNameOrNumber:
    case ErrorCode::BadFileName:
    case ErrorCode::FileNotFound:
    case ErrorCode::PathFileAccessError:
    case ErrorCode::PathNotFound:
      fileNotFoundText(state);
      break;
    case ErrorCode::DiskFull:
      console.writeLine("Disk full.");
      console.writeLine();
      break;
    // Any code not named above lands here, also one added to ErrorCode later. The screen gives its
    // number for want of a text, and the throw skips the key pause below.
    default:
      console.writeLine("And it's a fatal error!");
      console.writeLine();
      console.writeLine("Make sure that your SETUP.QBW, " + std::string(alphaFileName) + ", and");
      console.writeLine(std::string(extenFileName) + " files are in the proper forms as");
      console.writeLine("described near the beginning of QNBW" + std::string(versionTag) + ".DOC.");
      console.writeLine();
      console.write("Error code =");
      console.writeNumber(static_cast<float>(code));
      console.lineEnd();
      console.lineEnd();
      throw EndProgram{1, endMessage(code, detail)};
  }
  console.lineEnd();
  console.lineEnd();
  // endAlert must not return, since this function is declared [[noreturn]]. The pause goes in as a
  // callable, so that endAlert runs it at its own point.
  endAlert(state, 0, endMessage(code, detail), [&] { console.keyPause("Hit any key: "); });
}

}  // namespace qnbw
