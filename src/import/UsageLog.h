// Reading the usage log: every download completed after a data file's
// stamp yields a name, checked and filtered, appended to the list.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "store/DataFile.h"

namespace qnbw {

class Console;
class InputFile;
struct ProgramState;

// One step of the reader's spinner at its row and column: a glyph every 25
// steps in a cycle of 100, each followed by a line end.
void logSpinnerStep(Console& console, std::int16_t& counter, int row, int column);
// Many steps, with the screen and counter they would leave, at the cost of
// a few.
void logSpinnerSteps(Console& console, std::int16_t& counter, int row, int column, std::uint64_t count);

// The stamp of a log item: yymmdd from positions 1-2, 4-5, 7-8 and hhmmss
// from 11-12, 14-15, 17-18.
EntryStamp itemStamp(std::string_view item);

// True when the item's moment is after the file's. Two-digit years are
// read in a window (80-99 are 1980-1999, 00-79 are 2000-2079), so that the
// records go on past 1999; a file date of 0 is before every date.
bool isNewerThan(const EntryStamp& item, const EntryStamp& file);

struct ReadResult {
  EntryStamp lastEntryStamp;  // of the last name kept
  bool stampSet = false;
};

// What the first pass of an update found in the log, so that a second pass
// against the same stamp takes the same records without reading it again.
struct LogRecording {
  struct Record {
    std::uint64_t stepsBefore = 0;  // scan steps since the record before
    std::string fileItem;
  };
  static constexpr std::size_t maxRecords = 20000;  // beyond it the log is read again

  bool usable = false;
  EntryStamp stamp;
  std::vector<Record> records;
  std::uint64_t stepsAfter = 0;
  // The log must be the same file, unchanged.
  std::uint64_t device = 0, inode = 0;
  std::int64_t size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0;

  bool sameLog(const InputFile& log) const;
};

// Appends the new names of the log to the state's list and counts them in
// state.counters.newNameCount. probeExtensionFile: the alphabetical pass of
// an update that keeps EXTEN.QBW too, which must be readable first. A first
// pass fills `recording`; a second pass takes the records of `replaying`
// instead of reading the log when its stamp and the log are the same.
ReadResult readDownloads(ProgramState& state, std::string_view fileName, const EntryStamp& fileStamp,
                         bool probeExtensionFile, LogRecording* recording = nullptr,
                         const LogRecording* replaying = nullptr);

}  // namespace qnbw
