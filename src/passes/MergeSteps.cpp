#include "passes/MergeSteps.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "base/Names.h"
#include "console/Console.h"
#include "dos/CommandInterpreter.h"
#include "host/DosNames.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "host/Temporaries.h"
#include "passes/BackUp.h"
#include "passes/CurrentFiles.h"
#include "store/DataFileCheck.h"
#include "store/FileList.h"
#include "store/MergeOrder.h"
#include "text/TextOps.h"
#include "textfile/FieldReader.h"
#include "textfile/TextWriter.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

// How often the long phases let the backend show the screen.
constexpr int dotsPerProgress = 256;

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

void writeWorkFile(ProgramState& state, const FileList& list, int oldCount) {
  OutputFile file(workFileName, OutputFile::Mode::Replace);
  {
    TextWriter writer(file);
    for (int position = oldCount + 1; position <= list.count(); ++position) {
      writer.writeTextField(list.at(position).text());
      writer.endLine();
    }
    writer.flush();
  }
  file.commit();
  state.workFileHold.emplace(workFileName);
}

// A data file written by a pass, to be put in place with the other once the
// last pass is through; the disk takes its bytes meanwhile.
void keepPending(ProgramState& state, std::unique_ptr<OutputFile> file) {
  file->startWriteBack();
  state.pendingDataFiles.push_back(std::move(file));
}

// The back-up and the new EXTEN.QBW. Nothing but the commit follows, so
// the new file is written first and goes to the disk while the back-up is
// made and flushed. The screen and any failure come as if it were written
// after the back-up: the line end behind the count, then the write's error.
void backUpAndWriteLastPending(ProgramState& state, DataFileKind file, const EntryStamp& stamp) {
  bool counted = false;
  std::exception_ptr failure;
  try {
    keepPending(state, prepareDataFile(dataFileName(file), stamp, state.fileList(), [&] { counted = true; }));
  } catch (...) {
    failure = std::current_exception();
  }
  backUpDataFile(state, file);
  if (counted) state.console.lineEnd();
  if (failure) std::rethrow_exception(failure);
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
      full = count > state.settings.maxRecords || count > list.capacity();
      if (!full) list.append(FileNameEntry(reader.readTextFieldView()));
    }
  }
  if (full) {
    // The names cannot be merged; no work file is left behind.
    removeFile(workFileName);
    state.workFileHold.reset();
    capacityAlert(state, extenFileName);
  }
  runCommand(state.console, "del " + std::string(workFileName));
  state.workFileHold.reset();
}

// The names this pass adds and the stamp it writes, kept for a file that
// another run replaces before the pass's own is in place, and for the
// other file; for a quiet update, which of them the file lacks.
void notePassNames(ProgramState& state, DataFileKind file, int oldCount, const EntryStamp& stamp) {
  DataFileWork& work = state.dataFileWork[std::string(dataFileName(file))];
  const std::vector<FileNameEntry>& entries = state.fileList().entries();
  work.newNames.assign(entries.begin() + oldCount, entries.end());
  work.stamp = stamp;
  work.newToFile.clear();
  if (!state.quiet()) return;
  const std::vector<FileNameEntry> held(entries.begin(), entries.begin() + oldCount);
  work.newToFile = namesLacking(held, work.newNames);
}

}  // namespace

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
  entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
}

// The files the passes wrote, once the second pass has come through: both
// on disk before either is put in place, ALPHA.QBW first; a rename that
// fails takes the other back. Should the run be ended by force between the
// two renames, EXTEN.QBW stays behind: the next update's extension pass
// brings it up from its older stamp, and a manual entry made again puts its
// names in, ALPHA.QBW finding them all recorded.
void commitPendingDataFiles(ProgramState& state) {
  if (dataFilesReplacedSinceRead(state) || aFileLacksTheOtherPassesNames(state)) {
    return writeIntoCurrentFiles(state);
  }
  std::vector<OutputFile*> files;
  for (const auto& file : state.pendingBackUps) files.push_back(file.get());
  for (const auto& file : state.pendingDataFiles) files.push_back(file.get());
  commitTogether(files);
  state.pendingBackUps.clear();
  state.pendingDataFiles.clear();
  for (const auto& [name, work] : state.dataFileWork) {
    state.recordedNames.insert(state.recordedNames.end(), work.newToFile.begin(), work.newToFile.end());
  }
}

void removeWorkFile(ProgramState& state) noexcept {
  try {
    if (fileExists(workFileName)) removeFile(workFileName);
  } catch (...) {
  }
  state.workFileHold.reset();
}

MergeResult mergeAlphabetical(ProgramState& state, int oldCount, const EntryStamp& lastEntryStamp,
                              OperationKind kind) {
  Console& console = state.console;
  UpdateCounters& counters = state.counters;
  progressLine(console, oldCount, counters.newNameCount, "alphabetically");
  counters.newEntriesShown += counters.newNameCount;
  notePassNames(state, DataFileKind::Alpha, oldCount, lastEntryStamp);
  if (kind == OperationKind::ManualEntry && state.settings.extensionListEnabled()) {
    writeWorkFile(state, state.fileList(), oldCount);
  }
  writeDots(state, oldCount, MergeOrder::Alphabetical);
  console.lineEnd();
  console.lineEnd();
  counters.carriedCount = counters.newNameCount;
  removeDuplicates(state);
  if (counters.newNameCount != counters.carriedCount) console.lineEnd();
  if (kind == OperationKind::ManualEntry && counters.newNameCount == 0) return MergeResult::NothingToWrite;
  backUpDataFile(state, DataFileKind::Alpha);
  const bool extensionPassFollows = kind == OperationKind::Update ? !state.settings.extensionListDisabled()
                                                                   : state.settings.extensionListEnabled();
  keepPending(state, prepareDataFile(alphaFileName, lastEntryStamp, state.fileList()));
  // With an extension pass to follow, put in place with EXTEN.QBW after it,
  // so that a run that cannot go on (the keyboard closed at a question, an
  // error) changes neither file; the disk takes its bytes during that pass.
  if (!extensionPassFollows) commitPendingDataFiles(state);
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
  notePassNames(state, DataFileKind::Exten, oldCount, lastEntryStamp);
  progressLine(console, oldCount, sortedIn, "by extension");
  counters.newEntriesShown += sortedIn;
  writeDots(state, oldCount, MergeOrder::ByExtension);
  console.lineEnd();
  console.lineEnd();
  counters.newNameCount = counters.carriedCount;
  removeDuplicates(state);
  if (kind == OperationKind::ManualEntry && counters.newNameCount == 0) return MergeResult::NothingToWrite;
  if (counters.newNameCount != counters.carriedCount) console.lineEnd();
  backUpAndWriteLastPending(state, DataFileKind::Exten, lastEntryStamp);
  return MergeResult::Written;
}

}  // namespace qnbw
