// The typed line apart from the screen: its text, the cursor, overwriting
// or inserting, and the 255-character limit, changed one key at a time.
#pragma once

#include <cstddef>
#include <string>

#include "console/Key.h"

namespace qnbw {

inline constexpr std::size_t typedLineLimit = 255;

struct LineEdit {
  std::string text;
  std::size_t cursor = 0;  // characters before the cursor; text.size() at the end
  bool inserting = false;  // a line starts in overwriting mode
};

// What a key did, for the side that shows the line.
enum class EditResult {
  Nothing,  // nothing to draw: Insert, and keys that mean nothing in a line
  Redraw,   // the text or the cursor may have changed
  Refused,  // the line would grow past the limit and is as it was: beep, then draw
  Entered,  // Enter: the line is done
};

// Applies one key. Cursor keys (Left, Right, Home, End and the word
// moves) end inserting; Backspace, Delete, Ctrl+End, Escape, Tab and
// characters of code 32 and up change the text; other control characters
// and special keys are ignored.
EditResult applyKey(LineEdit& edit, Key key);

}  // namespace qnbw
