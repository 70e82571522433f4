// The typed line on the screen: drawn from where the prompt left the
// cursor, over as many rows as it needs, the window scrolling when it
// reaches past row 24.
#pragma once

#include <cstddef>

#include "console/LineEditor.h"
#include "console/Screen.h"

namespace qnbw {

class LineView {
 public:
  // The line starts at the cursor; a cursor left in the row-full state
  // starts it on the next row.
  explicit LineView(Screen& screen);

  // Shows the text, blanks what the last draw showed beyond it, and puts
  // the cursor at the edit's cursor.
  void draw(const LineEdit& edit);
  // Leaves the cursor at the start of the row below the line.
  void finish(const LineEdit& edit);

 private:
  int rowOf(std::size_t offset) const;
  int columnOf(std::size_t offset) const;

  Screen& screen_;
  int startRow_;
  int startColumn_;
  std::size_t shown_ = 0;  // characters drawn last time, to blank what was removed
};

}  // namespace qnbw
