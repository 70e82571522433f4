/*
 * Runs the program on settings and data files written by each test, feeds it typed keys, and
 * checks the screen left when the keys run out. The helpers build those files and the expected
 * title and prompt rows, so a test states only what it varies. A key string starts with the menu
 * choice 2; with the extension list enabled a second key picks the list, 1 for alphabetical and 2
 * for extension. The last test uses a console of its own to see the screen while a list is still
 * loading.
 */
#include "view/ListDisplay.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/ProgramRun.h"

namespace qnbw {
namespace {

using Names = std::vector<std::string>;

// The order of the lines matters: the record maximum is the second, the display format the third
// and the extension list switch the fourth. The other lines stay the same in all tests.
std::string settingsWith(const std::string& extensions, int displayFormat = 0, const std::string& maxRecords = "700") {
  return "TELIX.USE\r\n\r\n " + maxRecords + " \r\n " + std::to_string(displayFormat) + " \r\n" + extensions +
         "\r\nNO\r\nno\r\n 3 \r\n";
}

// Four header lines come before the names: title, date as yymmdd, time as hhmmss, and the count.
// The count written here always agrees with the names; tests that need a wrong one write the file
// by hand.
std::string dataFile(const Names& names, const std::string& date = "920415", const std::string& time = "143015") {
  std::string text = "Quennelbrightwhistler v2.5\r\n " + date + " \r\n " + time + " \r\n " +
                     std::to_string(names.size()) + " \r\n";
  for (const std::string& name : names) text += name + "\r\n";
  return text;
}

// F01.ZIP, F02.ZIP, ...
Names numberedNames(int count, const std::string& prefix = "F") {
  Names names;
  // Only numbers below 10 get a zero, so 9 gives F09.ZIP and 100 gives F100.ZIP.
  for (int i = 1; i <= count; ++i) names.push_back(prefix + (i < 10 ? "0" : "") + std::to_string(i) + ".ZIP");
  return names;
}

// What the default date 920415 and time 143015 of dataFile come out as, 40 characters long.
const std::string lastEntry = "Date of Last Entry: 4-15-92 at 2:30 p.m.";

// Row 24 as the prompts leave it: the prompt from column 1 and the date of
// the last entry ending in column 80.
// (As row() shows it: without trailing blanks.)
std::string promptRow(const std::string& prompt, const std::string& last = lastEntry) {
  // "Hit any key: " has 13 characters and the usual date text 40, so 27 blanks go between. With an
  // empty date text the trimming also takes the prompt's own last blank.
  return testing::trimmed(prompt + std::string(80 - prompt.size() - last.size(), ' ') + last);
}

class ListDisplayTest : public testing::ProgramTest {
 protected:
  std::string titleRow(const std::string& countText) const {
    // The fixed part is 26 wide and the closing blank one, so blanks and count text share 53
    // columns to fill all 80.
    return " Quennelbrightwhistler 2.5" + std::string(53 - countText.size(), ' ') + countText + " ";
  }
  // The text at a row and column, for the width given.
  std::string textAt(int r, int c, int width) const { return console.screen().rowText(r).substr(c - 1, width); }
};

// A list with no names skips the page loop, since the first page returns 0 and the count is 0. The
// end prompt then depends on whether the extension list can follow.
TEST_F(ListDisplayTest, EmptyListsGoStraightToTheirEndPrompt) {
  struct Case {
    const char* name;
    std::string extensions;
    std::string keys;  // menu choice and list question
    std::string title;
    std::string prompt;
  };
  const Case cases[] = {
      {"alphabetical, extension list kept", "ENABLED", "21", "0 Records Sorted Alphabetically",
       "(E)xtension List or <Space>: "},
      {"alphabetical, no extension list", "DISABLED", "2", "0 Records Sorted Alphabetically", "Hit any key: "},
      {"extension list", "ENABLED", "22", "0 Records Sorted by Extension", "Hit any key: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("SETUP.QBW", settingsWith(c.extensions));
    writeFile("ALPHA.QBW", dataFile({}));
    writeFile("EXTEN.QBW", dataFile({}));
    keys.type(c.keys);
    EXPECT_EQ(run(), 1);
    // The screen checks below mean something only if the program had used up its keys and was
    // waiting at the end prompt.
    ASSERT_TRUE(keysRanOut());
    EXPECT_EQ(console.screen().rowText(1), titleRow(c.title));
    EXPECT_EQ(cell(1, 1).bg, 3);
    EXPECT_EQ(cell(1, 80).bg, 3);
    EXPECT_EQ(cell(1, 80).fg, 0);
    for (int r = 2; r <= 23; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    EXPECT_EQ(cell(2, 1).bg, 0);
    EXPECT_EQ(row(24), promptRow(c.prompt));
    EXPECT_EQ(console.cursorRow(), 24);
    // The cursor stands just after the prompt, column 14 for "Hit any key: ", which holds only
    // while the date is written before the prompt.
    EXPECT_EQ(console.cursorColumn(), static_cast<int>(c.prompt.size()) + 1);
  }
}

// 80 is the edge case: the page ends exactly where the list does, so the end prompt must come at
// once.
TEST_F(ListDisplayTest, EightyNamesFillOnePageWithoutAPagePrompt) {
  writeFile("SETUP.QBW", settingsWith("DISABLED"));
  writeFile("ALPHA.QBW", dataFile(numberedNames(80)));
  keys.type("2");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console.screen().rowText(1), titleRow("80 Records Sorted Alphabetically"));
  struct Spot {
    int r, c;
    std::string text;
  };
  // Each text is 15 wide: three columns for number and blank, then 12 for the name. Numbers 20 and
  // 21 show the step from row 22 of one column to row 3 of the next, 21 columns on.
  const Spot spots[] = {
      {3, 1, "1  F01.ZIP     "},  {11, 1, "9  F09.ZIP     "}, {12, 1, "10 F10.ZIP     "},
      {22, 1, "20 F20.ZIP     "}, {3, 22, "21 F21.ZIP     "}, {22, 22, "40 F40.ZIP     "},
      {3, 43, "41 F41.ZIP     "}, {3, 64, "61 F61.ZIP     "}, {22, 64, "80 F80.ZIP     "},
  };
  for (const Spot& s : spots) EXPECT_EQ(textAt(s.r, s.c, 15), s.text) << "row " << s.r << ", column " << s.c;
  // Columns 16 to 21 are the gap before the second column of names at 22.
  EXPECT_EQ(textAt(3, 16, 6), std::string(6, ' '));
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), promptRow("Hit any key: "));
}

TEST_F(ListDisplayTest, TheEightyFirstNameStandsAloneOnTheSecondPage) {
  writeFile("SETUP.QBW", settingsWith("DISABLED"));
  writeFile("ALPHA.QBW", dataFile(numberedNames(81)));
  keys.type("2");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(textAt(22, 64, 15), "80 F80.ZIP     ");
  EXPECT_EQ(row(24), promptRow("(M)ain Menu or <Space>: "));
  // The page prompt is 24 characters long.
  EXPECT_EQ(console.cursorColumn(), 25);

  // This run starts again from the menu, so the 2 is needed once more; the blank then turns the
  // page.
  keys.type("2 ");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console.screen().rowText(1), titleRow("81 Records Sorted Alphabetically"));
  // The whole row is compared, so names left over from the first page in the other three columns
  // would show up here.
  EXPECT_EQ(row(3), "81 F81.ZIP");
  for (int r = 4; r <= 23; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_EQ(row(24), promptRow("Hit any key: "));
}

// Only the passes that write a data file test its first line.
TEST_F(ListDisplayTest, AListWhoseFirstLineIsNotOursIsShownAllTheSame) {
  writeFile("SETUP.QBW", settingsWith("DISABLED"));
  // The header claims 7 records but one name follows; the title counts the names read, not the
  // header's figure.
  writeFile("ALPHA.QBW", "Another program's list\r\n 920415 \r\n 143015 \r\n 7 \r\nA.ZIP\r\n");
  keys.type("2");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console.screen().rowText(1), titleRow("1 Records Sorted Alphabetically"));
  EXPECT_EQ(row(3), "1  A.ZIP");
  EXPECT_EQ(row(24), promptRow("Hit any key: "));
}

// Two pages of each list; which key does what at the page prompt.
TEST_F(ListDisplayTest, PagePromptKeys) {
  // The prefixes A and E tell on the screen which of the two lists is showing. Both files serve
  // all cases; only the settings are rewritten.
  writeFile("ALPHA.QBW", dataFile(numberedNames(81, "A")));
  writeFile("EXTEN.QBW", dataFile(numberedNames(81, "E")));
  struct Case {
    const char* name;
    std::string extensions;
    std::string keys;
    std::string row3;  // what the screen shows once the keys have run out
    std::string row24;
  };
  const std::string mainPrompt = "(M)ain Menu or <Space>: ";
  const std::string extPrompt = "(M)ain, (E)xt list, or <Space>: ";
  const std::string menu = " Quennelbrightwhistler 2.5                           Telix Usage Log Compatible";
  // An empty row3 marks the cases that end at the main menu. E counts only where the prompt offers
  // it and otherwise turns the page, as in "2e" and "22E". The cursor key is added as a separate
  // '\0' because a string built from a literal would stop at that character.
  const Case cases[] = {
      {"space, no extension list", "DISABLED", "2 ", "81 A81.ZIP", promptRow("Hit any key: ")},
      {"E without the extension list", "DISABLED", "2e", "81 A81.ZIP", promptRow("Hit any key: ")},
      {"m", "DISABLED", "2m", "", ""},
      {"M with the extension list", "ENABLED", "21M", "", ""},
      {"Enter", "ENABLED", "21\r", "81 A81.ZIP", promptRow("(E)xtension List or <Space>: ")},
      {"a cursor key", "ENABLED", std::string("21") + '\0', "81 A81.ZIP", promptRow("(E)xtension List or <Space>: ")},
      {"e", "ENABLED", "21e", "1  E01.ZIP", promptRow(mainPrompt)},
      {"E at the end", "ENABLED", "21 E", "1  E01.ZIP", promptRow(mainPrompt)},
      {"extension list, E", "ENABLED", "22E", "81 E81.ZIP", promptRow("Hit any key: ")},
      {"extension list, then the end", "ENABLED", "22 x", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("SETUP.QBW", settingsWith(c.extensions));
    keys.type(c.keys);
    EXPECT_EQ(run(), 1);
    if (c.row3.empty()) {
      EXPECT_EQ(row(1), menu);  // back at the main menu
      continue;
    }
    // On a first page row 3 also holds names 21, 41 and 61, so only the first 10 columns are
    // compared.
    EXPECT_EQ(row(3).substr(0, 10), c.row3);
    EXPECT_EQ(row(24), c.row24);
  }
}

// The second file is shorter than the first, so a list that was not emptied before loading would
// give a higher count and a name on row 4.
TEST_F(ListDisplayTest, TheExtensionListIsLoadedAfresh) {
  writeFile("SETUP.QBW", settingsWith("ENABLED"));
  writeFile("ALPHA.QBW", dataFile({"B.ARC", "A.ZIP"}));
  // A time of 0 is midnight and shows as 12:00 a.m.
  writeFile("EXTEN.QBW", dataFile({"B.ARC"}, "921231", "0"));
  keys.type("21E");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console.screen().rowText(1), titleRow("1 Records Sorted by Extension"));
  EXPECT_EQ(row(3), "1  B.ARC");
  EXPECT_EQ(row(4), "");
  EXPECT_EQ(row(24), promptRow("Hit any key: ", "Date of Last Entry: 12-31-92 at 12:00 a.m."));
}

// With format 1 the name is padded to 8 columns, a blank replaces the dot and the extension
// follows, so X.C has its C in the tenth column. A name without a dot stays as it is.
TEST_F(ListDisplayTest, TwelveColumnFormat) {
  writeFile("ALPHA.QBW", dataFile({"ABC.ZIP", "READ.ME", "README", "X.C"}));
  for (int format : {0, 1}) {
    SCOPED_TRACE(format);
    writeFile("SETUP.QBW", settingsWith("DISABLED", format));
    keys.type("2");
    EXPECT_EQ(run(), 1);
    const Names rows = format == 1 ? Names{"1  ABC      ZIP", "2  READ     ME", "3  README", "4  X        C"}
                                   : Names{"1  ABC.ZIP", "2  READ.ME", "3  README", "4  X.C"};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(row(3 + i), rows[i]);
  }
}

TEST_F(ListDisplayTest, LastEntryTextOnRowTwentyFour) {
  struct Case {
    std::string date, time, text;
  };
  // Short numbers read as if zeros stood in front: 105 is 000105, giving year 00, month 1, day 05,
  // and 93015 is 9:30:15. A time of seven digits yields no text at all.
  const Case cases[] = {
      {"920105", "120500", "Date of Last Entry: 1-05-92 at 12:05 p.m."},
      {"105", "93015", "Date of Last Entry: 1-05-00 at 9:30 a.m."},
      {"920415", "1234567", ""},  // no text: row 24 holds only the prompt
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " " + c.time);
    writeFile("SETUP.QBW", settingsWith("DISABLED"));
    writeFile("ALPHA.QBW", dataFile({"A.ZIP"}, c.date, c.time));
    keys.type("2");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(row(24), promptRow("Hit any key: ", c.text));
    // The prompt ends at the same place whether or not a date was written.
    EXPECT_EQ(console.cursorColumn(), 14);
  }
}

// Checks only that such a file loads and that the title counts its one name.
TEST_F(ListDisplayTest, AnyFirstLineLoads) {
  writeFile("SETUP.QBW", settingsWith("DISABLED"));
  writeFile("ALPHA.QBW", "Some other program\r\n 920415 \r\n 143015 \r\n 7 \r\nA.ZIP\r\n");
  keys.type("2");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(console.screen().rowText(1), titleRow("1 Records Sorted Alphabetically"));
  EXPECT_EQ(row(3), "1  A.ZIP");
}

TEST_F(ListDisplayTest, CapacityAlertPastTheMaximumOnly) {
  struct Case {
    std::string keys;
    int names;
    bool alert;
    std::string file;
  };
  // The maximum is set to 100 below, so 100 names still fit and 101 bring the alert. It applies to
  // both lists and names the file concerned.
  const Case cases[] = {{"2", 100, false, "ALPHA.QBW"}, {"2", 101, true, "ALPHA.QBW"}, {"22", 101, true, "EXTEN.QBW"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " of " + std::to_string(c.names));
    writeFile("SETUP.QBW", settingsWith(c.keys == "2" ? "DISABLED" : "ENABLED", 0, "100"));
    writeFile("ALPHA.QBW", dataFile(numberedNames(c.names)));
    writeFile("EXTEN.QBW", dataFile(numberedNames(c.names)));
    keys.type(c.keys);
    // The counter is not reset between cases, so only its growth during the run is checked.
    const int beeps = keys.beeps();
    EXPECT_EQ(run(), 1);
    if (!c.alert) {
      // 100 names need two pages, so the run stops at the page prompt.
      EXPECT_EQ(row(24), promptRow("(M)ain Menu or <Space>: "));
      continue;
    }
    EXPECT_EQ(row(1), std::string(26, ' ') + "Quennelbrightwhistler Alert");
    EXPECT_EQ(row(6), "Your current data file capacity is 100 records.");
    EXPECT_EQ(row(7), c.file + " contains more than that maximum.");
    EXPECT_EQ(row(11), "Hit any key to continue:");
    EXPECT_EQ(keys.beeps(), beeps + 1);
  }
}

// A backend that keeps the screen each time the spinner draws a glyph.
class SpinnerShots : public HeadlessBackend {
 public:
  // Stores a copy, since the screen goes on changing after this call.
  void progress(const Screen& screen) override { shots.push_back(screen); }
  std::vector<Screen> shots;
};

// The glyph changes every 79 steps, one step to a name. The count runs on over both files, so the
// second load covers steps 101 to 200 and draws only at 159, with the third glyph rather than the
// first.
TEST_F(ListDisplayTest, TheSpinnerEndsItsGlyphsWithALineEndAndCountsOnIntoTheExtensionList) {
  writeFile("SETUP.QBW", settingsWith("ENABLED"));
  writeFile("ALPHA.QBW", dataFile(numberedNames(100, "A")));
  writeFile("EXTEN.QBW", dataFile(numberedNames(100, "E")));
  SpinnerShots backend;
  Console own{backend};
  backend.type("21E");
  EXPECT_THROW(runProgram(own, interactiveRun), EndProgram);
  // ALPHA.QBW: steps 1 and 80; EXTEN.QBW goes on from 100: step 159 only.
  ASSERT_EQ(backend.shots.size(), 3u);
  const char glyphs[] = {'|', '/', '-'};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Screen& shot = backend.shots[i];
    EXPECT_EQ(shot.rowText(1).substr(0, 24), " Quennelbrightwhistler  ");
    EXPECT_EQ(shot.at(1, 23).bg, 3);
    EXPECT_EQ(shot.at(1, 24).bg, 0);
    EXPECT_EQ(shot.rowText(3).substr(0, 14), std::string("Working ... ") + glyphs[i] + " ");
    // Cursor at the start of row 4 shows that the line end was written after the glyph on row 3.
    EXPECT_EQ(shot.cursorRow(), 4);
    EXPECT_EQ(shot.cursorColumn(), 1);
  }
}

}  // namespace
}  // namespace qnbw
