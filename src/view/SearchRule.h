// The filename search's rules, apart from its screens: what a typed
// argument asks for, which names it matches, where the scan of the
// alphabetical list may stop, and the title of its results.
#pragma once

#include <string>
#include <string_view>

#include "store/FileList.h"

namespace qnbw {

// What the typed line (in upper case) on the search screen asks for.
enum class SearchRequest {
  Narrow,        // "N": change the leading-characters setting
  Leave,         // the empty line: back to the main menu
  Illegal,       // "." or "*" alone
  TooLong,       // more than 12 characters
  TwoWildcards,  // two or more asterisks
  Search,
};
SearchRequest searchRequest(std::string_view typed);

struct SearchArgument {
  std::string text;          // A, upper case, 1 to 12 characters, at most one asterisk
  float matchLength = 0;     // L for this search: the setting, or the length of A less 1 for a final asterisk
  int starPosition = 0;      // S: the asterisk's position inside A, 0 for none or a final one
  int compareLength = 0;     // C: the smaller of L (rounded, at least 0) and the length of A
  int asteriskPosition = 0;  // P: the asterisk's position, final or not, 0 for none
};

// For a typed line of which searchRequest says Search; matchLength is the
// leading-characters setting.
SearchArgument searchArgument(std::string_view typed, float matchLength);

// The asterisk stands for any run of characters, the empty one included,
// and needs what stands before it to begin the name and what follows it to
// end it. Without one (or with a final one) the first C characters of the
// entry, trailing blanks included, must be those of A.
bool isHit(const FileNameEntry& entry, const SearchArgument& argument);

// True for the first entry of the alphabetical list that no hit can
// follow: its beginning comes after the argument's. An argument beginning
// with an asterisk never stops the scan.
bool scanEndsAt(const FileNameEntry& entry, const SearchArgument& argument);

// The entry is the argument itself, shown in black on white.
bool isExactMatch(const FileNameEntry& entry, const SearchArgument& argument);

// "Quennelbrightwhistler Filename Search to match ..." for the results' title bar.
std::string searchTitle(const SearchArgument& argument);

}  // namespace qnbw
