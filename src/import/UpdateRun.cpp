#include "import/UpdateRun.h"

#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "import/UsageLog.h"
#include "passes/CurrentFiles.h"
#include "passes/Loading.h"
#include "passes/MergeSteps.h"
#include "store/DataFile.h"
#include "turn/Closing.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

[[noreturn]] void nothingNew(ProgramState& state) {
  Console& console = state.console;
  const std::string logPath = usageLogPathName(state.settings);
  console.lineEnd();
  console.writeLine("No log entries in " + logPath);
  console.writeLine("indicate that any downloads have been made");
  console.writeLine("since QNBW's records were last updated.");
  console.writeLine();
  if (state.settings.restrictionCount > 0) {
    console.writeLine("Or, no new downloads in " + logPath);
    console.writeLine("can get by the restrictions specified in");
    console.writeLine("the Configuration Setup menu.");
    console.writeLine();
  }
  console.keyPauseEchoed("Hit any key to continue: ");
  restart();
}

// Puts the number of new names in retrievedCount before quitting, since an unattended run has no
// key pause to show a result.
[[noreturn]] void endUnattended(ProgramState& state) {
  state.menuChoice = 7;
  state.retrievedCount = state.counters.newNameCount;
  quitProgram(state);
}

[[noreturn]] void updateDone(ProgramState& state) {
  Console& console = state.console;
  console.lineEnd();
  console.lineEnd();
  if (state.unattended()) endUnattended(state);
  console.keyPauseEchoed("Data update completed.  Hit any key: ");
  restart();
}

// The extension pass reads the log from the stamp EXTEN.QBW carried when
// the update first read it: another run may have moved it since, while a
// question waited, and the names this update decided go in all the same.
// The file keeps the later of its own stamp and the update's.
[[noreturn]] void extensionPass(ProgramState& state, UpdateReading& reading) {
  noteWhatTheFileHolds(state, alphaFileName);
  state.counters.newEntriesShown = 0;
  DataFileHeader header = loadDataFile(state, extenFileName, LoadProgress::UpdateSecondPass);
  const int oldCount = state.fileList().count();
  const EntryStamp from = reading.extenStamp.value_or(header.stamp);
  ReadResult read = readDownloads(state, DataFileKind::Exten, from, &reading);
  if (state.counters.newNameCount == 0) {
    noteWhatTheFileHolds(state, extenFileName);
    commitPendingDataFiles(state);
    if (!state.unattended()) nothingNew(state);
    state.console.lineEnd();
    endUnattended(state);
  }
  const int newCount = state.fileList().count() - oldCount;
  const EntryStamp stamp = laterStamp(read.lastEntryStamp, header.stamp);
  mergeByExtension(state, oldCount, newCount, stamp, OperationKind::Update);
  noteWhatTheFileHolds(state, extenFileName);
  commitPendingDataFiles(state);
  updateDone(state);
}

}  // namespace

void runUpdate(ProgramState& state) {
  // One writer at a time from the first file read to the last put in
  // place; let go while a question waits for its key.
  const TurnLock lock(state);
  DataFileHeader header = loadingStage(state);
  const int oldCount = state.fileList().count();
  UpdateReading reading;
  const bool secondPassMayFollow = !state.settings.extensionListDisabled();
  ReadResult read =
      readDownloads(state, DataFileKind::Alpha, header.stamp, secondPassMayFollow ? &reading : nullptr);
  if (state.counters.newNameCount == 0) {
    if (state.settings.extensionListEnabled()) {
      state.console.lineEnd();
      extensionPass(state, reading);
    }
    if (!state.unattended()) nothingNew(state);
    state.console.lineEnd();
    endUnattended(state);
  }
  mergeAlphabetical(state, oldCount, read.lastEntryStamp, OperationKind::Update);
  if (state.settings.extensionListDisabled()) updateDone(state);
  extensionPass(state, reading);
}

}  // namespace qnbw
