/*
 * Changes the cells and the cursor, and reads text back from them. A line end due after column 80
 * waits until put() gets another character, so text that just fills row 24 does not scroll.
 * Whatever changes cells or cursor also raises the version.
 */
#include "console/Screen.h"

#include <algorithm>

#include "text/TextOps.h"

namespace qnbw {

Screen::Screen() { clear(); }

std::string Screen::rowText(int row) const {
  std::string text(screenColumns, ' ');
  for (int c = 0; c < screenColumns; ++c) text[c] = static_cast<char>(cells_[row - 1][c].ch);
  return text;
}

void Screen::clear() {
  for (auto& row : cells_) row.fill(Cell{' ', fg_, bg_});
  cursorRow_ = 1;
  cursorColumn_ = 1;
  ++version_;
}

// Only the low bits count: setColor(17, 9) gives 1 and 1. The version stays, as no cell changes
// yet.
void Screen::setColor(int fg, int bg) {
  fg_ = static_cast<std::uint8_t>(fg & 15);
  bg_ = static_cast<std::uint8_t>(bg & 7);
}

void Screen::moveToRow(int row) {
  cursorRow_ = std::clamp(row, 1, screenRows);
  ++version_;
}

void Screen::put(unsigned char ch) {
  if (cursorColumn_ > screenColumns) lineEnd();
  cells_[cursorRow_ - 1][cursorColumn_ - 1] = Cell{ch, fg_, bg_};
  ++cursorColumn_;
  ++version_;
}

void Screen::lineEnd() {
  cursorColumn_ = 1;
  // On row 25 neither branch applies: the cursor returns to column 1 of the same row.
  if (cursorRow_ == windowRows) {
    scrollWindow();
  } else if (cursorRow_ < windowRows) {
    ++cursorRow_;
  }
  ++version_;
}

void Screen::scrollWindow() {
  std::move(cells_.begin() + 1, cells_.begin() + windowRows, cells_.begin());
  cells_[windowRows - 1].fill(Cell{' ', fg_, bg_});
}

std::vector<int> contentEnds(const Screen& screen, bool (*blank)(const Cell&)) {
  std::vector<int> ends;
  std::size_t withContent = 0;
  for (int r = 1; r <= screenRows; ++r) {
    int end = screenColumns;
    while (end > 0 && blank(screen.at(r, end))) --end;
    ends.push_back(end);
    if (end > 0) withContent = ends.size();
  }
  ends.resize(withContent);
  return ends;
}

namespace {

std::string trimmedBlanks(std::string_view text) { return trimTrailing(trimLeading(text)); }

}  // namespace

std::string waitingQuestion(const Screen& screen) {
  // In column 81 this takes all 80 characters, in column 1 none, which sends the loop to the rows
  // above.
  std::string text = screen.rowText(screen.cursorRow()).substr(0, static_cast<std::size_t>(screen.cursorColumn() - 1));
  for (int r = screen.cursorRow() - 1; trimmedBlanks(text).empty() && r >= 1; --r) text = screen.rowText(r);
  return trimmedBlanks(text);
}

}  // namespace qnbw
