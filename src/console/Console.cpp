#include "console/Console.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

#include "base/Errors.h"
#include "console/LineEditor.h"
#include "console/LineView.h"
#include "text/NumberText.h"

namespace qnbw {

namespace {

// The remainder of a negative number is negative in C++, hence the correction: column 119 gives 38
// and so 39, column 0 gives -1, then 79 and so 80.
int wrapColumn(int column) {
  int zeroBased = (column - 1) % screenColumns;
  if (zeroBased < 0) zeroBased += screenColumns;
  return zeroBased + 1;
}

}  // namespace

void Console::write(std::string_view text) {
  if (text.empty()) return;
  // Counts the cursor's own cell: 30 at column 51, so 30 characters still fit. After a full row
  // the cursor is at column 81 and nothing is left.
  int left = screenColumns + 1 - screen_.cursorColumn();
  if (static_cast<long>(text.size()) > left && screen_.cursorColumn() != 1) screen_.lineEnd();
  for (char c : text) screen_.put(static_cast<unsigned char>(c));
}

void Console::writeLine(std::string_view text) {
  write(text);
  screen_.lineEnd();
}

void Console::writeBlanks(int n) {
  if (n <= 0) return;
  // Put one by one rather than through write, which could move the whole run to the next row. 85
  // gives 5 blanks, 80 gives none.
  for (int i = 0; i < n % screenColumns; ++i) screen_.put(' ');
}

void Console::tabTo(int column) {
  int target = wrapColumn(column);
  if (screen_.cursorColumn() > target) screen_.lineEnd();
  while (screen_.cursorColumn() < target) screen_.put(' ');
}

void Console::writeNumber(float value) { write(printedNumber(value)); }
void Console::writeNumber(double value) { write(printedNumber(value)); }
void Console::writeNumber(std::int16_t value) { write(printedNumber(value)); }

Key Console::readRawKey() {
  if (keyWaitHook_ == nullptr) return backend_.nextKey(screen_);
  // The one place where the directory's lock is let go and taken again: no
  // lock is held while a key is awaited, so an open session never holds up
  // another run, and the lock is held again before the key is acted on. A
  // key read that ends the run leaves it let go: nothing more is written;
  // where a rule answers in the key's place, goOnWithoutKey takes it again.
  keyWaitHook_->keyWaitBegins();
  const Key key = backend_.nextKey(screen_);
  keyWaitHook_->keyWaitEnded();
  return key;
}

std::string Console::readKey() {
  Key key = readRawKey();
  // The result has exactly one character even for a special key, so callers may look at key[0]
  // without a check for empty.
  return std::string(1, key.isSpecial() ? '\0' : static_cast<char>(key.ch));
}

// Keys go to the line's editing until Enter; the view shows each change.
std::string Console::editLine() {
  LineEdit edit;
  LineView view(screen_);
  view.draw(edit);
  for (;;) {
    switch (applyKey(edit, readRawKey())) {
      case EditResult::Nothing:
        break;
      case EditResult::Refused:
        beep();
        view.draw(edit);
        break;
      case EditResult::Redraw:
        view.draw(edit);
        break;
      case EditResult::Entered:
        view.finish(edit);
        return edit.text;
    }
  }
}

namespace {

// The line as one text item; nothing when it must be typed again.
std::optional<std::string> textItem(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
  if (i < line.size() && line[i] == '"') {
    std::size_t close = line.find('"', i + 1);
    // A quote that is never closed takes the rest of the line, commas and trailing blanks
    // included.
    if (close == std::string_view::npos) return std::string(line.substr(i + 1));
    for (std::size_t j = close + 1; j < line.size(); ++j)
      if (line[j] != ' ') return std::nullopt;
    return std::string(line.substr(i + 1, close - i - 1));
  }
  std::string_view rest = line.substr(i);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  return std::string(rest);
}

// The field ends at the first blank or comma and only blanks may follow, so "1,2" and "1 2" are
// both refused. An empty or blank line gives 0.
std::optional<float> numberItem(std::string_view line) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  std::size_t end = i;
  while (end < line.size() && line[end] != ' ' && line[end] != ',') ++end;
  std::string_view field = line.substr(i, end - i);
  for (std::size_t j = end; j < line.size(); ++j)
    if (line[j] != ' ') return std::nullopt;
  if (field.empty()) return 0.0f;
  std::size_t consumed = 0;
  double value = textToNumber(field, &consumed);
  // "12x" fails because part of the field is left over. The range is tested before the cast, since
  // converting a double too large for a float is undefined.
  if (consumed != field.size() || std::fabs(value) > FLT_MAX) return std::nullopt;
  return static_cast<float>(value);
}

}  // namespace

std::string Console::inputText(std::string_view prompt) {
  for (;;) {
    write(prompt);
    if (auto item = textItem(editLine())) return *item;
    // Enter has already taken the cursor to the next row, so this leaves one empty row above the
    // message.
    screen_.lineEnd();
    writeLine("Redo from start");
  }
}

float Console::inputNumber(std::string_view prompt) {
  for (;;) {
    write(prompt);
    std::optional<float> value;
    try {
      value = numberItem(editLine());
    } catch (const ProgramError&) {
      value.reset();  // a number beyond any range is typed again, like any other bad line
    }
    if (value) return *value;
    screen_.lineEnd();
    writeLine("Redo from start");
  }
}

void Console::titleBar(std::string_view text, int width) {
  // Negative when the text is longer than the width; writeBlanks then writes nothing on either
  // side.
  const int blanks = width - static_cast<int>(text.size());
  setColor(0, 3);
  writeBlanks(blanks / 2);
  write(text);
  writeBlanks(blanks - blanks / 2);
  setColor(7, 0);
}

void Console::textBar(std::string_view text) {
  setColor(0, 3);
  write(text);
  setColor(7, 0);
}

void Console::subScreenBar(std::string_view left, std::string_view right) {
  const int blanks = std::max(0, screenColumns - static_cast<int>(left.size() + right.size()));
  setColor(0, 7);
  // Written as one text, so that from column 1 it fills the row exactly: 5 and 6 characters get 69
  // blanks between them.
  write(std::string(left) + std::string(static_cast<std::size_t>(blanks), ' ') + std::string(right));
  lineEnd();
  setColor(7, 0);
}

void Console::workingScreen() {
  textBar(" Quennelbrightwhistler ");
  lineEnd();
  lineEnd();
  write("Working ... ");
}

void Console::spinnerStep(std::int16_t& counter, SpinnerCycle cycle, int row, int column, bool endWithLine) {
  ++counter;
  // A count left by a spinner of a longer turn comes back to 1 here.
  if (counter > 4 * cycle.every) counter = 1;
  moveCursor(row, column);
  // With every = 79, counter 80 gives 79, a multiple of 79, and so glyph 1, "/". The wrap above
  // keeps the glyph index at 3 or less.
  const int intoTurn = counter - 1;
  if (intoTurn % cycle.every != 0) return;
  static constexpr unsigned char glyphs[] = {'|', '/', '-', '\\'};
  screen_.put(glyphs[intoTurn / cycle.every]);
  if (endWithLine) lineEnd();
  progress();
}

void Console::spinnerSteps(std::int16_t& counter, SpinnerCycle cycle, int row, int column, bool endWithLine,
                           std::uint64_t count) {
  if (count == 0) return;
  // The first step brings a count left by a longer turn into this one.
  spinnerStep(counter, cycle, row, column, endWithLine);
  if (--count == 0) return;
  // Only the last glyph of the steps shows, and where the last step leaves
  // the cursor.
  const auto every = static_cast<std::uint64_t>(cycle.every);
  const auto countAfter = [&](std::uint64_t steps) {
    return static_cast<std::int16_t>((static_cast<std::uint64_t>(counter) - 1 + steps) % (4 * every) + 1);
  };
  const std::uint64_t firstGlyph = stepsToGlyph(counter, cycle);
  std::uint64_t rest = count;
  if (firstGlyph <= count) {
    const std::uint64_t lastGlyph = firstGlyph + (count - firstGlyph) / every * every;
    counter = static_cast<std::int16_t>(countAfter(lastGlyph) - 1);
    spinnerStep(counter, cycle, row, column, endWithLine);
    rest = count - lastGlyph;
  }
  if (rest > 0) {
    counter = countAfter(rest);
    moveCursor(row, column);
  }
}

std::uint64_t Console::stepsToGlyph(std::int16_t counter, SpinnerCycle cycle) {
  // Out of the turn the next step may start one: the safe answer is one.
  if (counter < 1 || counter >= 4 * cycle.every) return 1;
  const int after = (cycle.every - (counter - 1) % cycle.every) % cycle.every;
  return static_cast<std::uint64_t>(after == 0 ? cycle.every : after);
}

void Console::keyPause(std::string_view prompt) {
  write(prompt);
  readKey();
}

void Console::keyPauseEchoed(std::string_view prompt) {
  write(prompt);
  writeLine(readKey());
}

namespace {

// Any other key is a yes, including Enter and the special keys, which read as code 0.
bool isNo(std::string_view key) { return key == "N" || key == "n"; }

}  // namespace

bool Console::yesNo(std::string_view question) {
  write(question);
  return !isNo(readKey());
}

bool Console::yesNoEchoed(std::string_view question) {
  write(question);
  const std::string key = readKey();
  writeLine(key);
  return !isNo(key);
}

int Console::menuChoice() {
  std::string key = readKey();
  return key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
}

}  // namespace qnbw
