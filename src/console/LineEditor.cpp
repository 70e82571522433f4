/*
 * Changes a typed line by one key and reports what the caller has to do about it. applyKey passes
 * special keys to applySpecial and handles characters itself; typed characters and Tab share
 * insertOrOverwrite, where the length limit is enforced. The code relies on the cursor lying
 * between 0 and text.size(), and each change keeps it there.
 */
#include "console/LineEditor.h"

#include <algorithm>
#include <string_view>

namespace qnbw {
namespace {

// Only the blank separates words, so punctuation belongs to the word it touches.
bool isWordChar(char c) { return c != ' '; }

// Typed text goes in at the cursor, over what is there or pushing it on.
EditResult insertOrOverwrite(LineEdit& edit, std::string_view typed) {
  std::string& text = edit.text;
  const std::size_t pos = edit.cursor;
  // Overwriting grows the line only by what passes its end: 8 blanks at cursor 248 of 255
  // characters grow it by 1.
  const std::size_t grows = edit.inserting                     ? typed.size()
                            : pos + typed.size() > text.size() ? pos + typed.size() - text.size()
                                                               : 0;
  // Tested before anything changes, so a refused Tab leaves no part of itself behind.
  if (text.size() + grows > typedLineLimit) return EditResult::Refused;
  if (edit.inserting) {
    text.insert(pos, typed);
  } else {
    text.replace(pos, std::min(typed.size(), text.size() - pos), typed);
  }
  edit.cursor += typed.size();
  return EditResult::Redraw;
}

// Moves the cursor; any move ends inserting.
EditResult moveTo(LineEdit& edit, std::size_t pos) {
  edit.cursor = pos;
  edit.inserting = false;
  return EditResult::Redraw;
}

EditResult applySpecial(LineEdit& edit, SpecialKey key) {
  const std::string& text = edit.text;
  std::size_t pos = edit.cursor;
  switch (key) {
    case SpecialKey::Left:
      return moveTo(edit, pos > 0 ? pos - 1 : 0);
    case SpecialKey::Right:
      return moveTo(edit, pos < text.size() ? pos + 1 : pos);
    case SpecialKey::Home:
      return moveTo(edit, 0);
    case SpecialKey::End:
      return moveTo(edit, text.size());
    // Back over blanks, then over the word: in "ab  cd  " the cursor goes from 8 to 6 to 4.
    case SpecialKey::CtrlLeft:
      while (pos > 0 && !isWordChar(text[pos - 1])) --pos;
      while (pos > 0 && isWordChar(text[pos - 1])) --pos;
      return moveTo(edit, pos);
    case SpecialKey::CtrlRight:
      while (pos < text.size() && isWordChar(text[pos])) ++pos;
      while (pos < text.size() && !isWordChar(text[pos])) ++pos;
      return moveTo(edit, pos);
    // Cuts at the cursor, which then is the end of the text; as moveTo is not used, inserting
    // stays on.
    case SpecialKey::CtrlEnd:
      edit.text.erase(pos);
      return EditResult::Redraw;
    case SpecialKey::Delete:
      if (pos < text.size()) edit.text.erase(pos, 1);
      return EditResult::Redraw;
    case SpecialKey::Insert:
      edit.inserting = !edit.inserting;
      return EditResult::Nothing;
    default:
      return EditResult::Nothing;
  }
}

}  // namespace

EditResult applyKey(LineEdit& edit, Key key) {
  if (key.isSpecial()) return applySpecial(edit, key.special);
  switch (key.ch) {
    case keyEnter:
      return EditResult::Entered;
    case keyBackspace:
      if (edit.cursor > 0) {
        edit.text.erase(edit.cursor - 1, 1);
        --edit.cursor;
      }
      return EditResult::Redraw;
    case keyEscape:
      edit.text.clear();
      edit.cursor = 0;
      return EditResult::Redraw;
    case keyTab:
      // One to eight blanks, up to the next multiple of 8: at cursor 3 there are 5.
      return insertOrOverwrite(edit, std::string(8 - edit.cursor % 8, ' '));
    default:
      if (key.ch < 32) return EditResult::Nothing;  // other control keys have no meaning here
      return insertOrOverwrite(edit, std::string(1, static_cast<char>(key.ch)));
  }
}

}  // namespace qnbw
