#include "passes/BackUp.h"

#include <functional>
#include <memory>
#include <string>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "dos/CommandInterpreter.h"
#include "host/DosNames.h"
#include "host/FileIdentity.h"
#include "host/OutputFile.h"
#include "text/TextOps.h"
#include "turn/ErrorHandler.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

std::string askForName(Console& console, std::string_view dataFileName, std::string_view defaultName) {
  console.lineEnd();
  console.writeLine("Enter back-up filename for " + std::string(dataFileName) + ":");
  console.writeLine("(N)o back-up (Default = " + std::string(defaultName) + ")");
  // The two lines leave the cursor two rows below the question, whose text is 28 characters plus
  // the file name. The reply starts one blank further on: column 39 for ALPHA.QBW.
  console.moveCursor(console.cursorRow() - 2, 30 + static_cast<int>(dataFileName.size()));
  std::string reply = console.inputText("");
  console.lineEnd();
  return reply;
}

// The trap's screen for a name the file system refuses; the new reply goes
// back to the back-up step instead of ending the operation.
std::string askAgainAfterBadName(ProgramState& state, ErrorCode code) {
  Console& console = state.console;
  openErrorScreen(state, code);
  console.writeLine("Bad file name.");
  console.writeLine();
  console.writeLine();
  console.writeLine("Enter back-up filename:");
  console.writeLine("(N)o back-up (Default = <filename>.BAK)");
  console.moveCursor(console.cursorRow() - 2, 25);
  std::string reply = console.inputText("");
  console.lineEnd();
  return reply;
}

bool isBadNameError(const ProgramError& error) {
  return error.code == ErrorCode::BadFileNameOrNumber || error.code == ErrorCode::BadFileName;
}

bool& backedUpMark(ProgramState& state, DataFileKind file) {
  return file == DataFileKind::Exten ? state.backUp.extenBackedUp : state.backUp.alphaBackedUp;
}

// The user's reply, or in an unattended run that no keyboard can answer
// the default name (empty), as the shell's commands take it.
std::string replyOrDefault(ProgramState& state, std::string_view dataFileName,
                           const std::function<std::string()>& ask) {
  try {
    return ask();
  } catch (const NoKeyboard&) {
    if (!state.unattended()) throw;
    state.console.goOnWithoutKey();
    state.backUp.keyboardGone = true;
    state.console.lineEnd();
    state.noteUnanswered("qnbw: " + std::string(dataFileName) + " backed up as " + defaultBackUpName(dataFileName) +
                         ": no keyboard to ask for a back-up name");
    return {};
  }
}

bool keyboardMayAnswer(const ProgramState& state) { return !state.backUp.keyboardGone; }

std::string unusableDefaultLine(std::string_view dataFileName, std::string_view defaultName) {
  return "qnbw: cannot back up " + std::string(dataFileName) + ": " + std::string(defaultName) +
         " cannot be used as a file name, and no keyboard can give another; nothing was recorded; "
         "remove what keeps " + std::string(defaultName) + " from being made, or turn back-ups off with qnbw --set "
         "back-up=no";
}

// The data file kept as it was read under the back-up's name once the new
// one is in place, without a copy; false when only a copy will do.
bool keepAsBackUp(ProgramState& state, std::string_view fileName, const std::string& backUpName) {
  if (copyTargetIsNoFile(backUpName)) return false;
  const auto work = state.dataFileWork.find(fileName);
  if (work == state.dataFileWork.end() || !work->second.readAs) return false;
  std::unique_ptr<OutputFile> backUp = OutputFile::linkedBackUp(fileName, backUpName, *work->second.readAs);
  if (!backUp) return false;
  // Still the file read: its other name is no change to it.
  work->second.readAs = backUp->keptIdentity();
  state.pendingBackUps.push_back(std::move(backUp));
  return true;
}

void removeQuietly(const std::string& name) noexcept {
  try {
    removeFile(name);
  } catch (const ProgramError&) {
    // An empty file left where the back-up goes; the commit replaces it.
  }
}

}  // namespace

std::string defaultBackUpName(std::string_view dataFileName) {
  return leftPart(dataFileName, static_cast<long>(dataFileName.size()) - 4) + ".BAK";
}

void backUpDataFile(ProgramState& state, DataFileKind file) {
  BackUpState& backUp = state.backUp;
  const std::string_view fileName = dataFileName(file);
  bool& backedUp = backedUpMark(state, file);
  if (backedUp || !state.settings.backUpsOn()) return;

  const std::string defaultName = defaultBackUpName(fileName);
  // The fixed name passes the reply's check unchanged.
  const auto ask = [&] { return askForName(state.console, fileName, defaultName); };
  std::string reply = state.settings.asksBackUpName() ? replyOrDefault(state, fileName, ask) : defaultName;
  bool madeByTheTest = false;
  for (;;) {
    if (upperCase(reply) == "N") return;
    backUp.backUpName = reply.empty() ? defaultName : reply;
    try {
      madeByTheTest = !fileExists(backUp.backUpName);
      touchFile(backUp.backUpName);
      break;
    } catch (const ProgramError& error) {
      if (!isBadNameError(error)) throw;
      // The default name itself refused: asking again without a keyboard would go round for ever.
      if (backUp.backUpName == defaultName && !keyboardMayAnswer(state))
        throw EndProgram{1, unusableDefaultLine(fileName, defaultName), {}};
      backUp.backUpName = replyOrDefault(state, fileName, [&] { return askAgainAfterBadName(state, error.code); });
    }
    reply = backUp.backUpName;
  }
  if (keepAsBackUp(state, fileName, backUp.backUpName)) {
    // The back-up comes at the commit: until then no empty file stands for it.
    if (madeByTheTest) removeQuietly(backUp.backUpName);
    showOneFileCopied(state.console);
  } else {
    runCommand(state.console, "copy " + std::string(fileName) + " " + backUp.backUpName);
  }
  backedUp = true;
}

}  // namespace qnbw
