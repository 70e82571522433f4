#include "console/TerminalFrame.h"

#include <algorithm>
#include <vector>

#include "console/Cp437.h"

namespace qnbw {
namespace {

// PC palette order (black, blue, green, cyan, red, magenta, brown, white)
// against the ANSI order (black, red, green, yellow, blue, magenta, cyan, white).
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void appendNumber(std::string& out, int n) { out += std::to_string(n); }

void moveTo(std::string& out, int row, int column) {
  out += "\x1b[";
  appendNumber(out, row);
  out += ';';
  appendNumber(out, column);
  out += 'H';
}

bool rowDiffers(const Screen& a, const Screen& b, int row) {
  for (int c = 1; c <= screenColumns; ++c) {
    if (!(a.at(row, c) == b.at(row, c))) return true;
  }
  return false;
}

// Columns 1 to lastColumn of a row as glyphs, with a colour change wherever a
// cell's colours differ from fg and bg, the colours the terminal is set to
// (-1: unknown, so the first change resets the attributes too).
void appendCells(std::string& out, const Screen& screen, int row, int lastColumn, int& fg, int& bg) {
  for (int c = 1; c <= lastColumn; ++c) {
    const Cell& cell = screen.at(row, c);
    if (cell.fg != fg || cell.bg != bg) {
      out += fg < 0 ? "\x1b[0;" : "\x1b[";
      fg = cell.fg;
      bg = cell.bg;
      appendNumber(out, ansiForeground(fg));
      out += ';';
      appendNumber(out, ansiBackground(bg));
      out += 'm';
    }
    out += cp437Glyph(cell.ch);
  }
}

// Blanks in 7 on 0 over the terminal around the screen's rows at the place;
// the terminal is left in those colours. Written out rather than erased, as
// not every terminal erases in the colours set.
void appendMargin(std::string& out, const FramePlace& place, int rows) {
  out += "\x1b[0;";
  appendNumber(out, ansiForeground(7));
  out += ';';
  appendNumber(out, ansiBackground(0));
  out += 'm';
  const int right = place.terminalColumns - place.left - screenColumns;
  for (int r = 1; r <= place.terminalRows; ++r) {
    if (r <= place.top || r > place.top + rows) {
      moveTo(out, r, 1);
      out.append(static_cast<std::size_t>(place.terminalColumns), ' ');
      continue;
    }
    if (place.left > 0) {
      moveTo(out, r, 1);
      out.append(static_cast<std::size_t>(place.left), ' ');
    }
    if (right > 0) {
      moveTo(out, r, place.left + screenColumns + 1);
      out.append(static_cast<std::size_t>(right), ' ');
    }
  }
}

// Nothing shows there that the terminal's own blank would not show.
bool blankOnBlack(const Cell& cell) { return (cell.ch == ' ' || cell.ch == 0) && cell.bg == 0; }

}  // namespace

int ansiForeground(int pcColor) {
  return (pcColor & 8 ? 90 : 30) + ansiOfPc[pcColor & 7];
}

int ansiBackground(int pcColor) { return 40 + ansiOfPc[pcColor & 7]; }

std::string terminalFrame(const Screen* shown, const Screen& next, int rows) {
  rows = std::clamp(rows, 1, screenRows);
  return terminalFrame(shown, next, FramePlace{rows, 0, 0, rows, screenColumns});
}

FramePlace framePlaceOn(int terminalRows, int terminalColumns) {
  FramePlace place;
  place.rows = terminalRows >= screenRows ? screenRows : windowRows;
  place.top = std::max(0, (terminalRows - place.rows) / 2);
  place.left = std::max(0, (terminalColumns - screenColumns) / 2);
  place.terminalRows = std::max(terminalRows, place.rows);
  place.terminalColumns = std::max(terminalColumns, screenColumns);
  return place;
}

std::string terminalFrame(const Screen* shown, const Screen& next, const FramePlace& place) {
  const int rows = std::clamp(place.rows, 1, screenRows);
  std::string out;
  // The colours the terminal is set to; unknown at the start of a frame.
  int fg = -1, bg = -1;
  bool drewRows = false;
  if (!shown) {
    out += "\x1b[0m\x1b[2J";
    if (place.terminalRows > rows || place.terminalColumns > screenColumns) {
      out += "\x1b[?25l";
      drewRows = true;
      appendMargin(out, place, rows);
      fg = 7;
      bg = 0;
    }
  }
  for (int r = 1; r <= rows; ++r) {
    if (shown && !rowDiffers(*shown, next, r)) continue;
    if (!drewRows) out += "\x1b[?25l";  // no cursor flying over the rows being drawn
    drewRows = true;
    moveTo(out, place.top + r, place.left + 1);
    appendCells(out, next, r, screenColumns, fg, bg);
  }
  const int cursorRow = std::min(next.cursorRow(), rows);
  const bool cursorMoved = !shown || std::min(shown->cursorRow(), rows) != cursorRow ||
                           shown->shownCursorColumn() != next.shownCursorColumn();
  if (drewRows || cursorMoved) moveTo(out, place.top + cursorRow, place.left + next.shownCursorColumn());
  if (drewRows) out += "\x1b[?25h";
  return out;
}

std::string finalScreenInColour(const Screen& screen) {
  const std::vector<int> ends = contentEnds(screen, blankOnBlack);
  std::string out;
  for (int r = 1; r <= static_cast<int>(ends.size()); ++r) {
    if (const int end = ends[r - 1]; end > 0) {
      int fg = -1, bg = -1;
      appendCells(out, screen, r, end, fg, bg);
      // Reset before the line end: a terminal that scrolls fills the new
      // row with the colour in effect.
      out += "\x1b[0m";
    }
    out += '\n';
  }
  return out;
}

std::string terminalTooSmallFrame() {
  std::string out = "\x1b[0m\x1b[2J\x1b[1;1H";
  out += terminalTooSmallMessage;
  return out;
}

}  // namespace qnbw
