/*
 * Merges new names into a list loaded from disk, in one pass alphabetically and in another by
 * extension, each with its own data file. Sorting relies on position: the oldCount loaded names
 * come first, the new ones behind them. A pass sorts while writing dots, drops duplicates, then
 * backs up and writes, unless a manual entry has no new name left. Manual names reach the
 * extension pass through a work file, written before the first sort mixes them with the loaded
 * ones. That pass also takes its starting count from carriedCount, which the alphabetical pass
 * sets.
 */
#include "shell/MergeSteps.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "base/Names.h"
#include "console/Console.h"
#include "shell/Alerts.h"
#include "shell/BackUp.h"
#include "shell/CommandInterpreter.h"
#include "shell/ProgramState.h"
#include "store/FileList.h"
#include "store/MergeOrder.h"
#include "text/FieldReader.h"
#include "text/HostFiles.h"
#include "text/TextOps.h"
#include "text/TextWriter.h"

namespace qnbw {

namespace {

constexpr std::string_view workFileName = "temp.qbw";

// How often the long phases let the backend show the screen.
constexpr int dotsPerProgress = 256;

// The sort calls back into the lambda, which counts dots across the whole run: after 600 dots,
// progress() has been called twice, at 256 and 512.
void writeDots(ProgramState& state, int oldCount, MergeOrder order) {
  Console& console = state.console;
  int dots = 0;
  sortMergedList(state.fileList().entries(), oldCount, order, [&] {
    console.write(".");
    if (++dots % dotsPerProgress == 0) console.progress();
  });
}

void progressLine(Console& console, int oldCount, float newCount, std::string_view order) {
  if (newCount == 0) return;
  console.write("Sorting");
  console.writeNumber(static_cast<float>(oldCount));
  console.write("records on disk plus");
  console.writeNumber(newCount);
  console.write((newCount == 1 ? "new entry " : "new entries ") + std::string(order));
}

// Positions count from 1, so with 40 loaded names and 3 new ones this writes 41 to 43, one name
// per line. It works only while the list is still unsorted.
void writeWorkFile(const FileList& list, int oldCount) {
  OutputFile file(workFileName, OutputFile::Mode::Replace);
  {
    TextWriter writer(file);
    for (int position = oldCount + 1; position <= list.count(); ++position) {
      writer.writeTextField(list.at(position).text());
      writer.endLine();
    }
    // Buffered text has to reach the file before commit() below.
    writer.flush();
  }
  file.commit();
}

// The names a manual entry left in the work file go behind the loaded ones.
void readWorkFile(ProgramState& state, int newCount) {
  FileList& list = state.fileList();
  bool full = false;
  {
    InputFile file(workFileName);
    FieldReader reader(file);
    for (int n = 0; n < newCount && !full; ++n) {
      const int count = list.count() + 1;
      // The test looks at the count the list would have after this name: with maxRecords 100 and
      // 99 names loaded, the first name fits and the second sets full, which also ends the loop.
      full = count > state.settings.maxRecords || count > list.capacity();
      if (!full) list.append(FileNameEntry(reader.readTextFieldView()));
    }
  }
  if (full) {
    // The names cannot be merged; no work file is left behind.
    removeFile(workFileName);
    capacityAlert(state, extenFileName);
  }
  runCommand(state.console, "del " + std::string(workFileName));
}

}  // namespace

// Expects a sorted list, because std::unique drops only equal neighbours and keeps the first of
// them. Both counters fall by one for each reported copy, so callers can compare newNameCount with
// its earlier value to see whether anything was dropped.
void removeDuplicates(ProgramState& state) {
  Console& console = state.console;
  UpdateCounters& counters = state.counters;
  std::vector<FileNameEntry>& entries = state.fileList().entries();
  const std::vector<DuplicateRun> runs = duplicateRuns(entries);
  if (runs.empty()) return;
  for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
    for (std::size_t copy = 0; copy < run->copies; ++copy) {
      counters.newNameCount -= 1;
      counters.newEntriesShown -= 1;
      console.write(entries[run->first].text());
      console.write(" is already recorded; duplicate has been removed.");
      console.tabTo(64);
      console.write("New entries:");
      console.writeNumber(counters.newEntriesShown);
      console.lineEnd();
    }
  }
  // Erasing waits until the reports are done, since run->first indexes the list at its full
  // length.
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

MergeResult mergeAlphabetical(ProgramState& state, int oldCount, const EntryStamp& lastEntryStamp,
                              OperationKind kind) {
  Console& console = state.console;
  UpdateCounters& counters = state.counters;
  progressLine(console, oldCount, counters.newNameCount, "alphabetically");
  counters.newEntriesShown += counters.newNameCount;
  if (kind == OperationKind::ManualEntry && state.settings.extensionListEnabled()) {
    writeWorkFile(state.fileList(), oldCount);
  }
  writeDots(state, oldCount, MergeOrder::Alphabetical);
  console.lineEnd();
  console.lineEnd();
  // Keeps the count from before duplicates are dropped. With 3 new names and 1 duplicate,
  // newNameCount ends at 2 while carriedCount stays 3 for the extension pass.
  counters.carriedCount = counters.newNameCount;
  removeDuplicates(state);
  if (counters.newNameCount != counters.carriedCount) console.lineEnd();
  // An update goes on even with no names left, so its file is still written with lastEntryStamp.
  if (kind == OperationKind::ManualEntry && counters.newNameCount == 0) return MergeResult::NothingToWrite;
  backUpDataFile(state, alphaFileName);
  if (kind == OperationKind::Update && state.settings.sortByExtension != "DISABLED") {
    // Put in place after the extension pass, so that a run that cannot go
    // on (the keyboard closed at a question, an error) changes neither file.
    state.pendingAlphaFile = prepareDataFile(alphaFileName, lastEntryStamp, state.fileList());
  } else {
    writeDataFile(alphaFileName, lastEntryStamp, state.fileList());
  }
  return MergeResult::Written;
}

MergeResult mergeByExtension(ProgramState& state, int oldCount, int newCount,
                             const EntryStamp& lastEntryStamp, OperationKind kind) {
  Console& console = state.console;
  UpdateCounters& counters = state.counters;
  float sortedIn = counters.newNameCount;
  if (kind == OperationKind::ManualEntry) {
    readWorkFile(state, newCount);
    // Up to the empty row between "Reading" and the wiped "Working ..." row.
    console.moveCursor(console.cursorRow() - 2, 1);
    sortedIn = static_cast<float>(newCount);
  }
  progressLine(console, oldCount, sortedIn, "by extension");
  counters.newEntriesShown += sortedIn;
  writeDots(state, oldCount, MergeOrder::ByExtension);
  console.lineEnd();
  console.lineEnd();
  // Duplicates are counted afresh against this list, so the losses of the alphabetical pass must
  // be undone before removeDuplicates runs.
  counters.newNameCount = counters.carriedCount;
  removeDuplicates(state);
  if (kind == OperationKind::ManualEntry && counters.newNameCount == 0) return MergeResult::NothingToWrite;
  if (counters.newNameCount != counters.carriedCount) console.lineEnd();
  backUpDataFile(state, extenFileName);
  writeDataFile(extenFileName, lastEntryStamp, state.fileList(), [&] { console.lineEnd(); });
  return MergeResult::Written;
}

}  // namespace qnbw
