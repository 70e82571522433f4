/*
 * Shows a typed line by turning offsets in the text into screen cells, counted from the cell where
 * the line starts. The constructor takes that start from the cursor, draw moves it up when the
 * window scrolls, and finish relies on where the last draw left it.
 */
#include "console/LineView.h"

#include <algorithm>

namespace qnbw {

LineView::LineView(Screen& screen) : screen_(screen) {
  if (screen_.cursorColumn() > screenColumns) screen_.lineEnd();
  startRow_ = screen_.cursorRow();
  startColumn_ = screen_.cursorColumn();
}

int LineView::rowOf(std::size_t offset) const {
  // Columns count from 1, hence the - 1: from column 75, offset 6 gives 80 / 80, one row down.
  return startRow_ + static_cast<int>((startColumn_ - 1 + offset) / screenColumns);
}

int LineView::columnOf(std::size_t offset) const {
  return static_cast<int>((startColumn_ - 1 + offset) % screenColumns) + 1;
}

void LineView::draw(const LineEdit& edit) {
  const std::string& text = edit.text;
  // The cursor counts too, as behind a text that fills its row it needs the next one.
  const std::size_t reach = std::max({text.size(), edit.cursor, shown_});
  while (rowOf(reach) > windowRows && startRow_ > 1) {
    // Ending the line on the bottom row scrolls the window, so the start moves up with it.
    screen_.moveCursor(windowRows, 1);
    screen_.lineEnd();
    --startRow_;
  }
  for (std::size_t i = 0; i < std::max(text.size(), shown_); ++i) {
    if (rowOf(i) > windowRows) break;
    screen_.moveCursor(rowOf(i), columnOf(i));
    screen_.put(i < text.size() ? static_cast<unsigned char>(text[i]) : ' ');
  }
  shown_ = text.size();
  screen_.moveCursor(std::min(rowOf(edit.cursor), windowRows), columnOf(edit.cursor));
}

void LineView::finish(const LineEdit& edit) {
  // Goes by the last character, not the cursor, so a text that just fills its row claims no
  // further one.
  const int lastRow = edit.text.empty() ? startRow_ : std::min(rowOf(edit.text.size() - 1), windowRows);
  screen_.moveCursor(lastRow, screenColumns);
  screen_.lineEnd();
}

}  // namespace qnbw
