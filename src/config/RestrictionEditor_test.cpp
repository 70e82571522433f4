/*
 * Drives the editor with typed keys and then checks the screen, the stored list and the pending
 * flag. Each run starts from a list put into fresh settings. A run that uses up its keys is cut
 * off at the prompt or pause it had reached, which leaves that screen in place to be read. A run
 * that ends by an empty answer shows instead that the editor returns, and what it left in the
 * settings.
 */
#include "config/RestrictionEditor.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "support/ProgramRun.h"

namespace qnbw {
namespace {

using List = std::vector<std::string>;

// Gives -A, -B and so on, all different, so a test can tell which slot was deleted or replaced;
// ten of them run to -J.
List lettered(int count) {
  List list;
  for (int i = 0; i < count; ++i) list.push_back(std::string("-") + static_cast<char>('A' + i));
  return list;
}

// A row of the list: restriction i from column 6, and what follows from column 22.
std::string listRow(int i, const std::string& rule, const std::string& right) {
  std::string row = "     " + std::to_string(i) + ". " + rule;
  // Padding to 21 characters makes the right part begin at column 22. For "-QWK" in slot 1 the
  // text is 12 characters long, so 9 blanks are added.
  row.resize(21, ' ');
  return row + right;
}

class RestrictionEditorTest : public testing::ProgramTest {
 protected:
  // Fresh settings keep slots from an earlier case out of the next one. The list may hold at most
  // ten entries, the number at which the editor offers no empty slot.
  void startWith(const List& list) {
    settings = Settings{};
    for (std::size_t i = 0; i < list.size(); ++i) settings.restrictions[i] = list[i];
    settings.restrictionCount = static_cast<std::int16_t>(list.size());
    pending = false;
  }
  // Edits with the keys; false when the keys ran out before the editor returned.
  bool edit(const std::string& typed) {
    keys.type(typed);
    try {
      editRestrictions(console, settings, pending);
    } catch (const EndProgram&) {
      return false;
    }
    return true;
  }
  // Takes only the slots within the count; what lies beyond it is not compared.
  List list() const {
    return List(settings.restrictions.begin(), settings.restrictions.begin() + settings.restrictionCount);
  }

  Settings settings;
  bool pending = false;
};

TEST_F(RestrictionEditorTest, TheScreenWithNoRestrictions) {
  startWith({});
  EXPECT_FALSE(edit(""));
  EXPECT_EQ(console.screen().rowText(1),
            " Quennelbrightwhistler                         View/Edit Extension Restrictions ");
  // The expected cell borrows its character from the actual one, so only the colours are judged:
  // the bar must be 0 on 7 over the full 80 columns, including its blanks.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c), (Cell{cell(1, c).ch, 0, 7})) << c;
  EXPECT_EQ(cell(2, 1), (Cell{' ', 7, 0}));
  const std::pair<int, std::string> rows[] = {
      {2, ""},
      {3, "You can set extension restrictions in case there are any certain"},
      {4, "file extensions you don't want Quennelbrightwhistler to register."},
      {5, "For instance, you can stop filenames with the .QWK extension from"},
      {6, "being recorded by entering -QWK as a restriction, or you can ask"},
      {7, "QNBW to record only filenames with the .ZIP and .ARC extensions"},
      {8, "by entering +ZIP and +ARC as restrictions.  You may specify up to"},
      {9, "10 restrictions.  However, if you designate any + restrictions,"},
      {10, "you'll lose the need and option for any - restrictions."},
      {11, ""},
      {12, "There are currently no extension restrictions."},
      {13, ""},
      {14, "Input restriction #1, or hit <Enter> to exit:"},
  };
  for (const auto& [r, text] : rows) EXPECT_EQ(row(r), text) << r;
  EXPECT_EQ(console.cursorRow(), 14);
  // The prompt is 46 characters with its final blank, so the cursor waits at column 47. The row
  // text above is compared without that blank.
  EXPECT_EQ(console.cursorColumn(), 47);

  // Enter leaves with the list still empty.
  EXPECT_TRUE(edit("\r"));
  EXPECT_EQ(settings.restrictionCount, 0);
  EXPECT_FALSE(pending);
}

// The heading is on row 12 and the list starts on row 13, followed by a blank row and the prompt.
// One restriction shares its row with the empty slot, so the prompt is on row 15; two need a
// second row for it, giving row 16; ten fill rows 13 to 17, giving row 19.
TEST_F(RestrictionEditorTest, TheListInTwoColumns) {
  struct Case {
    const char* name;
    List start;
    std::vector<std::pair<int, std::string>> rows;  // from row 12
  };
  const Case cases[] = {
      {"one",
       {"-QWK"},
       {{12, "Your current extension restriction(s):"},
        {13, listRow(1, "-QWK", "2. <empty>")},
        {14, ""},
        {15, "Input number to edit, or hit <Enter> to exit:"}}},
      {"two: the empty slot on a row of its own",
       {"+ZIP", "+ARC"},
       {{13, listRow(1, "+ZIP", "2. +ARC")},
        {14, "     3. <empty>"},
        {15, ""},
        {16, "Input number to edit, or hit <Enter> to exit:"}}},
      {"three",
       {"-A", "-B", "-C"},
       {{13, listRow(1, "-A", "2. -B")}, {14, listRow(3, "-C", "4. <empty>")}, {15, ""}}},
      {"ten: five rows of pairs and no empty slot",
       lettered(10),
       {{13, listRow(1, "-A", "2. -B")},
        {16, listRow(7, "-G", "8. -H")},
        {17, listRow(9, "-I", "10. -J")},
        {18, ""},
        {19, "Input number to edit, or hit <Enter> to exit:"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.start);
    // With no keys typed, the run stops at the first prompt, just after the list is drawn.
    EXPECT_FALSE(edit(""));
    for (const auto& [r, text] : c.rows) EXPECT_EQ(row(r), text) << r;
  }
}

TEST_F(RestrictionEditorTest, AFirstRestrictionIsStoredInUpperCaseAndListed) {
  startWith({});
  // The single answer is stored, the loop draws the list, and the keys run out at its prompt. That
  // is why the new entry can be read from row 13.
  EXPECT_FALSE(edit("-qwk\r"));
  EXPECT_EQ(list(), List{"-QWK"});
  EXPECT_TRUE(pending);
  EXPECT_EQ(row(13), listRow(1, "-QWK", "2. <empty>"));
  // Checks the two column positions directly, without relying on the padding in listRow.
  EXPECT_EQ(cell(13, 6).ch, '1');
  EXPECT_EQ(cell(13, 22).ch, '2');
}

TEST_F(RestrictionEditorTest, EditsThroughTheKeys) {
  struct Case {
    const char* name;
    List start;
    const char* keys;  // the editor must be left at the end
    List result;
    bool pending;
  };
  List tenWithX = lettered(10);
  tenWithX[9] = "-X";
  // Most keys read as slot, Enter, value, Enter, and a last Enter to leave. "3\r+zip\r\r" on two
  // minus entries picks the empty slot, and the plus replaces the whole list. A refused value
  // needs one more key for its pause, such as the k after +ZIPX, while a refused slot number
  // returns to the prompt without a pause.
  const Case cases[] = {
      {"no sign, then Enter", {}, "QWK\rx\r", {}, false},
      {"minus list, plus in the empty slot", {"-QWK", "-GIF"}, "3\r+zip\r\r", {"+ZIP"}, true},
      {"plus list, minus in the empty slot", {"+ZIP", "+ARC"}, "3\r-QWK\r\r", {"+ZIP", "+ARC"}, false},
      {"plus list, plus over the second", {"+ZIP", "+ARC"}, "2\r+LZH\r\r", {"+ZIP", "+LZH"}, true},
      {"plus list, plus added", {"+ZIP", "+ARC"}, "3\r+LZH\r\r", {"+ZIP", "+ARC", "+LZH"}, true},
      {"single plus, minus over it", {"+ZIP"}, "1\r-QWK\r\r", {"-QWK"}, true},
      {"ten, the tenth deleted", lettered(10), "10\r\r\r", lettered(9), true},
      {"ten, the tenth replaced", lettered(10), "10\r-X\r\r", tenWithX, true},
      {"the first of three deleted", {"-A", "-B", "-C"}, "1\r\r\r", {"-B", "-C"}, true},
      {"nine, the empty tenth deleted", lettered(9), "10\r\r\r", lettered(9), true},
      {"the empty slot deleted", {"-A", "-B"}, "3\r\r\r", {"-A", "-B"}, false},
      {"0, 11 and a letter are no slot", {"-A", "-B"}, "0\r11\rx\r-1\r\r", {"-A", "-B"}, false},
      {"2.5 is slot 2", {"-A", "-B"}, "2.5\r-x\r\r", {"-A", "-X"}, true},
      {"1.5 is slot 2 too", {"-A", "-B"}, "1.5\r-x\r\r", {"-A", "-X"}, true},
      {"2.6 is beyond the next slot", {"-A"}, "2.6\r\r", {"-A"}, false},
      {"a number beyond any range is no slot", {"-A"}, "1E400\r\r", {"-A"}, false},
      {"too long in the list", {"-A"}, "2\r+ZIPX\rk\r", {"-A"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startWith(c.start);
    EXPECT_TRUE(edit(c.keys));
    // Together with the return above, this shows that the editor asked exactly as often as the
    // case expects; a lost prompt would leave keys over.
    EXPECT_FALSE(keys.keysLeft());
    EXPECT_EQ(list(), c.result);
    // Checked apart from the list because the two can differ: deleting the empty tenth slot of
    // nine leaves the list the same but is expected to count as a change.
    EXPECT_EQ(pending, c.pending);
  }
}

// With two restrictions the next slot is 3, so 2.5 is accepted, and the question shows the number
// before rounding. Its parts are 33, 3, 2 and 29 characters long, 67 in all, which puts the cursor
// at column 68.
TEST_F(RestrictionEditorTest, TheQuestionForTheChosenSlot) {
  startWith({"-A", "-B"});
  EXPECT_FALSE(edit("2.5\r"));
  EXPECT_EQ(row(16), "Input number to edit, or hit <Enter> to exit: 2.5");
  EXPECT_EQ(row(17), "");
  EXPECT_EQ(row(18), "Input new value for restriction #2.5, or hit <Enter> to delete it:");
  EXPECT_EQ(console.cursorColumn(), 68);
}

TEST_F(RestrictionEditorTest, RefusedValuesAndTheirMessages) {
  struct Case {
    const char* value;
    std::string first;   // after an empty list
    std::string inList;  // after choosing slot 1 of a list
  };
  const std::string noSign = "Your restrictions must begin with either a plus sign or a minus sign.";
  const Case cases[] = {
      {"QWK", noSign, noSign},
      {"+", "That restriction is illegal.  Hit any key to continue:",
       "That restriction is illegal.  Hit any key to try again:"},
      {"+ZIPX", "That restriction is illegal.  Hit any key to continue:",
       "That restriction is illegal.  Hit any key to try again:"},
      {"+Z.P", "That restriction is illegal.  Hit any key to continue:",
       "That restriction is illegal.  Hit any key to try again:"},
      {"+Z P", "That restriction is illegal.  Hit any key to continue:",
       "That restriction is illegal.  Hit any key to try again:"},
      {"+Z\\P", "That restriction is illegal.  Hit any key to continue:",
       "That restriction is illegal.  Hit any key to try again:"},
      {"+Z*P", "That restriction is illegal.  Hit any key to continue:",
       "That restriction is illegal.  Hit any key to try again:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    startWith({});
    // The keys end while the message waits for one, so it is still on screen; a further key would
    // let the loop clear it.
    EXPECT_FALSE(edit(std::string(c.value) + "\r"));
    EXPECT_EQ(row(15), "");
    EXPECT_EQ(row(16), c.first);
    // The missing sign has a message line of its own with the pause prompt below it, whereas the
    // other refusals are themselves the pause prompt.
    if (c.first == noSign) {
      EXPECT_EQ(row(17), "Hit any key to continue:");
    }
    EXPECT_EQ(settings.restrictionCount, 0);

    startWith({"-A"});
    // Slot 1 is chosen first, so the value question is on row 17 and the message on row 19, after
    // a blank row. The list must still hold -A, as a refused value does not overwrite the slot.
    EXPECT_FALSE(edit(std::string("1\r") + c.value + "\r"));
    EXPECT_EQ(row(18), "");
    EXPECT_EQ(row(19), c.inList);
    if (c.inList == noSign) {
      EXPECT_EQ(row(20), "Hit any key to continue:");
    }
    EXPECT_EQ(list(), List{"-A"});
    EXPECT_FALSE(pending);
  }
}

}  // namespace
}  // namespace qnbw
