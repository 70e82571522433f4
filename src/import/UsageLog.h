// Reading the usage log: every download completed after a data file's
// stamp yields a name, checked and filtered, appended to the list.
#pragma once

#include <string>
#include <string_view>

#include "store/DataFile.h"

namespace qnbw {

class Console;
struct ProgramState;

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

// Appends the new names of the log to the state's list and counts them in
// state.counters.newNameCount. probeExtensionFile: the alphabetical pass of
// an update that keeps EXTEN.QBW too, which must be readable first.
ReadResult readDownloads(ProgramState& state, std::string_view fileName, const EntryStamp& fileStamp,
                         bool probeExtensionFile);

}  // namespace qnbw
