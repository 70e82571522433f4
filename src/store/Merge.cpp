#include "store/Merge.h"

#include <algorithm>
#include <numeric>
#include <string>

#include "console/Console.h"
#include "shell/Names.h"
#include "shell/CommandInterpreter.h"
#include "shell/ProgramState.h"
#include "store/BackUp.h"
#include "store/FileList.h"
#include "text/FieldReader.h"
#include "text/HostFiles.h"
#include "text/TextOps.h"
#include "text/TextWriter.h"

namespace qnbw {

namespace {

constexpr std::string_view workFileName = "temp.qbw";

// How often the long phases let the backend show the screen.
constexpr int dotsPerProgress = 256;

struct ExtensionKey {
  bool hasExtension = false;
  std::string_view text;  // between the first dot and the first blank
};

ExtensionKey extensionKey(const FileNameEntry& entry) {
  const std::string_view all = entry.text();
  const std::size_t dot = all.find('.');
  if (dot == std::string_view::npos) return {};
  std::size_t blank = all.find(' ');
  if (blank == std::string_view::npos) blank = all.size();
  // A blank before the dot leaves the extension empty, but it is one.
  if (blank <= dot + 1) return {true, {}};
  return {true, all.substr(dot + 1, blank - dot - 1)};
}

bool alphabeticalLess(const FileNameEntry& a, const FileNameEntry& b) { return a < b; }

using Less = bool (*)(const FileNameEntry&, const FileNameEntry&);

Less lessOf(MergeOrder order) {
  return order == MergeOrder::Alphabetical ? alphabeticalLess : extensionOrderLess;
}

// Each new name goes in front of the first old position it does not come
// after; the scan covers positions 1 to oldCount only, even after earlier
// insertions have pushed old names above it.
void insertNewNames(std::vector<FileNameEntry>& entries, std::size_t oldCount, Less less,
                    const std::function<void()>& dot) {
  const auto first = entries.begin();
  const auto scanEnd = first + static_cast<std::ptrdiff_t>(oldCount);
  // A sorted old part stays sorted under these insertions, so the first
  // such position can be found by halving.
  const bool sorted = std::is_sorted(first, scanEnd, less);
  for (auto newName = scanEnd; newName != entries.end(); ++newName) {
    dot();
    const FileNameEntry entry = *newName;
    const auto before = [&](const FileNameEntry& e) { return less(e, entry); };
    const auto at = sorted ? std::partition_point(first, scanEnd, before)
                           : std::find_if_not(first, scanEnd, before);
    if (at != scanEnd) {
      std::copy_backward(at, newName, newName + 1);  // one block move, not a rotation
      *at = entry;
    }
  }
}

// Neighbour exchanges until a pass makes none. Every pass lowers by one
// the number of greater entries standing before each entry, so the passes
// with an exchange are as many as the largest such number; the final pass
// makes none. The exchanges never reorder equal entries: the result is the
// stable sort.
bool keyedExtensionLess(const ExtensionKey& keyA, const FileNameEntry& a, const ExtensionKey& keyB,
                        const FileNameEntry& b) {
  if (keyA.hasExtension != keyB.hasExtension) return !keyA.hasExtension;
  if (keyA.hasExtension) {
    const int byExtension = compareText(keyA.text, keyB.text);
    if (byExtension != 0) return byExtension < 0;
  }
  return a < b;
}

int exchangePasses(std::vector<FileNameEntry>& entries, MergeOrder order) {
  const std::size_t total = entries.size();
  if (total < 2) return 1;
  // The extension of every entry is found once, not at every comparison;
  // the keys look into the entries, which stay where they are until the end.
  std::vector<ExtensionKey> keys;
  if (order == MergeOrder::ByExtension) {
    keys.reserve(total);
    for (const FileNameEntry& entry : entries) keys.push_back(extensionKey(entry));
  }
  const auto less = [&](std::size_t a, std::size_t b) {
    return order == MergeOrder::Alphabetical ? entries[a] < entries[b]
                                             : keyedExtensionLess(keys[a], entries[a], keys[b], entries[b]);
  };
  std::vector<std::size_t> byOrder(total);
  std::iota(byOrder.begin(), byOrder.end(), std::size_t{0});
  std::stable_sort(byOrder.begin(), byOrder.end(), less);
  std::vector<std::size_t> rank(total);
  std::size_t ranks = 0;
  for (std::size_t p = 0; p < total; ++p) {
    if (p > 0 && less(byOrder[p - 1], byOrder[p])) ++ranks;
    rank[byOrder[p]] = ranks;
  }
  // Counts of the entries seen so far, by rank (a Fenwick tree).
  std::vector<std::size_t> tree(ranks + 2, 0);
  std::size_t mostGreater = 0;
  for (std::size_t i = 0; i < total; ++i) {
    std::size_t notGreater = 0;
    for (std::size_t r = rank[i] + 1; r > 0; r -= r & (~r + 1)) notGreater += tree[r];
    mostGreater = std::max(mostGreater, i - notGreater);
    for (std::size_t r = rank[i] + 1; r < tree.size(); r += r & (~r + 1)) ++tree[r];
  }
  std::vector<FileNameEntry> sorted;
  sorted.reserve(total);
  for (std::size_t index : byOrder) sorted.push_back(entries[index]);
  entries.swap(sorted);
  return static_cast<int>(mostGreater) + 1;
}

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

void writeWorkFile(const FileList& list, int oldCount) {
  OutputFile file(workFileName, OutputFile::Mode::Replace);
  {
    TextWriter writer(file);
    for (int position = oldCount + 1; position <= list.count(); ++position) {
      writer.writeText(list.at(position).text());
      writer.endLine();
    }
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

bool extensionOrderLess(const FileNameEntry& a, const FileNameEntry& b) {
  return keyedExtensionLess(extensionKey(a), a, extensionKey(b), b);
}

void sortMergedList(std::vector<FileNameEntry>& entries, int oldCount, MergeOrder order,
                    const std::function<void()>& dot) {
  const Less less = lessOf(order);
  insertNewNames(entries, static_cast<std::size_t>(oldCount), less, dot);
  const int passes = exchangePasses(entries, order);
  for (int pass = 0; pass < passes; ++pass) dot();
}

void removeDuplicates(ProgramState& state) {
  Console& console = state.console;
  UpdateCounters& counters = state.counters;
  std::vector<FileNameEntry>& entries = state.fileList().entries();
  // Removing a copy never brings two other equal entries together, so the
  // runs of equal neighbours can be found in one scan; the messages go from
  // the last run to the first, one for every copy beyond the first.
  struct Run {
    std::size_t first;
    std::size_t copies;
  };
  std::vector<Run> runs;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    if (entries[i] != entries[i + 1]) continue;
    if (!runs.empty() && runs.back().first + runs.back().copies == i + 1) {
      ++runs.back().copies;
    } else {
      runs.push_back({i, 1});
    }
  }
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
  counters.carriedCount = counters.newNameCount;
  removeDuplicates(state);
  if (counters.newNameCount != counters.carriedCount) console.lineEnd();
  if (kind == OperationKind::ManualEntry && counters.newNameCount == 0) return MergeResult::NothingToWrite;
  backUpDataFile(state, alphaFileName);
  if (kind == OperationKind::Update && state.settings.sortByExtension != "DISABLED") {
    // Put in place with EXTEN.QBW after the extension pass, so that a run
    // that cannot go on (the keyboard closed at a question, an error)
    // changes neither file.
    state.pendingDataFiles.push_back(prepareDataFile(alphaFileName, lastEntryStamp, state.fileList()));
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
  counters.newNameCount = counters.carriedCount;
  removeDuplicates(state);
  if (kind == OperationKind::ManualEntry && counters.newNameCount == 0) return MergeResult::NothingToWrite;
  if (counters.newNameCount != counters.carriedCount) console.lineEnd();
  backUpDataFile(state, extenFileName);
  const auto afterCount = [&] { console.lineEnd(); };
  if (kind == OperationKind::Update) {
    state.pendingDataFiles.push_back(prepareDataFile(extenFileName, lastEntryStamp, state.fileList(), afterCount));
  } else {
    writeDataFile(extenFileName, lastEntryStamp, state.fileList(), afterCount);
  }
  return MergeResult::Written;
}

}  // namespace qnbw
