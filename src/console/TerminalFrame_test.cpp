#include "console/TerminalFrame.h"

#include <string>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

void putText(Screen& screen, std::string_view text) {
  for (char c : text) screen.put(static_cast<unsigned char>(c));
}

// A row drawn in the colours already set: the move to its start and 80 characters.
std::string rowAt(int row, const std::string& text = "") {
  return "\x1b[" + std::to_string(row) + ";1H" + text + std::string(80 - text.size(), ' ');
}

TEST(TerminalFrame, PcColoursAsAnsiColours) {
  const int foregrounds[16] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(ansiForeground(pc), foregrounds[pc]);
  }
  const int backgrounds[8] = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int pc = 0; pc < 8; ++pc) {
    SCOPED_TRACE(pc);
    EXPECT_EQ(ansiBackground(pc), backgrounds[pc]);
  }
}

TEST(TerminalFrame, FirstFrameClearsAndDrawsEveryRow) {
  Screen screen;
  screen.setColor(0, 3);
  putText(screen, "Title");
  screen.setColor(7, 0);
  putText(screen, "\xc4");
  // Cleared, the cursor hidden, each row whole with a colour change only
  // where the colours change; then the cursor where the model has it, shown again.
  std::string expected = "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H\x1b[0;30;46mTitle\x1b[37;40m\u2500" + std::string(74, ' ');
  for (int r = 2; r <= 25; ++r) expected += rowAt(r);
  expected += "\x1b[1;7H\x1b[?25h";
  EXPECT_EQ(terminalFrame(nullptr, screen, 25), expected);
}

TEST(TerminalFrame, SendsOnlyTheRowsThatChanged) {
  Screen before;
  Screen after = before;
  after.moveCursor(5, 3);
  putText(after, "x");
  EXPECT_EQ(terminalFrame(&before, after, 25),
            "\x1b[?25l\x1b[5;1H\x1b[0;37;40m  x" + std::string(77, ' ') + "\x1b[5;4H\x1b[?25h");

  EXPECT_EQ(terminalFrame(&after, after, 25), "");
  Screen moved = after;
  moved.moveCursor(10, 40);
  EXPECT_EQ(terminalFrame(&after, moved, 25), "\x1b[10;40H");
}

TEST(TerminalFrame, TwentyFourRowTerminalNeverGetsRow25) {
  Screen screen;
  screen.moveCursor(25, 1);
  putText(screen, "bottom");
  std::string expected = "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H\x1b[0;37;40m" + std::string(80, ' ');
  for (int r = 2; r <= 24; ++r) expected += rowAt(r);
  // The cursor on row 25 shows on the last row there is.
  expected += "\x1b[24;7H\x1b[?25h";
  EXPECT_EQ(terminalFrame(nullptr, screen, 24), expected);
}

TEST(TerminalFrame, RowFullCursorShowsInColumn80AndZeroIsBlank) {
  Screen screen;
  screen.put(0);
  screen.moveCursor(2, 80);
  putText(screen, "z");
  ASSERT_EQ(screen.cursorColumn(), 81);
  std::string expected = "\x1b[0m\x1b[2J\x1b[?25l\x1b[1;1H\x1b[0;37;40m" + std::string(80, ' ');
  expected += rowAt(2, std::string(79, ' ') + "z");
  for (int r = 3; r <= 25; ++r) expected += rowAt(r);
  expected += "\x1b[2;80H\x1b[?25h";
  EXPECT_EQ(terminalFrame(nullptr, screen, 25), expected);
}

TEST(FramePlace, CentredOnALargerTerminal) {
  struct Case {
    int terminalRows, terminalColumns;
    int rows, top, left;
  };
  const Case cases[] = {
      {24, 80, 24, 0, 0},   {25, 80, 25, 0, 0},  {26, 81, 25, 0, 0},  // the odd one goes below and right
      {27, 82, 25, 1, 1},   {40, 120, 25, 7, 20}, {24, 200, 24, 0, 60},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.terminalColumns << "x" << c.terminalRows);
    const FramePlace place = framePlaceOn(c.terminalRows, c.terminalColumns);
    EXPECT_EQ(place.rows, c.rows);
    EXPECT_EQ(place.top, c.top);
    EXPECT_EQ(place.left, c.left);
    EXPECT_EQ(place.terminalRows, c.terminalRows);
    EXPECT_EQ(place.terminalColumns, c.terminalColumns);
  }
}

// 82 x 27: one row and one column of margin on every side.
TEST(TerminalFrame, FirstFrameOnALargerTerminalPaintsTheMarginBlack) {
  Screen screen;
  screen.setColor(0, 3);
  putText(screen, "Bar");
  screen.setColor(7, 0);
  screen.moveCursor(25, 5);
  const FramePlace place = framePlaceOn(27, 82);
  std::string expected = "\x1b[0m\x1b[2J\x1b[?25l\x1b[0;37;40m\x1b[1;1H" + std::string(82, ' ');
  for (int r = 2; r <= 26; ++r) expected += "\x1b[" + std::to_string(r) + ";1H \x1b[" + std::to_string(r) + ";82H ";
  expected += "\x1b[27;1H" + std::string(82, ' ');
  // The rows one row down and one column in, the colours known from the margin.
  expected += "\x1b[2;2H\x1b[30;46mBar\x1b[37;40m" + std::string(77, ' ');
  for (int r = 2; r <= 25; ++r) expected += "\x1b[" + std::to_string(r + 1) + ";2H" + std::string(80, ' ');
  expected += "\x1b[26;6H\x1b[?25h";
  EXPECT_EQ(terminalFrame(nullptr, screen, place), expected);

  // Later frames draw only what changed, in place; the margin stays.
  Screen next = screen;
  putText(next, "x");
  EXPECT_EQ(terminalFrame(&screen, next, place),
            "\x1b[?25l\x1b[26;2H\x1b[0;37;40m    x" + std::string(75, ' ') + "\x1b[26;7H\x1b[?25h");
  Screen moved = next;
  moved.moveCursor(1, 1);
  EXPECT_EQ(terminalFrame(&next, moved, place), "\x1b[2;2H");
}

// The frame for an 80 x 25 or 80 x 24 terminal has no margin to paint.
TEST(TerminalFrame, ATerminalOfTheScreensSizeGetsNoMargin) {
  Screen screen;
  putText(screen, "Hi");
  EXPECT_EQ(terminalFrame(nullptr, screen, framePlaceOn(25, 80)), terminalFrame(nullptr, screen, 25));
  EXPECT_EQ(terminalFrame(nullptr, screen, framePlaceOn(24, 80)), terminalFrame(nullptr, screen, 24));
}

TEST(FinalScreenInColour, BarsKeepTheirColoursAndEveryRowEndsInTheTerminalsOwn) {
  Screen screen;
  screen.setColor(0, 3);
  putText(screen, " Bar\xcd" + std::string(75, ' '));
  screen.moveCursor(3, 5);
  screen.setColor(7, 0);
  putText(screen, "Text  ");
  screen.setColor(14, 1);
  putText(screen, "!");
  screen.setColor(2, 0);
  putText(screen, "   ");  // blanks on black: left out, whatever their foreground
  screen.moveCursor(25, 1);
  screen.setColor(0, 3);
  putText(screen, "ab  ");
  EXPECT_EQ(finalScreenInColour(screen),
            "\x1b[0;30;46m Bar\u2550" + std::string(75, ' ') + "\x1b[0m\n" +
                "\n" +
                "\x1b[0;37;40m    Text  \x1b[93;44m!\x1b[0m\n" + std::string(21, '\n') +
                "\x1b[0;30;46mab  \x1b[0m\n");
}

TEST(FinalScreenInColour, EmptyRowsAtTheBottomAreLeftOut) {
  Screen screen;
  putText(screen, "Hi");
  screen.moveCursor(10, 1);
  screen.setColor(7, 0);
  putText(screen, "    ");
  EXPECT_EQ(finalScreenInColour(screen), "\x1b[0;37;40mHi\x1b[0m\n");
  EXPECT_EQ(finalScreenInColour(Screen{}), "");
}

}  // namespace
}  // namespace qnbw
