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
