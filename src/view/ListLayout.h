// Where the names of a listing stand: 80 to a page, in four columns of 20
// rows from row 3, shared by the list display and the search results.
#pragma once

#include <string>

namespace qnbw {

inline constexpr int namesPerPage = 80;

struct ListSpot {
  int row = 3;
  int column = 1;
  bool operator==(const ListSpot&) const = default;
};

// The row and column of number k (from 1) of a listing whose numbers run to
// last. Columns begin at 1, 22, 43 and 64. A page whose numbers reach five
// digits (which no list of 5461 positions does) has columns of 20 (1, 21,
// 41, 61), so that a number, its blank and 12 characters end by column 80
// for numbers of up to seven digits.
ListSpot listSpot(int number, int last);

// The last number of a page: a prompt follows it unless the list ends there.
inline bool endsPage(int number) { return number % namesPerPage == 0; }

// The display's number before a name: "9  ", "10 ", "100 ".
std::string entryNumberText(int number);

// The search's number column: 2 wide for at most 9 hits, otherwise as wide
// as the number and one blank, at least 3 (3 to 99, 4 to 999, 5 beyond).
int hitNumberWidth(int number, int hits);

}  // namespace qnbw
