// The 25 x 80 cell model every screen draws on: characters, colours, the
// cursor with its row-full state, and the text window of rows 1 to 24.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace qnbw {

inline constexpr int screenRows = 25;
inline constexpr int screenColumns = 80;
inline constexpr int windowRows = 24;  // a line end on row 24 scrolls rows 1 to 24

struct Cell {
  unsigned char ch = ' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  Screen();

  // Rows and columns count from 1.
  const Cell& at(int row, int column) const { return cells_[row - 1][column - 1]; }
  // The 80 characters of a row, trailing blanks included.
  std::string rowText(int row) const;
  int cursorRow() const { return cursorRow_; }
  // 1 to 81; 81 is the row-full state left by writing in column 80.
  int cursorColumn() const { return cursorColumn_; }
  // The column where the cursor is shown (81 shows in column 80).
  int shownCursorColumn() const { return cursorColumn_ > screenColumns ? screenColumns : cursorColumn_; }
  std::uint8_t foreground() const { return fg_; }
  std::uint8_t background() const { return bg_; }
  // Rises with every change; a backend compares it to skip unchanged frames.
  std::uint64_t version() const { return version_; }

  void clear();
  void setColor(int fg, int bg);
  void moveCursor(int row, int column) {
    cursorRow_ = row < 1 ? 1 : row > screenRows ? screenRows : row;
    cursorColumn_ = column < 1 ? 1 : column > screenColumns ? screenColumns : column;
    ++version_;
  }
  void moveToRow(int row);
  // One character at the cursor in the current colours; a cursor in column
  // 81 makes a line end first.
  void put(unsigned char ch);
  void lineEnd();

 private:
  void scrollWindow();

  std::array<std::array<Cell, screenColumns>, screenRows> cells_{};
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  std::uint8_t fg_ = 7;
  std::uint8_t bg_ = 0;
  std::uint64_t version_ = 0;
};

// The screen as it is left behind when the program ends: for each row the
// last column whose cell is not blank by the rule (0 for a row of blanks),
// the rows after the last with content left out.
std::vector<int> contentEnds(const Screen& screen, bool (*blank)(const Cell&));

// The question the screen waits on: the text of the cursor's row before the
// cursor (or the nearest row above with text), without the blanks around it.
std::string waitingQuestion(const Screen& screen);

}  // namespace qnbw
