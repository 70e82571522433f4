/*
 * Plays whole runs of the program through the search screen and compares the screen, the cursor
 * and the files with what is expected. A test writes SETUP.QBW and ALPHA.QBW, types menu choice 5
 * and further keys, and looks at the screen as it stood when the keys ran out, so the last key
 * typed decides which moment is tested. Runs within one test share their files: a setting saved by
 * one is there for the next.
 */
#include "view/FilenameSearch.h"

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/HostCallFaults.h"
#include "support/ProgramRun.h"
#include "text/TextOps.h"

namespace qnbw {
namespace {

using Names = std::vector<std::string>;

// A settings file with the match length on its eighth line and the restriction lines, if there are
// some, after it. Tests compare the full text, so the blanks around the numbers and the line ends
// count.
std::string settingsWith(const std::string& matchLength, int displayFormat = 0,
                         const std::string& restrictions = "") {
  return "TELIX.USE\r\nC:\\TELIX\r\n 5461 \r\n " + std::to_string(displayFormat) + " \r\nDISABLED\r\nYES\r\nno\r\n " +
         matchLength + " \r\n" + restrictions;
}

// The head ends with the number of names; each name follows, padded to 12 characters. A name must
// not be longer than that, as the unsigned subtraction would wrap round.
std::string dataFile(const Names& names) {
  std::string text = "Quennelbrightwhistler v2.5\r\n 920415 \r\n 143015 \r\n " + std::to_string(names.size()) + " \r\n";
  for (const std::string& name : names) text += name + std::string(12 - name.size(), ' ') + "\r\n";
  return text;
}

// A0001.ZIP, A0002.ZIP, ... in alphabetical order.
Names numberedNames(int count, const std::string& prefix = "A") {
  Names names;
  for (int i = 1; i <= count; ++i) {
    // Zeros in front make four digits, so that A0010 sorts after A0009. This holds for counts up
    // to 9999.
    std::string digits = std::to_string(i);
    names.push_back(prefix + std::string(4 - digits.size(), '0') + digits + ".ZIP");
  }
  return names;
}

const std::string menuTitle = " Quennelbrightwhistler 2.5                           Telix Usage Log Compatible";
const std::string noRecords = "ALPHA.QBW contains no records which meet the search criterion.";
const std::string endPrompt = "End of list.  (M)ain Menu, or any other key for another search:";
const std::string pagePrompt = "(S)earch Menu, (M)ain Menu, or any other key: ";

class FilenameSearchTest : public testing::ProgramTest {
 protected:
  void start(const std::string& matchLength, const Names& names, int displayFormat = 0) {
    writeFile("SETUP.QBW", settingsWith(matchLength, displayFormat));
    writeFile("ALPHA.QBW", dataFile(names));
  }
  // Runs choice 5 with the keys after it, until they run out.
  void search(const std::string& typed) {
    keys.type("5" + typed);
    // Status 1 is how a run ends that wants another key after the last one typed, so here it is
    // the expected end and not a failure.
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(keysRanOut());
  }
  // The colours of a run of cells in one row.
  bool coloured(int r, int from, int to, int fg, int bg) const {
    // Both end columns are included, counted from 1.
    for (int c = from; c <= to; ++c) {
      if (cell(r, c).fg != fg || cell(r, c).bg != bg) return false;
    }
    return true;
  }
};

TEST_F(FilenameSearchTest, SearchScreen) {
  struct Case {
    std::string matchLength, line;
  };
  const Case cases[] = {
      {"3", "argument's first 3 characters.  Or you may use the asterisk"},
      {"12", "argument's first 12 characters.  Or you may use the asterisk"},
      {"1", "argument's first character.  Or you may use the asterisk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matchLength);
    start(c.matchLength, {});
    search("");
    // The title is 39 characters wide, so 41 columns are left to share: 20 before it and 21 after.
    EXPECT_EQ(console.screen().rowText(1),
              std::string(20, ' ') + " Quennelbrightwhistler Filename Search " + std::string(21, ' '));
    EXPECT_TRUE(coloured(1, 1, 80, 0, 3));
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(4), "You may search using a whole filename or a partial filename.");
    EXPECT_EQ(row(5), "Enter a filename argument, and the entire argument will be");
    EXPECT_EQ(row(6), "searched for, as well as all other records which match the");
    EXPECT_EQ(row(7), c.line);
    EXPECT_EQ(row(8), "for a wildcard.  Hit <Enter> alone to exit.");
    EXPECT_EQ(row(9), "");
    EXPECT_EQ(row(10), "Input argument to search for, or (N)arrow/Broaden search:");
    EXPECT_EQ(console.cursorRow(), 10);
    // The prompt is 58 characters long with its last blank, so typing starts in column 59.
    EXPECT_EQ(console.cursorColumn(), 59);
  }
}

TEST_F(FilenameSearchTest, EnterAloneLeadsBackToTheMainMenu) {
  start("3", {"A.ZIP"});
  search("\r");
  EXPECT_EQ(row(1), menuTitle);
}

TEST_F(FilenameSearchTest, AWholeNameFoundAloneIsShownInBlackOnWhite) {
  // With a match length of 12 the leading-character rule does not widen the search, so ABC.ARC and
  // ABCD.ZIP, which begin alike, must stay out.
  start("12", {"AB.ZIP", "ABC.ARC", "ABC.ZIP", "ABCD.ZIP"});
  for (const std::string typed : {"ABC.ZIP", "abc.zip"}) {
    SCOPED_TRACE(typed);
    search(typed + "\r");
    const std::string title = " Quennelbrightwhistler Filename Search to match ABC.ZIP ";
    EXPECT_EQ(console.screen().rowText(1).substr(0, title.size()), title);
    EXPECT_TRUE(coloured(1, 1, static_cast<int>(title.size()), 0, 3));
    EXPECT_TRUE(coloured(1, static_cast<int>(title.size()) + 1, 80, 7, 0));
    EXPECT_EQ(row(2), "");
    EXPECT_EQ(row(3), "1 ABC.ZIP");
    EXPECT_TRUE(coloured(3, 1, 2, 7, 0));
    // The seven characters of ABC.ZIP cover columns 3 to 9; the number and the blank before them
    // keep the usual colours.
    EXPECT_TRUE(coloured(3, 3, 9, 0, 7));
    EXPECT_TRUE(coloured(3, 10, 80, 7, 0));
    for (int r = 4; r <= 23; ++r) EXPECT_EQ(row(r), "") << "row " << r;
    EXPECT_EQ(row(24), endPrompt);
  }
}

TEST_F(FilenameSearchTest, LeadingCharactersWidenTheSearch) {
  // AB.ZIP and ABD.ZIP differ within the first three characters and stay out, while ABC, which has
  // just those three, is a hit.
  start("3", {"AB.ZIP", "ABC", "ABC.ARC", "ABC.ZIP", "ABCD.ZIP", "ABD.ZIP"});
  search("ABC.ZIP\r");
  EXPECT_EQ(row(1), " Quennelbrightwhistler Filename Search to match 1st 3 characters of ABC.ZIP");
  EXPECT_EQ(row(3), "1 ABC");
  EXPECT_EQ(row(4), "2 ABC.ARC");
  EXPECT_EQ(row(5), "3 ABC.ZIP");
  EXPECT_EQ(row(6), "4 ABCD.ZIP");
  EXPECT_EQ(row(7), "");
  EXPECT_TRUE(coloured(4, 3, 9, 7, 0));
  EXPECT_TRUE(coloured(5, 3, 9, 0, 7));
  EXPECT_TRUE(coloured(6, 3, 10, 7, 0));
}

TEST_F(FilenameSearchTest, WildcardsAndTheSettingThatComesBack) {
  const Names names = {"A.ARC", "A.ZIP", "AB", "AB.ZIP", "ABC.ARC", "ACE.ZIP", "B.ZIP"};
  struct Case {
    std::string typed;
    Names rows;
  };
  // The match length of 3 does not count beside an asterisk: AB* asks for two characters. The
  // asterisk may also stand for nothing, as AB itself shows.
  const Case cases[] = {
      {"AB*", {"1 AB", "2 AB.ZIP", "3 ABC.ARC"}},
      {"*.ZIP", {"1 A.ZIP", "2 AB.ZIP", "3 ACE.ZIP", "4 B.ZIP"}},
      {"A*.ZIP", {"1 A.ZIP", "2 AB.ZIP", "3 ACE.ZIP"}},
      {"a*.zip", {"1 A.ZIP", "2 AB.ZIP", "3 ACE.ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    start("3", names);
    const std::string settings = readFile("SETUP.QBW");
    search(c.typed + "\r");
    // The title names the argument in capitals, also for a*.zip typed small.
    EXPECT_EQ(row(1), " Quennelbrightwhistler Filename Search to match " + upperCase(c.typed));
    for (std::size_t i = 0; i < c.rows.size(); ++i) EXPECT_EQ(row(3 + static_cast<int>(i)), c.rows[i]);
    EXPECT_EQ(row(3 + static_cast<int>(c.rows.size())), "");
    EXPECT_EQ(row(24), endPrompt);
    // The next search screen shows the setting's own value again; the file is untouched.
    search(c.typed + "\rx");
    EXPECT_EQ(row(7), "argument's first 3 characters.  Or you may use the asterisk");
    EXPECT_EQ(readFile("SETUP.QBW"), settings);
  }
}

TEST_F(FilenameSearchTest, TheTitleShowsTheArgumentAsTyped) {
  start("3", {"AB.ZIP"});
  search("ab*\r");
  EXPECT_EQ(row(1), " Quennelbrightwhistler Filename Search to match AB*");
  // A title of 80 characters fills the row by itself: no blanks around it.
  start("11", {"ABCDEFGH.ZIP"});
  search("ABCDEFGH.ZIP\r");
  // 47 characters lead up to "1st", 21 more up to the name, and the name has 12, which makes 80.
  EXPECT_EQ(row(1), "Quennelbrightwhistler Filename Search to match 1st 11 characters of ABCDEFGH.ZIP");
  EXPECT_TRUE(coloured(1, 1, 80, 0, 3));
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "1 ABCDEFGH.ZIP");
}

TEST_F(FilenameSearchTest, RejectedArguments) {
  start("3", {"A.ZIP"});
  struct Case {
    std::string typed;
    int r;
    std::string message;
    int cursorColumn;
  };
  // The cursor stands after the message's trailing blank, which row() leaves off: the first
  // message has 34 characters with it, hence column 35.
  const Case cases[] = {
      {".", 12, "Argument is illegal.  Hit any key", 35},
      {"*", 12, "Argument is illegal.  Hit any key", 35},
      {"ABCDEFGH.ZIPX", 12, "Argument is too long.  Hit any key", 36},
      {"A*B*", 18, "Hit any key:", 14},
      {"**", 18, "Hit any key:", 14},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::string settings = readFile("SETUP.QBW");
    search(c.typed + "\r");
    EXPECT_EQ(row(10), "Input argument to search for, or (N)arrow/Broaden search: " + c.typed);
    EXPECT_EQ(row(11), "");
    // The wildcard message goes to a fixed row, 16, with its pause two rows below; the other two
    // follow the prompt directly and pause on row 12.
    if (c.r == 18) {
      EXPECT_EQ(row(16), "Only one wildcard allowed per argument, please.");
      EXPECT_EQ(row(17), "");
    }
    EXPECT_EQ(row(c.r), c.message);
    EXPECT_EQ(console.cursorRow(), c.r);
    EXPECT_EQ(console.cursorColumn(), c.cursorColumn);
    // Any key brings the search screen back, with the setting as it was.
    search(c.typed + "\rx");
    EXPECT_EQ(row(7), "argument's first 3 characters.  Or you may use the asterisk");
    EXPECT_EQ(row(10), "Input argument to search for, or (N)arrow/Broaden search:");
    EXPECT_EQ(readFile("SETUP.QBW"), settings);
  }
}

TEST_F(FilenameSearchTest, NoHits) {
  // The second list is empty, so the scan has no entry to look at. In the first, .ZIP without an
  // asterisk does not find the names that end in it.
  for (const Names& names : {Names{"A.ZIP", "B.ZIP"}, Names{}}) {
    SCOPED_TRACE(names.size());
    start("3", names);
    search(".ZIP\r");
    EXPECT_EQ(row(1), " Quennelbrightwhistler Filename Search to match .ZIP");
    EXPECT_EQ(row(3), "");
    EXPECT_EQ(row(8), noRecords);
    EXPECT_EQ(row(24), endPrompt);
    // The end prompt is 64 characters long with its last blank.
    EXPECT_EQ(console.cursorColumn(), 65);
  }
}

TEST_F(FilenameSearchTest, EndOfListKeys) {
  start("3", {"A.ZIP"});
  // The answer counts in either case; a key other than M, such as Enter below, leads to the next
  // search.
  for (const std::string key : {"M", "m"}) {
    search("A.ZIP\r" + key);
    EXPECT_EQ(row(1), menuTitle);
  }
  search("A.ZIP\r\r");
  EXPECT_EQ(row(10), "Input argument to search for, or (N)arrow/Broaden search:");
}

TEST_F(FilenameSearchTest, NineHitsAndTenHitsHaveTheirOwnNumberWidths) {
  for (int count : {9, 10}) {
    SCOPED_TRACE(count);
    start("1", numberedNames(count));
    search("A\r");
    EXPECT_EQ(row(1), " Quennelbrightwhistler Filename Search to match A");
    // Ten hits need two columns for the number, and the first nine keep to that width, so the
    // names start in column 4 instead of 3.
    EXPECT_EQ(row(3), count == 9 ? "1 A0001.ZIP" : "1  A0001.ZIP");
    EXPECT_EQ(row(11), count == 9 ? "9 A0009.ZIP" : "9  A0009.ZIP");
    if (count == 10) {
      EXPECT_EQ(row(12), "10 A0010.ZIP");
    }
  }
}

TEST_F(FilenameSearchTest, EightyHitsOnOnePageAndTheEightyFirstOnTheNext) {
  start("1", numberedNames(80));
  search("A\r");
  // A page is four columns of twenty rows, 3 to 22. Hit 21 heads the second column, 21 places to
  // the right of the first.
  EXPECT_EQ(row(3).substr(0, 30), "1  A0001.ZIP         21 A0021.");
  EXPECT_EQ(console.screen().rowText(22).substr(63, 15), "80 A0080.ZIP   ");
  EXPECT_EQ(row(23), "");
  EXPECT_EQ(row(24), endPrompt);

  start("1", numberedNames(81));
  search("A\r");
  EXPECT_EQ(console.screen().rowText(22).substr(63, 15), "80 A0080.ZIP   ");
  // 46 characters of prompt, 14 blanks and 20 characters for the count and its text fill the 80
  // columns; the cursor waits right behind the prompt.
  EXPECT_EQ(row(24), pagePrompt + std::string(14, ' ') + " 81 records qualify.");
  EXPECT_EQ(console.cursorColumn(), 47);
  // The blank typed after Enter answers the page prompt and brings the second page, which holds
  // just the one hit left.
  search("A\r ");
  EXPECT_EQ(row(1), " Quennelbrightwhistler Filename Search to match A");
  EXPECT_EQ(row(3), "81 A0081.ZIP");
  for (int r = 4; r <= 23; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_EQ(row(24), endPrompt);
}

TEST_F(FilenameSearchTest, WiderNumbersFromHitOneHundredAndOneThousand) {
  start("1", numberedNames(1234));
  search("A\r" + std::string(12, ' '));  // to the thirteenth page: hits 961 to 1040
  EXPECT_EQ(row(3).substr(0, 13), "961 A0961.ZIP");
  // From three digits on, the width follows the hit's own number: the name starts four places
  // after the 9 of 980 but five after the 1 of 1000, in the same row.
  EXPECT_EQ(console.screen().rowText(22).substr(0, 36), "980 A0980.ZIP        1000 A1000.ZIP ");
  EXPECT_EQ(console.screen().rowText(3).substr(63), "1021 A1021.ZIP   ");
  // The count ends in column 80 whatever its width.
  EXPECT_EQ(console.screen().rowText(24).substr(58), " 1234 records qualify.");
}

TEST_F(FilenameSearchTest, SAbandonsTheListingAndTheNextSearchFindsTheSameNames) {
  // 200 hits make pages of 80, 80 and 40, so an S on the first page leaves 120 marks to clear.
  start("1", numberedNames(200));
  search("A\r");
  const std::string firstPage = screenText();
  search("A\rS");
  EXPECT_EQ(row(1), std::string(20, ' ') + " Quennelbrightwhistler Filename Search");
  EXPECT_EQ(row(10), "Input argument to search for, or (N)arrow/Broaden search:");
  // Every mark was cleared: the same search again shows the same first page.
  search("A\rSA\r");
  EXPECT_EQ(screenText(), firstPage);
  // So does a search after a second page and the end of the list.
  search("A\r  xA\r");
  EXPECT_EQ(screenText(), firstPage);
  // M at the page prompt leaves the search in mid-list, without going through the remaining hits.
  search("A\rM");
  EXPECT_EQ(row(1), menuTitle);
}

TEST_F(FilenameSearchTest, TheTwelveColumnFormIsForTheScreenOnly) {
  start("12", {"ABC.ZIP", "ABC.ZIPX", "READ.ME"}, 1);
  const std::string alpha = readFile("ALPHA.QBW");
  search("ABC.ZIP\r");
  const std::string first = screenText();
  EXPECT_EQ(row(3), "1 ABC.ZIP");  // the argument itself, highlighted
  EXPECT_TRUE(coloured(3, 3, 9, 0, 7));
  EXPECT_EQ(row(4), "2 ABC     ZIPX");  // four characters after the dot: from column 9
  // The same search twice over one list: had the listing rewritten the entries into their display
  // form, the second round would look different.
  search("ABC.ZIP\rxABC.ZIP\r");
  EXPECT_EQ(screenText(), first);
  search("*.ME\r");
  // Two letters after the dot start in column 10 of the form, one further right than the four of
  // ZIPX.
  EXPECT_EQ(row(3), "1 READ     ME");
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
}

TEST_F(FilenameSearchTest, LeadingCharactersAreAskedForAndSavedAtOnce) {
  // The restriction lines stand after the match length, so a save that lost the rest of the file
  // would be noticed.
  writeFile("SETUP.QBW", settingsWith("3", 0, "-QWK\r\n-GIF\r\n"));
  writeFile("ALPHA.QBW", dataFile({"ABC.ZIP", "ABD.ZIP"}));
  search("n\r");
  EXPECT_EQ(row(10), "Input argument to search for, or (N)arrow/Broaden search: n");
  EXPECT_EQ(row(11), "");
  EXPECT_EQ(row(12), "How many leading characters must match for a record to be displayed?");
  EXPECT_EQ(console.cursorColumn(), 70);

  // 0 and 13 are refused; 12.7 is taken as 12.
  search("N\r0\r13\r");
  // A refusal moves the question four rows down: a blank line, the message, another blank line,
  // then the question anew.
  EXPECT_EQ(row(12), "How many leading characters must match for a record to be displayed? 0");
  EXPECT_EQ(row(13), "");
  EXPECT_EQ(row(14), "The maximum is 12 and the minimum is 1.");
  EXPECT_EQ(row(15), "");
  EXPECT_EQ(row(16), "How many leading characters must match for a record to be displayed? 13");
  EXPECT_EQ(row(18), "The maximum is 12 and the minimum is 1.");
  // Refused answers must not reach the file, though each new value that is accepted is written at
  // once.
  EXPECT_EQ(readFile("SETUP.QBW"), settingsWith("3", 0, "-QWK\r\n-GIF\r\n"));

  search("N\r12.7\r");
  EXPECT_EQ(row(7), "argument's first 12 characters.  Or you may use the asterisk");
  EXPECT_EQ(readFile("SETUP.QBW"), settingsWith("12", 0, "-QWK\r\n-GIF\r\n"));
  // The new value holds for the searches of the same visit.
  search("N\r1\rABC.ZIP\r");
  // With one leading character the title names just that letter, and ABD.ZIP becomes a hit as
  // well.
  EXPECT_EQ(row(1), " Quennelbrightwhistler Filename Search to match A");
  EXPECT_EQ(row(4), "2 ABD.ZIP");
  EXPECT_EQ(readFile("SETUP.QBW"), settingsWith("1", 0, "-QWK\r\n-GIF\r\n"));
}

TEST_F(FilenameSearchTest, AFullDiskLeavesTheSettingsFileAsItWas) {
  start("3", {"A.ZIP"});
  const std::string settings = readFile("SETUP.QBW");
  {
    testing::HostCallFaults faults;
    // Writes begin to fail with ENOSPC during the save. The faults end with this block, before the
    // file is read back.
    faults.failWritesAfter(10, ENOSPC);
    search("N\r5\r");
  }
  EXPECT_NE(screenText().find("ERROR: Disk full."), std::string::npos) << screenText();
  // The whole old text must still be there, so a save must not begin by emptying the file.
  EXPECT_EQ(readFile("SETUP.QBW"), settings);
}

// A backend that keeps the screen each time a spinner draws a glyph.
class SpinnerShots : public HeadlessBackend {
 public:
  void progress(const Screen& screen) override { shots.push_back(screen); }
  std::vector<Screen> shots;
};

TEST_F(FilenameSearchTest, EachPassTurnsItsOwnSpinner) {
  start("1", numberedNames(200));
  SpinnerShots backend;
  // A console of its own, since the shots need this backend in place of the fixture's. The run is
  // called directly, so its EndProgram arrives here when the keys run out.
  Console own{backend};
  backend.type("5A\rS");
  EXPECT_THROW(runProgram(own, interactiveRun), EndProgram);
  // The load (steps 1, 80, 159) turns the console's spinner; the first pass
  // of 200 entries its own (a glyph every 26, a turn in 104); the walk after
  // S goes on from 96 with the console's again (159 only).
  ASSERT_EQ(backend.shots.size(), 3u + 8u + 1u);
  // Glyphs fall on entries 1, 27, 53 and so on up to 183: eight in 200 entries, which is two full
  // turns.
  const std::string firstPass = "|/-\\|/-\\";
  for (std::size_t i = 0; i < firstPass.size(); ++i) {
    SCOPED_TRACE(i);
    // The first three shots belong to the loading of the list.
    const Screen& shot = backend.shots[3 + i];
    EXPECT_EQ(shot.rowText(1).substr(0, 50), " Quennelbrightwhistler Filename Search to match A ");
    EXPECT_EQ(shot.rowText(3).substr(0, 14), std::string("Working ... ") + firstPass[i] + " ");
    EXPECT_EQ(shot.cursorRow(), 3);  // no line end after the glyph
    EXPECT_EQ(shot.cursorColumn(), 14);
  }
  const Screen& walk = backend.shots.back();
  // The walk covers entries 81 to 200, and the counter, going on from 96, reaches 159 at entry
  // 143: the third glyph of a turn. The page of hits stays on view above it.
  EXPECT_EQ(walk.rowText(24), "Working ... -" + std::string(67, ' '));
  EXPECT_EQ(walk.rowText(22).substr(63, 15), "80 A0080.ZIP   ");
}

}  // namespace
}  // namespace qnbw
