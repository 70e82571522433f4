// The forms of a list shared by the screen and the printed page: the
// "Date of Last Entry" text of a data file's stamp, and the 12-column form
// of a name.
#pragma once

#include <cstdint>
#include <string>

#include "store/DataFile.h"
#include "store/FileList.h"

namespace qnbw {

// "Date of Last Entry: 4-15-92 at 2:30 p.m." for date 920415 and time
// 143015; empty when the time number has no form (seven or more digits).
// A date of five or fewer digits (a year 00 to 09, whose zeros the number
// lost) is read as six digits with leading zeros: 105 is 1-05-00.
std::string lastEntryText(const EntryStamp& stamp);

// The name with its base in columns 1 to 8 and its extension from column
// 10, without the dot, in 12 characters: ABC.ZIP gives "ABC      ZIP".
// An entry without a dot is given back as stored.
std::string twelveColumnLayout(const FileNameEntry& entry);

// The 12 characters a list shows for an entry: the 12-column form when the
// list is shown so and the entry has a dot, else the entry as stored.
std::string entryForm(const FileNameEntry& entry, bool twelveColumns);

}  // namespace qnbw
