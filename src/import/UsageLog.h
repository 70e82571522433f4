// Reading the usage log: every download completed after a data file's
// stamp yields a name, checked and filtered, appended to the list.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "base/Names.h"
#include "console/Console.h"
#include "import/DownloadAnswers.h"
#include "import/LogRecording.h"
#include "import/LogScanner.h"
#include "store/DataFile.h"

namespace qnbw {

class Console;
struct ProgramState;

// The reader's spinner: a glyph every 25 items, each followed by a line end.
inline constexpr SpinnerCycle logSpinner{25};

// Where the spinner of the analyzing screen turns: one blank behind the
// " ..." on row 3, or at the start of row 4 when row 3 has no room for it.
struct SpinnerPlace {
  int row = 3;
  int column = 1;
  bool operator==(const SpinnerPlace&) const = default;
};
SpinnerPlace analyzingSpinnerPlace(std::string_view fileName, std::string_view logPath);

// "Analyzing <file> and <log> ..." below the title bar, on a clear screen.
void drawAnalyzingScreen(Console& console, std::string_view fileName, std::string_view logPath);
// Wipes the " ..." and the spinner (on row 4, the spinner alone), then a line end.
void wipeAnalyzingMarks(Console& console, SpinnerPlace place);

// Opens EXTEN.QBW and reads its header text, date and time, so that a
// missing or truncated file stops an update before anything is written;
// the stamp it carries. Raises what opening and reading raise.
EntryStamp probeExtensionFile();

struct ReadResult {
  EntryStamp lastEntryStamp;  // of the last name kept
  bool stampSet = false;
};

// What an update's first pass leaves for its second: the records it found
// in the log, the user's answers, and the stamp EXTEN.QBW carried when the
// update first read it, before any question let another run in.
struct UpdateReading {
  LogRecording recording;
  DownloadAnswers answers;
  std::optional<EntryStamp> extenStamp;
};

// Appends the new names of the log to the state's list and counts them in
// state.counters.newNameCount. `update`: the passes of an update that may
// keep both files. Its alphabetical pass records what it finds, and first,
// when the extension list is "ENABLED", probes EXTEN.QBW, which must be
// readable, noting its stamp; its extension pass takes those records
// instead of reading the log when its stamp and the log are the same. A
// pass asks only about downloads no earlier pass of the update asked about.
ReadResult readDownloads(ProgramState& state, DataFileKind file, const EntryStamp& fileStamp,
                         UpdateReading* update = nullptr);

}  // namespace qnbw
