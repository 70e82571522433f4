// Loading a data file into the name list on the screen: its spinner, and
// the alerts for a file that is not ours or holds too many names.
#pragma once

#include <string_view>

#include "store/DataFile.h"

namespace qnbw {

struct ProgramState;

// Where the spinner of a load turns.
enum class LoadProgress {
  FirstFile,         // row 3, under the working screen's "Working ... "
  UpdateSecondPass,  // "Working ..." at the cursor
  ManualSecondPass,  // "Reading <file>", then "Working ..." on a row of its own
};

// Fills the state's list with the file's names. Does not return when the
// file is incompatible or holds more names than the capacity; a missing
// file goes to the trap.
DataFileHeader loadDataFile(ProgramState& state, std::string_view fileName, LoadProgress progress);

// Where a loader writes "Working ..." and turns its spinner.
enum class WorkingText {
  OnRow3,    // already there, from the working screen
  AtCursor,  // written at the cursor
  NewRow,    // written after a line end
};

// What every loader of a data file shares: the header test and the names
// into the list, the spinner turning behind "Working ...", and the
// incompatible-file and capacity alerts once the file is closed (the
// capacity alert writing the key pressed when asked). Leaves the progress
// text on the screen for the caller to wipe.
DataFileHeader readIntoList(ProgramState& state, std::string_view fileName, WorkingText working,
                            bool echoCapacityKey = false);

// The loading stage that the update, manual entry and the search begin
// with: ALPHA.QBW into the list, spinner at row 3.
DataFileHeader loadingStage(ProgramState& state);

}  // namespace qnbw
