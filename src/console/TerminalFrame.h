// The bytes that bring a terminal from one screen to the next: rows that
// changed, in the PC colours as ANSI colours, glyphs as UTF-8, the cursor last.
#pragma once

#include <string>

#include "console/Screen.h"

namespace qnbw {

// The SGR colour numbers for a PC foreground (0 to 15: 30-37, bright 90-97)
// and background (0 to 7: 40-47).
int ansiForeground(int pcColor);
int ansiBackground(int pcColor);

// The frame that turns `shown` into `next`, drawing the first `rows` rows
// (24 or 25) at the top-left of the terminal. With no `shown` (start, resize)
// the terminal is cleared and every row drawn. Empty when nothing changed.
std::string terminalFrame(const Screen* shown, const Screen& next, int rows);

// Where the screen sits on a terminal big enough for it: its first `rows`
// rows (25, or 24 on a terminal of 24), after `top` rows and `left` columns
// of the terminal.
struct FramePlace {
  int rows = screenRows;
  int top = 0;
  int left = 0;
  int terminalRows = screenRows;
  int terminalColumns = screenColumns;
};
// Centred on a terminal larger than the screen (the odd row or column of
// margin goes below and to the right).
FramePlace framePlaceOn(int terminalRows, int terminalColumns);

// As above, at the place given. A frame with no `shown` also paints the
// terminal around the screen in the screen's background, black, so that a
// terminal of a light theme does not frame it in its own colour.
std::string terminalFrame(const Screen* shown, const Screen& next, const FramePlace& place);

// The last screen for the terminal's main screen once the program has
// ended: rows 1 to 25 in the same colours as the frames, each ended by a
// return to the terminal's own colours and "\n". Blanks on black at the end
// of a row, and the empty rows at the bottom, are left out; a bar's coloured
// blanks are kept. Empty for a blank screen.
std::string finalScreenInColour(const Screen& screen);

inline constexpr const char* terminalTooSmallMessage =
    "qnbw needs a terminal of at least 80 columns and 24 rows";

// Clears the terminal and shows the message in its place.
std::string terminalTooSmallFrame();

}  // namespace qnbw
