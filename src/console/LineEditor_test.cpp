/*
 * Replays key sequences through applyKey() and compares what they leave: the text, the cursor, the
 * mode and the result of the last key. A sequence is a braced list of strings and special keys,
 * which Step turns into keys. check() applies them in order to one line that starts empty, so a
 * key works on the state the keys before it left. Results of earlier keys are overwritten, so a
 * case about a key's result must put that key last.
 */
#include "console/LineEditor.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

// One step of a key sequence: typed characters or one special key.
struct Step {
  // Needed beside the std::string constructor: a literal in a braced list would otherwise take two
  // user-defined conversions, to std::string and then to Step, and C++ applies only one
  // implicitly.
  Step(const char* typed) : Step(std::string(typed)) {}
  Step(const std::string& typed) {
    // The cast keeps codes from 128 up positive where char is signed: "\x82" has to arrive as 130.
    for (char c : typed) keys.push_back(Key::character(static_cast<unsigned char>(c)));
  }
  Step(SpecialKey special) : keys{Key::of(special)} {}
  std::vector<Key> keys;
};

// The tables fill the fields by position, so their order matters. From text on they are the state
// expected after the last key.
struct Case {
  const char* name;
  std::vector<Step> steps;
  std::string text;
  std::size_t cursor;
  bool inserting;
  EditResult last;  // what the last key did
};

void check(const Case& c) {
  // All cases fail on the same lines below, so the trace is what tells which one it was.
  SCOPED_TRACE(c.name);
  LineEdit edit;
  EditResult result = EditResult::Nothing;
  for (const Step& step : c.steps)
    for (Key key : step.keys) result = applyKey(edit, key);
  // Expectations, not assertions: a wrong text does not hide a wrong cursor or mode.
  EXPECT_EQ(edit.text, c.text);
  EXPECT_EQ(edit.cursor, c.cursor);
  EXPECT_EQ(edit.inserting, c.inserting);
  EXPECT_EQ(result, c.last);
}

using enum SpecialKey;
constexpr auto redraw = EditResult::Redraw;
constexpr auto nothing = EditResult::Nothing;
constexpr auto refused = EditResult::Refused;

// Backspace at the start and Delete at the end remove nothing and still report Redraw. Ctrl+End
// and Escape leave the mode alone; in their cases Insert comes after Left, because Left would end
// inserting again.
TEST(LineEditor, DeletingKeys) {
  const Case cases[] = {
      {"backspace", {"abc\b"}, "ab", 2, false, redraw},
      {"backspace in the middle", {"abc", Left, "\b"}, "ac", 1, false, redraw},
      {"backspace at the start", {"ab", Home, "\b"}, "ab", 0, false, redraw},
      {"delete at the cursor", {"abc", Home, Delete}, "bc", 0, false, redraw},
      {"delete at the end", {"abc", Delete}, "abc", 3, false, redraw},
      {"ctrl end from the middle", {"abcd", Left, Left, CtrlEnd}, "ab", 2, false, redraw},
      {"ctrl end from the start", {"abcd", Home, CtrlEnd}, "", 0, false, redraw},
      {"ctrl end keeps inserting", {"abcd", Left, Insert, CtrlEnd}, "abc", 3, true, redraw},
      {"escape clears", {"abc", Left, "\x1b"}, "", 0, false, redraw},
      {"escape keeps inserting", {"abc", Left, Insert, "\x1b", "xy"}, "xy", 2, true, redraw},
  };
  for (const Case& c : cases) check(c);
}

// Word left skips blanks, then the word before them: in "ab  cd  " it goes from 8 over two blanks
// to 6 and over "cd" to 4. Word right skips the rest of the word, then the blanks: from 0 or from
// the blank at 2 it reaches 4 in "ab  cd". With no further word it stops at the end of the text.
TEST(LineEditor, CursorKeys) {
  const Case cases[] = {
      {"left", {"abc", Left}, "abc", 2, false, redraw},
      {"left at the start", {"a", Left, Left}, "a", 0, false, redraw},
      {"right", {"abc", Home, Right}, "abc", 1, false, redraw},
      {"right at the end", {"abc", Right}, "abc", 3, false, redraw},
      {"home and end", {"abc", Home, End}, "abc", 3, false, redraw},
      {"word left from the end", {"ab  cd", CtrlLeft}, "ab  cd", 4, false, redraw},
      {"word left over blanks", {"ab  cd  ", CtrlLeft}, "ab  cd  ", 4, false, redraw},
      {"word left from inside a word", {"ab cdef", Left, Left, CtrlLeft}, "ab cdef", 3, false, redraw},
      {"word left twice", {"ab cd", CtrlLeft, CtrlLeft}, "ab cd", 0, false, redraw},
      {"word left at the start", {"ab", Home, CtrlLeft}, "ab", 0, false, redraw},
      {"word right", {"ab  cd", Home, CtrlRight}, "ab  cd", 4, false, redraw},
      {"word right from a blank", {"ab  cd", Home, Right, Right, CtrlRight}, "ab  cd", 4, false, redraw},
      {"word right from the last word", {"ab cd", Home, CtrlRight, CtrlRight}, "ab cd", 5, false, redraw},
      {"word right at the end", {"ab", CtrlRight}, "ab", 2, false, redraw},
      {"cursor keys end inserting", {"ab", Insert, Home}, "ab", 0, false, redraw},
      {"so do word moves", {"ab", Insert, CtrlLeft}, "ab", 0, false, redraw},
      {"even where the cursor stays", {"ab", Insert, Right}, "ab", 2, false, redraw},
  };
  for (const Case& c : cases) check(c);
}

// A tab types blanks up to the next multiple of 8 in the current mode. From cursor 1, seven blanks
// replace "bcdefgh" when overwriting, which leaves "ij" in place, and push "bcd" to the right when
// inserting.
TEST(LineEditor, TypingOverwritesOrInserts) {
  // In the case with the other special keys only the last one has its result checked; the ones
  // before it show only in the unchanged text and cursor. Enter does not split or cut the line,
  // even with the cursor inside it.
  const Case cases[] = {
      {"typed at the end", {"abc"}, "abc", 3, false, redraw},
      {"overwrites at the start", {"abc", Home, "x"}, "xbc", 1, false, redraw},
      {"overwrites past the end", {"abc", Left, "xyz"}, "abxyz", 5, false, redraw},
      {"insert", {"abc", Home, Insert, "xy"}, "xyabc", 2, true, redraw},
      {"insert is a switch", {"abc", Home, Insert, Insert, "x"}, "xbc", 1, false, redraw},
      {"insert draws nothing", {"abc", Insert}, "abc", 3, true, nothing},
      {"tab to the next multiple of 8", {"abc\t"}, "abc     ", 8, false, redraw},
      {"tab from a multiple of 8", {"\t\t"}, std::string(16, ' '), 16, false, redraw},
      {"tab overwrites", {"abcdefghij", Home, Right, "\t"}, "a       ij", 8, false, redraw},
      {"tab inserts", {"abcd", Home, Right, Insert, "\t"}, "a       bcd", 8, true, redraw},
      {"code page 437 characters are text", {"\x82t\xe1\xff\x7f"}, "\x82t\xe1\xff\x7f", 5, false, redraw},
      {"other control characters mean nothing", {"ab\x01\x1a\n"}, "ab", 2, false, nothing},
      {"other special keys mean nothing", {"ab", Left, Up, Down, PageUp, PageDown, CtrlHome, Other},
       "ab", 1, false, nothing},
      {"enter ends the line as it is", {"abc", Left, "\r"}, "abc", 2, false, EditResult::Entered},
  };
  for (const Case& c : cases) check(c);
}

// The limit is on the length the line would have, not on where the cursor is: a full line can
// still be overwritten, and after a Backspace it takes one more character.
TEST(LineEditor, TheLineHoldsAtMost255Characters) {
  const std::string full(255, 'a');
  const std::string almost(254, 'a');
  // The tab cases turn on the target column. From 250 the next multiple of 8 is 256, past 255, so
  // not even the five blanks that would fit are added. Seven Lefts from 255 give 248, itself a
  // multiple of 8, so the target is again 256. Eight give 247, and a single blank replaces the
  // character there.
  const Case cases[] = {
      {"the 256th character", {full, "b"}, full, 255, false, refused},
      {"typing on after a refusal", {full, "b", "\b", "c"}, almost + "c", 255, false, redraw},
      {"overwriting a full line", {full, Home, "bb"}, "bb" + full.substr(2), 2, false, redraw},
      {"inserting into a full line", {full, Home, Insert, "b"}, full, 0, true, refused},
      {"inserting into a line one short", {almost, Home, Insert, "b"}, "b" + almost, 1, true, redraw},
      {"a tab that would pass the limit is refused whole", {std::string(250, 'a'), "\t"},
       std::string(250, 'a'), 250, false, refused},
      {"a tab that overwrites past the end", {full, Left, Left, Left, Left, Left, Left, Left, "\t"},
       full, 248, false, refused},
      {"a tab that stays within the line", {full, Left, Left, Left, Left, Left, Left, Left, Left, "\t"},
       full.substr(0, 247) + " " + full.substr(248), 248, false, redraw},
  };
  for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace qnbw
