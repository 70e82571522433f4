// The console operations every screen is drawn with, and the screen
// patterns that recur: title bars, the working screen, the spinner, key
// pauses, yes/no questions and single-key menu choices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/Backend.h"
#include "console/KeyWaitHook.h"
#include "console/LineEditor.h"
#include "console/Screen.h"

namespace qnbw {

// A spinner's pace: the glyphs "|", "/", "-" and "\\" come at steps 1,
// 1 + every, 1 + 2 every and 1 + 3 every of a turn of 4 every steps.
struct SpinnerCycle {
  int every;
};
// The data files' loaders: a glyph every 79 names.
inline constexpr SpinnerCycle loadingSpinner{79};

class Console {
 public:
  explicit Console(Backend& backend) : backend_(backend) {}

  const Screen& screen() const { return screen_; }
  Backend& backend() { return backend_; }
  // Told of every wait for a key from now on (none: nobody is); the one
  // told before is returned.
  KeyWaitHook* setKeyWaitHook(KeyWaitHook* hook) {
    KeyWaitHook* before = keyWaitHook_;
    keyWaitHook_ = hook;
    return before;
  }
  // A wait that ended in NoKeyboard left behind what the wait let go; a
  // question's owner that goes on by a rule takes it again with this.
  void goOnWithoutKey() {
    if (keyWaitHook_ != nullptr) keyWaitHook_->keyWaitEnded();
  }

  void clearScreen() { screen_.clear(); }
  void setColor(int fg, int bg) { screen_.setColor(fg, bg); }
  void moveCursor(int row, int column) { screen_.moveCursor(row, column); }
  void moveToRow(int row) { screen_.moveToRow(row); }
  int cursorRow() const { return screen_.cursorRow(); }
  int cursorColumn() const { return screen_.cursorColumn(); }

  // A text that does not fit the rest of the row starts on the next one,
  // unless the cursor is in column 1.
  void write(std::string_view text);
  void writeLine(std::string_view text = {});
  void lineEnd() { screen_.lineEnd(); }
  // (n mod 80) blanks; none for n <= 0.
  void writeBlanks(int n);
  // Moves to column ((c - 1) mod 80) + 1 by writing blanks, with a line end
  // first when the cursor is already past it.
  void tabTo(int column);
  // The printed form of a number: its text and one blank.
  void writeNumber(float value);
  void writeNumber(double value);
  void writeNumber(std::int16_t value);

  void beep() { backend_.beep(); }
  // Lets the backend show long work now and then.
  void progress() { backend_.progress(screen_); }

  // One key as a one-character text; keys that give no character give the
  // text of code 0. Nothing is echoed.
  std::string readKey();
  // The key with what it is, for callers that edit.
  Key readRawKey();
  // The prompt, one edited line, taken as one text item; a line with a
  // comma outside quotes gets "Redo from start" and is asked again.
  std::string inputText(std::string_view prompt);
  // As inputText, read as one single-precision number; 0 for an empty line.
  float inputNumber(std::string_view prompt);

  // A title bar in colours 0 on 3: the text centred in the first `width`
  // columns of the row, the odd blank after it, no line end; then colours
  // 7 on 0.
  void titleBar(std::string_view text, int width = screenColumns);
  // A title bar as wide as its text, in colours 0 on 3, no line end.
  void textBar(std::string_view text);
  // The bar of a configuration sub-screen in colours 0 on 7: the two texts
  // at the ends of the row, then a line end and colours 7 on 0.
  void subScreenBar(std::string_view left, std::string_view right);
  // Title bar, empty row 2 and "Working ... " on row 3; cursor at row 3, column 13.
  void workingScreen();
  // One step of a spinner at the row and column; every step moves the
  // cursor there, so that a question asked next starts from it.
  void spinnerStep(std::int16_t& counter, SpinnerCycle cycle, int row, int column, bool endWithLine);
  // Many steps, with the screen and the counter they would leave, at the
  // cost of a few.
  void spinnerSteps(std::int16_t& counter, SpinnerCycle cycle, int row, int column, bool endWithLine,
                    std::uint64_t count);
  // The loaders' spinner, in column 13 of the row.
  void spinnerStep(std::int16_t& counter, int row, bool endWithLine) {
    spinnerStep(counter, loadingSpinner, row, 13, endWithLine);
  }
  // The loaders' steps; gives how many more steps, the next glyph's
  // included, can be taken at once and show what one at a time shows.
  std::uint64_t spinnerSteps(std::int16_t& counter, int row, bool endWithLine, std::uint64_t count) {
    spinnerSteps(counter, loadingSpinner, row, 13, endWithLine, count);
    return stepsToGlyph(counter, loadingSpinner);
  }
  // Steps from the counter to the next glyph, that one included.
  static std::uint64_t stepsToGlyph(std::int16_t counter, SpinnerCycle cycle);
  // The prompt, then any key, not echoed.
  void keyPause(std::string_view prompt);
  // The prompt, then any key, echoed with a line end.
  void keyPauseEchoed(std::string_view prompt);
  // The question, then one key, not echoed: false for "N" in either case.
  bool yesNo(std::string_view question);
  // The same, the key echoed with a line end.
  bool yesNoEchoed(std::string_view question);
  // One key: its digit 0 to 9, or 0 for every other key.
  int menuChoice();

 private:
  std::string editLine();

  Backend& backend_;
  Screen screen_;
  KeyWaitHook* keyWaitHook_ = nullptr;
};

}  // namespace qnbw
