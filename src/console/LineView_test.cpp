/*
 * Draws typed lines on a screen full of dots and compares whole rows and the cursor. A dot left in
 * a row is a cell the line never touched, while a blank was drawn, cleared or brought in by
 * scrolling. LineView takes its start from the cursor, so the prompt has to be on the screen
 * before the view is made.
 */
#include "console/LineView.h"

#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

std::string dots(std::size_t n) { return std::string(n, '.'); }
std::string xs(std::size_t n) { return std::string(n, 'x'); }

// A screen of dots, so that what the line drew and blanked shows; the
// prompt is written at the row and column, and the line starts behind it.
Screen screenWithPrompt(int row, int column, std::string_view prompt) {
  Screen screen;
  // Row 25 gets no dots. Filling a row leaves the cursor in column 81, where the next character
  // would first make a line end, on row 24 a scroll; moving the cursor ends that state.
  for (int r = 1; r <= windowRows; ++r) {
    screen.moveCursor(r, 1);
    for (int c = 1; c <= screenColumns; ++c) screen.put('.');
  }
  screen.moveCursor(row, column);
  for (char c : prompt) screen.put(static_cast<unsigned char>(c));
  return screen;
}

// The draws of a case go to one view in turn, as blanking depends on what the draw before showed.
// Only the listed rows are compared.
TEST(LineView, DrawsWrapsBlanksAndScrolls) {
  struct Case {
    const char* name;
    int row, column;
    std::string prompt;
    std::vector<LineEdit> draws;
    std::vector<std::pair<int, std::string>> rows;
    int cursorRow, cursorColumn;
  };
  // Behind a prompt at column 69 the line starts in column 71, so 10 of 15 characters fit and 5 go
  // to the next row. On row 24 from column 75, five characters leave the cursor in column 80 and
  // nothing scrolls; a sixth fills the row, and the window scrolls just to make room for the
  // cursor.
  const Case cases[] = {
      {"behind the prompt", 1, 1, "> ", {{"abc", 3}}, {{1, "> abc" + dots(75)}}, 1, 6},
      {"the cursor inside the text", 1, 1, "> ", {{"abc", 1}}, {{1, "> abc" + dots(75)}}, 1, 4},
      {"what was removed is blanked", 1, 1, "> ", {{"abcdef", 6}, {"abc", 3}},
       {{1, "> abc   " + dots(72)}}, 1, 6},
      {"onto the next row", 1, 69, "> ", {{xs(15), 15}},
       {{1, dots(68) + "> " + xs(10)}, {2, xs(5) + dots(75)}, {3, dots(80)}}, 2, 6},
      {"a full row puts the cursor on the next", 1, 1, "", {{xs(80), 80}},
       {{1, xs(80)}, {2, dots(80)}}, 2, 1},
      {"a prompt that fills its row starts the line on the next", 1, 79, "> ", {{"ab", 2}},
       {{1, dots(78) + "> "}, {2, "ab" + dots(78)}}, 2, 3},
      {"past row 24 the window scrolls", 24, 1, "> ", {{xs(85), 85}},
       {{22, dots(80)}, {23, "> " + xs(78)}, {24, xs(7) + std::string(73, ' ')}}, 24, 8},
      {"up to column 80 of row 24 it does not", 24, 75, "", {{xs(5), 5}},
       {{23, dots(80)}, {24, dots(74) + xs(5) + "."}}, 24, 80},
      {"a cursor past column 80 of row 24 scrolls too", 24, 75, "", {{xs(6), 6}},
       {{23, dots(74) + xs(6)}, {24, std::string(80, ' ')}}, 24, 1},
      {"a line that shrinks after scrolling stays where it went", 24, 1, "> ", {{xs(85), 85}, {"ab", 2}},
       {{23, "> ab" + std::string(76, ' ')}, {24, std::string(80, ' ')}}, 23, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = screenWithPrompt(c.row, c.column, c.prompt);
    LineView view(screen);
    for (const LineEdit& edit : c.draws) view.draw(edit);
    for (const auto& [row, text] : c.rows) EXPECT_EQ(screen.rowText(row), text) << "row " << row;
    EXPECT_EQ(screen.cursorRow(), c.cursorRow);
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
  }
}

// The prompt takes two columns, so 78 characters end exactly in column 80 and the next row is row
// 2, with no empty row between; 79 reach into row 2, which makes it row 3.
TEST(LineView, FinishLeavesTheCursorBelowTheLine) {
  struct Case {
    const char* name;
    int row;
    std::string text;
    int cursorRow;
    std::string lastRow;  // row 24 afterwards
  };
  const Case cases[] = {
      {"an empty line", 1, "", 2, dots(80)},
      {"a line that ends in column 80", 1, xs(78), 2, dots(80)},
      {"a line one longer", 1, xs(79), 3, dots(80)},
      {"on row 24 the window scrolls", 24, "ab", 24, std::string(80, ' ')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen screen = screenWithPrompt(c.row, 1, "> ");
    LineView view(screen);
    const LineEdit edit{c.text, 0, false};  // the cursor's place does not matter
    view.draw(edit);
    view.finish(edit);
    EXPECT_EQ(screen.cursorRow(), c.cursorRow);
    EXPECT_EQ(screen.cursorColumn(), 1);
    // Dots here show that nothing scrolled, blanks that the window moved up by one row.
    EXPECT_EQ(screen.rowText(24), c.lastRow);
  }
}

}  // namespace
}  // namespace qnbw
