#include "console/TerminalFrame.h"

#include <gtest/gtest.h>

#include <string>

namespace qnbw {
namespace {

void putText(Screen& screen, std::string_view text) {
  for (char c : text) screen.put(static_cast<unsigned char>(c));
}

bool contains(const std::string& frame, std::string_view part) {
  return frame.find(part) != std::string::npos;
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
  const std::string frame = terminalFrame(nullptr, screen, 25);
  EXPECT_EQ(frame.rfind("\x1b[0m\x1b[2J", 0), 0u);
  for (int r = 1; r <= 25; ++r) EXPECT_TRUE(contains(frame, "\x1b[" + std::to_string(r) + ";1H")) << r;
  EXPECT_TRUE(contains(frame, "\x1b[1;1H\x1b[0;30;46mTitle\x1b[37;40m\u2500 "));
  // The cursor goes where the model has it, and is shown again.
  EXPECT_TRUE(frame.ends_with("\x1b[1;7H\x1b[?25h"));
}

TEST(TerminalFrame, SendsOnlyTheRowsThatChanged) {
  Screen before;
  Screen after = before;
  after.moveCursor(5, 3);
  putText(after, "x");
  const std::string frame = terminalFrame(&before, after, 25);
  EXPECT_FALSE(contains(frame, "\x1b[2J"));
  EXPECT_TRUE(contains(frame, "\x1b[5;1H\x1b[0;37;40m  x"));
  for (int r : {1, 4, 6, 25}) EXPECT_FALSE(contains(frame, "\x1b[" + std::to_string(r) + ";1H")) << r;

  EXPECT_EQ(terminalFrame(&after, after, 25), "");
  Screen moved = after;
  moved.moveCursor(10, 40);
  EXPECT_EQ(terminalFrame(&after, moved, 25), "\x1b[10;40H");
}

TEST(TerminalFrame, TwentyFourRowTerminalNeverGetsRow25) {
  Screen screen;
  screen.moveCursor(25, 1);
  putText(screen, "bottom");
  const std::string frame = terminalFrame(nullptr, screen, 24);
  EXPECT_TRUE(contains(frame, "\x1b[24;1H"));
  EXPECT_FALSE(contains(frame, "\x1b[25;"));
  EXPECT_FALSE(contains(frame, "bottom"));
  EXPECT_TRUE(frame.ends_with("\x1b[24;7H\x1b[?25h"));
}

TEST(TerminalFrame, RowFullCursorShowsInColumn80AndZeroIsBlank) {
  Screen screen;
  screen.put(0);
  screen.moveCursor(2, 80);
  putText(screen, "z");
  ASSERT_EQ(screen.cursorColumn(), 81);
  const std::string frame = terminalFrame(nullptr, screen, 25);
  EXPECT_TRUE(contains(frame, "\x1b[1;1H\x1b[0;37;40m" + std::string(80, ' ')));
  EXPECT_TRUE(frame.ends_with("\x1b[2;80H\x1b[?25h"));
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
