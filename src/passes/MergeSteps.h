// The merge steps of a pass: the new names put in order among the old ones
// with their dots, duplicates removed with a message each, the back-up and
// the rewrite of the data file.
#pragma once

#include <string_view>

#include "store/DataFile.h"

namespace qnbw {

struct ProgramState;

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

// Puts in place together the data files the passes left pending (ALPHA.QBW
// first), both on disk before either replaces its file. When another run
// replaced a file since it was read, or a file lacks a name that only the
// other pass took (the files were out of step), the names of both passes
// go into both files as they are now instead (writeIntoCurrentFiles).
void commitPendingDataFiles(ProgramState& state);

// Removes the work file of a manual entry, when one is there.
void removeWorkFile(ProgramState& state) noexcept;

// Removes every copy of a name beyond the first from the sorted list, with
// a message each, from the end of the list towards its start.
void removeDuplicates(ProgramState& state);

}  // namespace qnbw
