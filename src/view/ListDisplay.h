// Menu choice 2: a data file's names on the screen, 80 to a page, with the
// record count in the title bar and the date of the last entry at the foot.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "store/DataFile.h"

namespace qnbw {

class Console;
class FileList;
struct ProgramState;

// Entered with a cleared screen. Loads the file into the state's list and
// pages through it; ends with the restart, or shows EXTEN.QBW next when
// the user asks for the extension list. Never returns.
[[noreturn]] void showList(ProgramState& state, std::string_view fileName);

// What every page of one list shows besides its names.
struct ListTexts {
  std::string countText;  // "12 Records Sorted Alphabetically"
  std::string lastEntry;  // the file's date of last entry, for row 24
};
ListTexts listTexts(int count, bool alphabetical, const EntryStamp& stamp);

// One page: the screen cleared, the title bar, and the names from number
// first to the end of its page or of the list. Returns the last number
// shown (first - 1 for an empty list).
int drawListPage(Console& console, const FileList& list, int first, const ListTexts& texts,
                 bool twelveColumns);

}  // namespace qnbw
