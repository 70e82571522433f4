/*
 * Drives a Console over a HeadlessBackend: a test queues its keys, calls an operation, then checks
 * the cells, the cursor and the returned value. Every test gets its own screen and key queue from
 * the fixture, but the cases of a table share them, so those that check positions clear the screen
 * first. Reading more keys than were queued throws instead of waiting, so a wrong count of keys
 * cannot hang a test.
 */
#include "console/Console.h"

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "console/HeadlessBackend.h"
#include "support/HeadlessConsole.h"

namespace qnbw {
namespace {

// keys is declared before console because members are built in that order and console keeps a
// reference to it. row leaves out trailing blanks, so bars and their colours are checked cell by
// cell.
struct ConsoleTest : ::testing::Test {
  HeadlessBackend keys;
  Console console{keys};
  std::string row(int r) const { return testing::trimmedRow(console.screen(), r); }
};

// After 80 characters the cursor waits at column 81 of the same row, so the line end moves down
// one row, not two.
TEST_F(ConsoleTest, EightyCharacterLineLeavesNoEmptyRow) {
  console.writeLine(std::string(80, 'a'));
  console.writeLine("next");
  EXPECT_EQ(row(2), "next");
  EXPECT_EQ(console.cursorRow(), 3);
}

TEST_F(ConsoleTest, TextThatDoesNotFitStartsOnTheNextRow) {
  const std::string text(30, 'x');
  // Column 60 leaves 21 cells, too few for 30 characters, so the whole text moves and row 1 stays
  // empty.
  console.moveCursor(1, 60);
  console.write(text);
  EXPECT_EQ(row(2), text);
  EXPECT_EQ(row(1), "");

  // Column 51 leaves exactly 30 cells. The text stays on the row and the cursor rests at column 81
  // until something more is written.
  console.moveCursor(5, 51);
  console.write(text);
  EXPECT_EQ(console.screen().at(5, 80).ch, 'x');
  EXPECT_EQ(console.cursorRow(), 5);
  EXPECT_EQ(console.cursorColumn(), 81);
}

TEST_F(ConsoleTest, TabToAndBlanks) {
  struct Case {
    int from, target, row, column;
  };
  const Case cases[] = {
      {38, 39, 1, 39},  // one blank
      {39, 39, 1, 39},  // none
      {45, 39, 2, 39},  // a line end, then 38 blanks
      {10, 119, 1, 39},  // the target wraps modulo 80
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from);
    console.clearScreen();
    console.moveCursor(1, c.from);
    console.tabTo(c.target);
    EXPECT_EQ(console.cursorRow(), c.row);
    EXPECT_EQ(console.cursorColumn(), c.column);
  }
  console.moveCursor(3, 1);
  console.writeBlanks(-3);
  EXPECT_EQ(console.cursorColumn(), 1);
  // 85 mod 80 is 5, which takes the cursor from column 1 to column 6.
  console.writeBlanks(85);
  EXPECT_EQ(console.cursorColumn(), 6);
}

TEST_F(ConsoleTest, TitleBarCentredInItsColoursThenWhiteOnBlack) {
  // 53 blanks: 26 before the text, the odd one after it.
  console.titleBar("Quennelbrightwhistler Alert");
  EXPECT_EQ(console.screen().at(1, 26), (Cell{' ', 0, 3}));
  EXPECT_EQ(console.screen().at(1, 27), (Cell{'Q', 0, 3}));
  EXPECT_EQ(console.screen().at(1, 53), (Cell{'t', 0, 3}));
  EXPECT_EQ(console.screen().at(1, 80), (Cell{' ', 0, 3}));
  console.write("x");  // the full row leaves the cursor for the next one
  EXPECT_EQ(console.screen().at(2, 1), (Cell{'x', 7, 0}));

  console.clearScreen();
  // 34 characters in 79 columns leave 45 blanks, 22 before and 23 after, so the bar stops at
  // column 79 and column 80 keeps the ordinary colours.
  console.titleBar("Quennelbrightwhistler Data Display", 79);
  EXPECT_EQ(row(1), std::string(22, ' ') + "Quennelbrightwhistler Data Display");
  EXPECT_EQ(console.screen().at(1, 79), (Cell{' ', 0, 3}));
  EXPECT_EQ(console.screen().at(1, 80), (Cell{' ', 7, 0}));
  EXPECT_EQ(console.cursorColumn(), 80);
}

TEST_F(ConsoleTest, TextBarAndSubScreenBar) {
  console.textBar(" Quennelbrightwhistler ");
  EXPECT_EQ(console.screen().at(1, 23), (Cell{' ', 0, 3}));
  EXPECT_EQ(console.screen().at(1, 24), (Cell{' ', 7, 0}));
  EXPECT_EQ(console.cursorColumn(), 24);

  console.clearScreen();
  console.subScreenBar(" Left", "Right ");
  // The blank that ends "Right " is cut off by row, so the next check looks at column 80 itself.
  EXPECT_EQ(row(1), " Left" + std::string(69, ' ') + "Right");
  EXPECT_EQ(console.screen().at(1, 80), (Cell{' ', 0, 7}));
  EXPECT_EQ(console.cursorRow(), 2);
  EXPECT_EQ(console.cursorColumn(), 1);
  console.write("x");
  EXPECT_EQ(console.screen().at(2, 1), (Cell{'x', 7, 0}));
}

TEST_F(ConsoleTest, WorkingScreenLeavesTheCursorAtTheSpinner) {
  console.workingScreen();
  EXPECT_EQ(row(1), " Quennelbrightwhistler");
  EXPECT_EQ(console.screen().at(1, 23), (Cell{' ', 0, 3}));
  EXPECT_EQ(console.screen().at(1, 24), (Cell{' ', 7, 0}));
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "Working ...");
  // "Working ... " has 12 characters, which puts the cursor in column 13, where the loaders'
  // spinner draws.
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(console.cursorColumn(), 13);
}

TEST_F(ConsoleTest, SpinnerTurnsEvery79StepsInACycleOf316) {
  std::int16_t counter = 0;
  auto glyph = [&] { return console.screen().at(3, 13).ch; };
  console.spinnerStep(counter, 3, false);
  EXPECT_EQ(glyph(), '|');
  // The first step drew at counter 1; these 78 bring it to 79 without a new glyph, and the next
  // one reaches 80 and draws "/".
  for (int i = 0; i < 78; ++i) console.spinnerStep(counter, 3, false);
  EXPECT_EQ(glyph(), '|');
  console.spinnerStep(counter, 3, false);
  EXPECT_EQ(counter, 80);
  EXPECT_EQ(glyph(), '/');
  // 316 is 4 * 79, the last step of a turn, so the next step starts again at 1.
  counter = 316;
  console.spinnerStep(counter, 3, false);
  EXPECT_EQ(counter, 1);
  EXPECT_EQ(glyph(), '|');
}

TEST_F(ConsoleTest, SingleKeyChoicesAndQuestions) {
  // Only "7" is a digit; "x", Enter and Escape each give 0. The Up key is left for readKey, which
  // returns code 0.
  keys.type("7x\r\x1b");
  keys.press(Key::of(SpecialKey::Up));
  EXPECT_EQ(console.menuChoice(), 7);
  EXPECT_EQ(console.menuChoice(), 0);
  EXPECT_EQ(console.menuChoice(), 0);
  EXPECT_EQ(console.menuChoice(), 0);
  EXPECT_EQ(console.readKey(), std::string(1, '\0'));

  keys.type("nN\ry");
  EXPECT_FALSE(console.yesNo("Q? "));
  EXPECT_FALSE(console.yesNo("Q? "));
  EXPECT_TRUE(console.yesNo("Q? "));
  EXPECT_TRUE(console.yesNoEchoed("Q? "));
  // Three keys were read without an echo and leave no trace; only the last question shows its "y".
  EXPECT_EQ(row(1), "Q? Q? Q? Q? y");

  keys.type("ab");
  console.keyPause("P ");
  console.keyPauseEchoed("P ");
  EXPECT_EQ(row(2), "P P b");
  EXPECT_EQ(console.cursorRow(), 3);
}

TEST_F(ConsoleTest, EndOfKeyboardInputEndsTheProgram) {
  // Nothing is queued, so the first read throws. The exception is caught here by hand to look at
  // its status.
  try {
    console.readKey();
    FAIL() << "no key should be read";
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.status, 1);
  }
}

TEST_F(ConsoleTest, InputTextItems) {
  struct Case {
    std::string typed;
    std::string item;
  };
  // Quotes protect the comma and need not be closed. Without quotes, blanks at both ends are
  // dropped, as is the leading tab, and upper and lower case stay as typed.
  const Case cases[] = {
      {"  \"a,b\"  \r", "a,b"},
      {"abc   \r", "abc"},
      {"\"abc\r", "abc"},
      {"\r", ""},
      {"\tMixed Case\r", "Mixed Case"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    keys.type(c.typed);
    EXPECT_EQ(console.inputText("> "), c.item);
  }
}

TEST_F(ConsoleTest, InputTextRejectsCommasAndTextAfterAClosingQuote) {
  for (std::string bad : {"a,b\r", "\"abc\"x\r"}) {
    SCOPED_TRACE(bad);
    console.clearScreen();
    // The refused line and its replacement are queued together, because inputText does not return
    // between them.
    keys.type(bad + "ok\r");
    EXPECT_EQ(console.inputText("Name: "), "ok");
    // The refused line stands on row 1 and row 2 stays empty, so the message comes on row 3 and
    // the repeated prompt on row 4.
    EXPECT_EQ(row(3), "Redo from start");
    EXPECT_EQ(row(4), "Name: ok");
  }
}

TEST_F(ConsoleTest, InputTextPromptGetsNoQuestionMark) {
  keys.type("x\r");
  console.inputText("Enter name of Telix usage log: ");
  EXPECT_EQ(row(1), "Enter name of Telix usage log: x");
  EXPECT_EQ(console.cursorRow(), 2);
  EXPECT_EQ(console.cursorColumn(), 1);
}

TEST_F(ConsoleTest, EditingKeys) {
  struct Case {
    const char* name;
    std::vector<Key> keys;
    std::string item;
  };
  // Backspace (8), tab (9) and Escape (27) are queued as characters, while the cursor and editing
  // keys are queued as special keys.
  auto ch = [](char c) { return Key::character(static_cast<unsigned char>(c)); };
  auto sp = [](SpecialKey s) { return Key::of(s); };
  // Typing overwrites unless Insert was pressed. In "word left" the cursor goes back from the end
  // to "c", which X replaces, giving "ab Xd"; in "tab" seven blanks bring "b" to the ninth place.
  const Case cases[] = {
      {"backspace", {ch('a'), ch('b'), ch(8), ch('c')}, "ac"},
      {"overwrite after left", {ch('a'), ch('b'), sp(SpecialKey::Left), ch('x')}, "ax"},
      {"insert", {ch('a'), ch('b'), sp(SpecialKey::Home), sp(SpecialKey::Insert), ch('x')}, "xab"},
      {"cursor key ends insert",
       {ch('a'), ch('b'), sp(SpecialKey::Home), sp(SpecialKey::Insert), sp(SpecialKey::Right), ch('x')},
       "ax"},
      {"delete", {ch('a'), ch('b'), sp(SpecialKey::Home), sp(SpecialKey::Delete)}, "b"},
      {"end", {ch('a'), sp(SpecialKey::Home), sp(SpecialKey::End), ch('b')}, "ab"},
      {"escape clears", {ch('a'), ch('b'), ch(27), ch('c')}, "c"},
      {"ctrl end", {ch('a'), ch('b'), ch('c'), sp(SpecialKey::Left), sp(SpecialKey::Left), sp(SpecialKey::CtrlEnd)}, "a"},
      {"word left",
       {ch('a'), ch('b'), ch(' '), ch('c'), ch('d'), sp(SpecialKey::CtrlLeft), ch('X')},
       "ab Xd"},
      {"word right",
       {ch('a'), ch('b'), ch(' '), ch('c'), sp(SpecialKey::Home), sp(SpecialKey::CtrlRight), ch('X')},
       "ab X"},
      {"tab", {ch('a'), ch(9), ch('b')}, "a       b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    for (Key k : c.keys) keys.press(k);
    keys.type("\r");
    EXPECT_EQ(console.inputText(""), c.item);
  }
}

TEST_F(ConsoleTest, LineLimitBeepsAndKeepsWhatWasTyped) {
  // The 256th character is refused with the one beep, and Enter still takes the 255 before it.
  keys.type(std::string(256, 'a') + "\r");
  EXPECT_EQ(console.inputText(""), std::string(255, 'a'));
  EXPECT_EQ(keys.beeps(), 1);
  EXPECT_EQ(console.cursorRow(), 5);  // 255 characters fill four rows
}

TEST_F(ConsoleTest, TypedLineErasesWhatWasRemoved) {
  keys.type("abcdef\b\b\b\r");
  EXPECT_EQ(console.inputText("> "), "abc");
  // Checks the screen as well as the result: the cells of "def" must be blank again.
  EXPECT_EQ(row(1), "> abc");
}

TEST_F(ConsoleTest, InputNumber) {
  // The third call uses up three lines: "12x" and "1,2" are refused before -2.5 is taken. Each
  // refusal takes three rows, for the line, an empty row and the message, which puts the messages
  // on rows 5 and 8.
  keys.type("\r  42  \r12x\r1,2\r-2.5\r");
  EXPECT_EQ(console.inputNumber("N: "), 0.0f);
  EXPECT_EQ(console.inputNumber("N: "), 42.0f);
  EXPECT_EQ(console.inputNumber("N: "), -2.5f);
  EXPECT_EQ(row(3), "N: 12x");
  EXPECT_EQ(row(5), "Redo from start");
  EXPECT_EQ(row(8), "Redo from start");
}

}  // namespace
}  // namespace qnbw
