#include "import/UpdateRun.h"

#include <algorithm>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "import/UsageLog.h"
#include "turn/Closing.h"
#include "passes/Loading.h"
#include "passes/MergeSteps.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"
#include "store/DataFile.h"

namespace qnbw {

namespace {

// For a quiet update: the names the pass is about to merge in that its file
// does not hold yet, which the merge will record.
void noteRecordedNames(ProgramState& state, int oldCount) {
  if (!state.quiet()) return;
  const std::vector<FileNameEntry>& entries = state.fileList().entries();
  std::vector<FileNameEntry> held(entries.begin(), entries.begin() + oldCount);
  std::sort(held.begin(), held.end());
  for (auto name = entries.begin() + oldCount; name != entries.end(); ++name) {
    if (!std::binary_search(held.begin(), held.end(), *name)) state.recordedNames.push_back(*name);
  }
}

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

[[noreturn]] void extensionPass(ProgramState& state, const LogRecording& recording) {
  state.counters.newEntriesShown = 0;
  DataFileHeader header = loadDataFile(state, extenFileName, LoadProgress::UpdateSecondPass);
  const int oldCount = state.fileList().count();
  ReadResult read = readDownloads(state, extenFileName, header.stamp, false, nullptr, &recording);
  if (state.counters.newNameCount == 0) {
    commitPendingDataFiles(state);
    if (!state.unattended()) nothingNew(state);
    state.console.lineEnd();
    endUnattended(state);
  }
  const int newCount = state.fileList().count() - oldCount;
  noteRecordedNames(state, oldCount);
  mergeByExtension(state, oldCount, newCount, read.lastEntryStamp, OperationKind::Update);
  commitPendingDataFiles(state);
  updateDone(state);
}

}  // namespace

void runUpdate(ProgramState& state) {
  // One writer at a time from the first file read to the last put in
  // place; let go while a question waits for its key.
  const TurnLock lock(state);
  const bool bothFiles = state.settings.extensionListEnabled();
  DataFileHeader header = loadingStage(state);
  const int oldCount = state.fileList().count();
  LogRecording recording;
  ReadResult read = readDownloads(state, alphaFileName, header.stamp, bothFiles, bothFiles ? &recording : nullptr);
  if (state.counters.newNameCount == 0) {
    if (bothFiles) {
      state.console.lineEnd();
      extensionPass(state, recording);
    }
    if (!state.unattended()) nothingNew(state);
    state.console.lineEnd();
    endUnattended(state);
  }
  noteRecordedNames(state, oldCount);
  mergeAlphabetical(state, oldCount, read.lastEntryStamp, OperationKind::Update);
  if (state.settings.extensionListDisabled()) updateDone(state);
  extensionPass(state, recording);
}

}  // namespace qnbw
