#include "entry/EntryPasses.h"

#include <string_view>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "passes/Loading.h"
#include "passes/MergeSteps.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

[[noreturn]] void manualEntryDone(ProgramState& state, int lineEnds, std::string_view message) {
  commitPendingDataFiles(state);
  for (int i = 0; i < lineEnds; ++i) state.console.lineEnd();
  state.console.keyPause(message);
  restart();
}

constexpr std::string_view manualEntryCompleted = "Manual entry completed.  Hit any key: ";
constexpr std::string_view nothingNewEntered = "No new filenames were encountered.  Hit any key: ";

}  // namespace

void finishManualEntry(ProgramState& state, int oldCount, const EntryStamp& alphaStamp) {
  // The work file carries the names to the second pass only when the
  // extension list is kept.
  const bool extensionPass = state.settings.extensionListEnabled();
  MergeResult alpha = MergeResult::NothingToWrite;
  MergeResult exten = MergeResult::NothingToWrite;
  try {
    alpha = mergeAlphabetical(state, oldCount, alphaStamp, OperationKind::ManualEntry);
    if (extensionPass) {
      state.counters.newEntriesShown = 0;
      loadDataFile(state, extenFileName, LoadProgress::ManualSecondPass);
      const int extenCount = state.fileList().count();
      const int carried = static_cast<int>(state.counters.carriedCount);
      exten = mergeByExtension(state, extenCount, carried, alphaStamp, OperationKind::ManualEntry);
    }
  } catch (...) {
    // A manual entry that cannot go on, in either pass, leaves both data
    // files as they were, and no work file behind.
    removeWorkFile(state);
    throw;
  }
  if (!extensionPass) {
    manualEntryDone(state, 2, alpha == MergeResult::Written ? manualEntryCompleted : nothingNewEntered);
  }
  if (exten == MergeResult::NothingToWrite) manualEntryDone(state, 2, nothingNewEntered);
  manualEntryDone(state, 1, manualEntryCompleted);
}

}  // namespace qnbw
