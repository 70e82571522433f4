// Loading a data file into the name list on the screen: its spinner, and
// the alerts for a file that is not ours or holds too many names.
#pragma once

#include <functional>
#include <string_view>

#include "store/DataFile.h"

namespace qnbw {

struct ProgramState;
class FileList;

// Who loads a data file, which decides how the load shows: where
// "Working ..." stands and the spinner turns.
enum class LoadProgress {
  FirstFile,         // row 3, under the working screen's "Working ... "
  UpdateSecondPass,  // "Working ..." at the cursor
  ManualSecondPass,  // "Reading <file>", then "Working ..." on a row of its own
  Print,             // "Working ..." at the cursor; the capacity alert writes the key pressed
  // Row 3, under the display's own working screen, a line end after every
  // glyph and the count going on from an earlier load; line 1 is read and
  // not compared.
  Display,
};

// What every reading of a data file into a list shares, with no screen of
// its own: the header test (unless testHeader is off), the names, the
// identity of what was read noted for the turn (so that a commit can tell
// a file another run replaced), and the incompatible-file and capacity
// alerts once the file is closed. started runs once the header has passed,
// before the first name; steps as readDataFileNames says.
DataFileHeader readDataFileInto(ProgramState& state, std::string_view fileName, FileList& list, bool testHeader,
                                const std::function<void()>& started = {}, const NameSteps& steps = {},
                                bool echoCapacityKey = false);

// What every loader of a data file shares: the header test (none for the
// display) and the names into the list, the spinner turning behind
// "Working ...", and the incompatible-file and capacity alerts once the
// file is closed. Does not return when the file is incompatible or holds
// more names than the capacity; a missing file goes to the trap. Leaves
// the progress text on the screen.
DataFileHeader readIntoList(ProgramState& state, std::string_view fileName, LoadProgress progress);

// The load of a data pass (the first file or a second pass), the progress
// text wiped afterwards.
DataFileHeader loadDataFile(ProgramState& state, std::string_view fileName, LoadProgress progress);

// The loading stage that the update, manual entry and the search begin
// with: ALPHA.QBW into the list, spinner at row 3.
DataFileHeader loadingStage(ProgramState& state);

}  // namespace qnbw
