/*
 * Checks the cursor and scrolling rules of Screen by writing a few cells and reading them back.
 * The cases cover the delayed line end after column 80, the scroll that leaves row 25 alone, and
 * the colours given to moved, new and cleared cells.
 */
#include "console/Screen.h"

#include <gtest/gtest.h>

namespace qnbw {
namespace {

TEST(Screen, ColumnEightyLeavesTheRowFullState) {
  Screen screen;
  screen.moveCursor(3, 80);
  screen.put('X');
  EXPECT_EQ(screen.cursorColumn(), 81);
  EXPECT_EQ(screen.shownCursorColumn(), 80);
  // The line end comes with this character, not with the X before it: Y lands in row 4, column 1,
  // and the cursor moves on to column 2.
  screen.put('Y');
  EXPECT_EQ(screen.at(4, 1).ch, 'Y');
  EXPECT_EQ(screen.cursorRow(), 4);
  EXPECT_EQ(screen.cursorColumn(), 2);
}

TEST(Screen, LineEndOnRow24ScrollsTheWindowOnly) {
  Screen screen;
  screen.moveCursor(1, 1);
  screen.put('A');
  screen.moveCursor(25, 1);
  screen.put('Z');
  screen.moveCursor(24, 5);
  screen.put('B');
  screen.lineEnd();
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.at(23, 5).ch, 'B');
  EXPECT_EQ(screen.at(24, 5).ch, ' ');
  EXPECT_EQ(screen.at(1, 1).ch, ' ');  // row 1 scrolled away
  EXPECT_EQ(screen.at(25, 1).ch, 'Z');  // row 25 stays
}

TEST(Screen, ScrolledRowsKeepTheColoursOfTheirText) {
  Screen screen;
  screen.moveCursor(2, 1);
  screen.setColor(0, 3);
  screen.put('T');
  screen.setColor(14, 1);
  screen.put('Y');
  // Column 79 leaves the cursor in column 80, so the explicit line end below is the only one and
  // the rows move up once.
  screen.moveCursor(24, 79);
  screen.setColor(15, 4);
  screen.put('B');
  screen.setColor(2, 0);
  screen.lineEnd();
  // Every cell moved up one row with its character and both its colours.
  EXPECT_EQ(screen.at(1, 1), (Cell{'T', 0, 3}));
  EXPECT_EQ(screen.at(1, 2), (Cell{'Y', 14, 1}));
  EXPECT_EQ(screen.at(1, 3), (Cell{' ', 7, 0}));
  EXPECT_EQ(screen.at(23, 79), (Cell{'B', 15, 4}));
  EXPECT_EQ(screen.at(23, 80), (Cell{' ', 7, 0}));
  // The new row is blank in the colours of the moment.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(screen.at(24, c), (Cell{' ', 2, 0})) << c;
  // The cursor is still on row 24, so this scrolls again: the B goes from row 23 to 22, and the
  // blank row in colour 2 follows it to 23.
  screen.lineEnd();
  EXPECT_EQ(screen.at(22, 79), (Cell{'B', 15, 4}));
  EXPECT_EQ(screen.at(23, 1), (Cell{' ', 2, 0}));
}

TEST(Screen, ClearUsesTheCurrentColoursAndHomesTheCursor) {
  Screen screen;
  screen.setColor(0, 3);
  screen.moveCursor(5, 5);
  screen.clear();
  EXPECT_EQ(screen.at(10, 10), (Cell{' ', 0, 3}));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace qnbw
