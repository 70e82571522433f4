// Putting the new names of a pass in order among the old ones, removing
// duplicates with a message each, and rewriting the data file.
#pragma once

#include <functional>
#include <string_view>
#include <vector>

#include "store/DataFile.h"

namespace qnbw {

struct ProgramState;
struct FileNameEntry;

enum class OperationKind { Update, ManualEntry };

enum class MergeResult {
  // The data file was backed up (when wanted) and rewritten; in an update
  // that keeps both files, written but left in the state's pending files.
  Written,
  NothingToWrite,  // a manual entry left with no new name: the file is untouched
};

// The state's list holds the oldCount names of ALPHA.QBW, then the new
// names of this pass (state.counters.newNameCount of them).
MergeResult mergeAlphabetical(ProgramState& state, int oldCount, const EntryStamp& lastEntryStamp,
                              OperationKind kind);

// The same for EXTEN.QBW in extension order. In an update the new names
// are already in the list; in a manual entry they are read back from the
// work file temp.qbw (newCount of them), which is then deleted.
MergeResult mergeByExtension(ProgramState& state, int oldCount, int newCount,
                             const EntryStamp& lastEntryStamp, OperationKind kind);

// Removes every copy of a name beyond the first from the sorted list, with
// a message each, from the end of the list towards its start.
void removeDuplicates(ProgramState& state);

// The extension order: names without an extension first, by the whole
// entry; the others by their extension text, then by the whole entry.
bool extensionOrderLess(const FileNameEntry& a, const FileNameEntry& b);

enum class MergeOrder { Alphabetical, ByExtension };

// The insertion and exchange phases of a merge: entries behind oldCount are
// put in order among the old ones. dot runs once for each new name and once
// for each exchange pass, as many times as the screen shows dots.
void sortMergedList(std::vector<FileNameEntry>& entries, int oldCount, MergeOrder order,
                    const std::function<void()>& dot);

}  // namespace qnbw
