/*
 * Drives the whole program by typed keys and checks what it leaves: screen rows, cursor position
 * and the two data files. A test first writes the settings and data files, mostly through start()
 * or startFiles(), and then calls enter(), which picks choice 4 and runs until the keys are used
 * up, so the screen checked is the one standing at the next wait for a key. Runs that stop before
 * the names are accepted change no file, so several enter() calls can follow one start(). The
 * tests beside another run queue a file replacement between two keys instead.
 */
#include "entry/ManualEntry.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/DosNames.h"
#include "support/HostCallFaults.h"
#include "support/ProgramRun.h"
#include "text/TextOps.h"

namespace qnbw {
namespace {

using Names = std::vector<std::string>;
using testing::Rows;

// Row 1 of the main menu, by which the tests recognise that the program has gone back there.
const std::string menuTitle = " Quennelbrightwhistler 2.5                           Telix Usage Log Compatible";
const std::string hint = "To view a directory, input path and file parameters, such as c:\\mysub\\*.zip/w";
const std::string reviewTitle = "You've just input the following filename(s):";
const std::string correct = "Is everything correct? (Y/n)";
// The program writes a blank after the colon, but rows are compared without trailing blanks. Tests
// that expect an echoed key add the blank and the key, as in choices + " M".
const std::string choices = "or (M)ore entries, (R)elist, or (A)bort:";

// Ends in a blank, so it fits only where typed text follows. A prompt still waiting is spelled out
// without that blank.
std::string promptFor(int slot) { return "Input filename #" + std::to_string(slot) + " (or <Enter> to move on): "; }

// A0001.ZIP, A0002.ZIP, ...: the same order alphabetically and by extension.
Names numberedNames(int count) {
  Names names;
  for (int i = 1; i <= count; ++i) {
    const std::string digits = std::to_string(i);
    // Padded to four digits, as A10 would otherwise sort before A2. The subtraction is unsigned,
    // so count must not go above 9999.
    names.push_back("A" + std::string(4 - digits.size(), '0') + digits + ".ZIP");
  }
  return names;
}

class ManualEntryTest : public testing::ProgramTest {
 protected:
  // Writes the settings and both data files and keeps the two texts in alpha and exten, against
  // which expectFilesUntouched() compares later.
  void startFiles(const Names& alphaNames, const Names& extenNames, const std::string& maxRecords = "700",
             const std::string& extensions = "ENABLED", const std::string& restrictions = "") {
    // The tests of the back-up questions write their own settings, with YES and yes in place of NO
    // and no.
    writeFile("SETUP.QBW", settingsText(maxRecords, extensions, "NO", "no", restrictions));
    alpha = dataFileText("940315", "91500", alphaNames);
    exten = dataFileText("940315", "91500", extenNames);
    writeFile("ALPHA.QBW", alpha);
    writeFile("EXTEN.QBW", exten);
  }
  // Puts the same names in the same order into both files, so it suits only names whose
  // alphabetical order is also their order by extension.
  void start(const Names& names, const std::string& maxRecords = "700", const std::string& restrictions = "") {
    startFiles(names, names, maxRecords, "ENABLED", restrictions);
  }
  // Choice 4 and the keys after it, until they run out.
  void enter(const std::string& typed) {
    keys.type("4" + typed);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(keysRanOut());
  }
  void expectCursor(int r, int c) const {
    EXPECT_EQ(console.cursorRow(), r);
    EXPECT_EQ(console.cursorColumn(), c);
  }
  // Compares the files byte for byte with what startFiles() wrote, stamp included, and checks that
  // neither a work file nor a back-up was made.
  void expectFilesUntouched() const {
    EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
    EXPECT_EQ(readFile("EXTEN.QBW"), exten);
    EXPECT_FALSE(fileExists("temp.qbw"));
    EXPECT_FALSE(exists("ALPHA.BAK"));
  }

  std::string alpha, exten;
};

TEST_F(ManualEntryTest, EntryScreen) {
  start(numberedNames(523));
  // No keys after the 4, so the run stops at the first filename prompt.
  enter("");
  EXPECT_EQ(console.screen().rowText(1),
            std::string(19, ' ') + " Quennelbrightwhistler Manual Data Entry " + std::string(20, ' '));
  // The title is 41 characters with 19 blanks before and 20 behind, 80 in all. The bar's colours
  // must cover the blanks too.
  for (int c = 1; c <= 80; ++c) {
    EXPECT_EQ(cell(1, c).fg, 0) << c;
    EXPECT_EQ(cell(1, c).bg, 3) << c;
  }
  EXPECT_EQ(cell(3, 1).bg, 0);
  expectRows({{2, ""},
              {3, "Alphabetical list contains 523 filenames.  Current limit is 700."},
              {4, ""},
              {5, hint},
              {6, ""},
              {7, "Input filename #524 (or <Enter> to move on):"},
              {8, ""}});
  // The prompt with a three-digit slot is 45 characters long, its last blank included, so typing
  // starts in column 46.
  expectCursor(7, 46);
}

TEST_F(ManualEntryTest, EveryWayBackToTheMainMenuLeavesBothFiles) {
  struct Case {
    const char* what;
    std::string maxRecords;
    std::string typed;
  };
  // The keys spell out a whole path. In "a.zip\r\rn\rx" the name is typed, the empty line ends the
  // typing, n asks for a correction, Enter deletes the only new name and x goes to the main menu.
  const Case cases[] = {
      {"Enter alone at the first prompt", "700", "\r"},
      {"abort at the review", "700", "a.zip\rb.zip\r\ra"},
      {"the only name deleted, then the main menu", "700", "a.zip\r\rn\rx"},
      {"the only name deleted, more, then Enter alone", "700", "a.zip\r\rn\rm\r"},
      {"refused names and listings only", "700", "*\rk.x\rkdir\r\\nowhere\r\r"},
      {"no room", "2", "k"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start({"B.ZIP", "C.ZIP"}, c.maxRecords);
    enter(c.typed);
    EXPECT_EQ(row(1), menuTitle);
    expectFilesUntouched();
  }
}

// Two names under a limit of 2 leave the list full before anything is typed, so neither the
// directory hint nor a prompt appears.
TEST_F(ManualEntryTest, NoRoomLeft) {
  start({"B.ZIP", "C.ZIP"}, "2");
  enter("");
  expectRows({{3, "Alphabetical list contains 2 filenames.  Current limit is 2."},
              {4, ""},
              {5, ""},
              {6, "Sorry, you have no more room.  Choose Configuration Setup"},
              {7, "from main menu to increase your data file limit."},
              {8, ""},
              {9, ""},
              {10, "Hit any key to continue:"}});
  // The question is 25 characters long with its last blank, which leaves the cursor in column 26.
  expectCursor(10, 26);
}

TEST_F(ManualEntryTest, RefusedNamesAskForTheSameSlotAtTheMessagesRow) {
  struct Case {
    std::string typed, message;
  };
  const Case cases[] = {
      {"A*.ZIP", "ERROR: That filename is illegal.  Hit any key:"},
      {".profile", "ERROR: That filename is illegal.  Hit any key:"},
      {"E:\\TEMP", "ERROR: That filename is illegal.  Hit any key:"},
      {"ABCDEFGHI.ZIP", "ERROR: Too many characters in filename.  Hit any key:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    start({"B.ZIP"}, "5");
    // The count runs on from case to case, so only the difference across the next run tells of one
    // beep.
    const int beeps = keys.beeps();
    // Ends with the Enter after the name, so the message is still standing when the keys run out.
    enter(c.typed + "\r");
    EXPECT_EQ(keys.beeps(), beeps + 1);
    // One name loaded under a limit of 5 makes the next slot 2, with room for 4. The warning takes
    // rows 7 and 8 and the prompt row 9.
    expectRows({{7, ""},
                {8, "WARNING: You have room for only 4 more filenames!"},
                {9, promptFor(2) + c.typed},
                {10, ""},
                {11, c.message}});
    // The key is not written back; the prompt overwrites the message, and
    // the warning is not repeated.
    enter(c.typed + "\rk");
    expectRows({{9, promptFor(2) + c.typed}, {10, ""}, {11, "Input filename #2 (or <Enter> to move on):"}, {12, ""}});
    // With a one-digit slot the prompt is 43 characters long, so the cursor stands in column 44.
    expectCursor(11, 44);
  }
}

// A plus sign admits only the listed extension, so README without one is refused; a minus sign
// bars the listed one. The message waits for no key, and the prompt for the same slot follows
// beneath it.
TEST_F(ManualEntryTest, RestrictedNamesOfBothModes) {
  struct Case {
    std::string restrictions, typed, refused;
  };
  const Case cases[] = {
      {"+ZIP\r\n", "readme", "README"},
      {"-QWK\r\n", "mail.qwk", "MAIL.QWK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.restrictions);
    start({"B.ZIP"}, "700", c.restrictions);
    enter(c.typed + "\r");
    expectRows({{7, promptFor(2) + c.typed},
                {8, ""},
                {9, c.refused + " is restricted from entry."},
                {10, "You may change this restriction in the Configuration Setup menu."},
                {11, ""},
                {12, "Input filename #2 (or <Enter> to move on):"}});
    expectCursor(12, 44);
  }
  // -QWK lets MAIL.ZIP in.
  start({"B.ZIP"}, "700", "-QWK\r\n");
  enter("mail.zip\r");
  expectRows({{7, promptFor(2) + "mail.zip"}, {8, "Input filename #3 (or <Enter> to move on):"}});
}

TEST_F(ManualEntryTest, TheRoomWarningFromSlot696OfSevenHundred) {
  // 694 names make the next slot 695 with 6 places left, one too many for a warning. One name more
  // gives slot 696 and 5 places, and the warning appears.
  start(numberedNames(694));
  enter("");
  expectRows({{6, ""}, {7, "Input filename #695 (or <Enter> to move on):"}});

  start(numberedNames(695));
  enter("");
  expectRows({{6, ""}, {7, ""}, {8, "WARNING: You have room for only 5 more filenames!"},
              {9, "Input filename #696 (or <Enter> to move on):"}});
}

TEST_F(ManualEntryTest, TheLastSlotLeadsToTheReview) {
  start(numberedNames(698));
  // x1 takes slot 699 and x2 slot 700. The second name fills the list, so no empty line is needed
  // to end the typing.
  enter("x1\rx2\r");
  expectRows({{8, "WARNING: You have room for only 2 more filenames!"},
              {9, promptFor(699) + "x1"},
              {10, ""},
              {11, "WARNING: You have room for only 1 more filenames!"},
              {12, promptFor(700) + "x2"},
              {13, ""},
              {14, "The maximum file capacity of 700 has been reached."},
              {15, "Hit <Enter> to continue:"}});

  // What is typed there is ignored; M at the review shows the message again.
  enter("x1\rx2\rignored\rm");
  expectRows({{1, reviewTitle}, {2, ""}, {3, "699 X1"}, {4, "700 X2"}, {5, ""}, {6, correct}, {7, choices + " M"},
              {8, ""}, {9, ""}, {10, "The maximum file capacity of 700 has been reached."},
              {11, "Hit <Enter> to continue:"}});
  // The last Enter answers the message shown again after m, and the review returns instead of a
  // prompt for slot 701.
  enter("x1\rx2\r\rm\r");
  expectRows({{1, reviewTitle}, {3, "699 X1"}, {4, "700 X2"}, {7, choices}});
}

TEST_F(ManualEntryTest, AReviewOf25NamesPausesOnce) {
  std::string typed;
  // N101 to N125 go behind one loaded name, so they take slots 2 to 26.
  for (int i = 1; i <= 25; ++i) typed += "n" + std::to_string(100 + i) + "\r";
  start({"B.ZIP"});
  enter(typed + "\r");
  Rows first = {{1, reviewTitle}, {2, ""}, {23, ""}, {24, "Hit <Enter> to continue:"}};
  for (int line = 1; line <= 20; ++line) first.push_back({line + 2, std::to_string(line + 1) + " N" + std::to_string(100 + line)});
  expectRows(first);

  enter(typed + "\r\r");
  Rows next = {{1, "You've just input the following filenames: (cont.)"}, {2, ""}, {8, ""}, {9, correct}, {10, choices}};
  for (int line = 21; line <= 25; ++line) next.push_back({line - 18, std::to_string(line + 1) + " N" + std::to_string(100 + line)});
  expectRows(next);

  // R shows the list again from its start.
  enter(typed + "\r\rr");
  expectRows(first);
}

TEST_F(ManualEntryTest, CorrectionTypesOverTheOldName) {
  start({"OLD.ZIP"});
  enter("a.zip\rb.zip\rc.zip\r\rn");
  expectRows({{3, "2 A.ZIP"}, {4, "3 B.ZIP"}, {5, "4 C.ZIP"}, {8, choices + " N"}, {9, ""},
              {10, "Fix which entry? (2-4, or <Enter> for no change)"}});
  // The question ends in column 49 with its blank, and the number is typed from column 50.
  expectCursor(10, 50);

  // A number outside the new slots asks again; then the old name is shown
  // with the cursor on its first character.
  enter("a.zip\rb.zip\rc.zip\r\rn5\r1\r3\r");
  expectRows({{10, "Fix which entry? (2-4, or <Enter> for no change) 5"},
              {11, ""},
              {12, "Fix which entry? (2-4, or <Enter> for no change) 1"},
              {13, ""},
              {14, "Fix which entry? (2-4, or <Enter> for no change) 3"},
              {15, ""},
              {16, "Enter new data for record #3, or hit <Enter> to delete it."},
              {17, "3 B.ZIP"},
              {18, ""}});
  expectCursor(17, 3);
  // No Enter after x, so the screen still shows the rest of the old name behind it. That rest is
  // not part of the answer, as the next run shows.
  enter("a.zip\rb.zip\rc.zip\r\rn3\rx");
  expectRows({{13, "3 x.ZIP"}});
  expectCursor(13, 4);

  // The new name replaces the old one whole.
  enter("a.zip\rb.zip\rc.zip\r\rn3\rx\r");
  expectRows({{1, reviewTitle}, {3, "2 A.ZIP"}, {4, "3 X"}, {5, "4 C.ZIP"}, {7, correct}});
  // Enter alone, or 0, changes nothing.
  enter("a.zip\rb.zip\rc.zip\r\rn\r");
  expectRows({{1, reviewTitle}, {4, "3 B.ZIP"}});
}

TEST_F(ManualEntryTest, ACorrectionIsTestedOnlyForItsLength) {
  start({"OLD.ZIP"});
  // Twelve characters, the most a name holds, are taken.
  enter("a.zip\r\rnabcdefgh.zip\r");
  expectRows({{1, reviewTitle}, {3, "2 ABCDEFGH.ZIP"}});
  // Thirteen characters, one more than fits. They are typed over A.ZIP on row 9, so the row shows
  // the refused name.
  enter("a.zip\r\rnABCDEFGHI.ZIP\r");
  expectRows({{7, ""},
              {8, "Enter new data for record #2, or hit <Enter> to delete it."},
              {9, "2 ABCDEFGHI.ZIP"},
              {10, "ERROR: Filename has too many characters.  Hit <Enter>"}});
  // The x answers the error message and is dropped. Record 2 is shown again as A.ZIP, so the
  // refused name was not stored.
  enter("a.zip\r\rnABCDEFGHI.ZIP\rx\r");
  expectRows({{10, "ERROR: Filename has too many characters.  Hit <Enter> x"},
              {11, ""},
              {12, ""},
              {13, "Enter new data for record #2, or hit <Enter> to delete it."},
              {14, "2 A.ZIP"}});
  expectCursor(14, 3);
  // Illegal characters, a directory and a restricted extension all pass.
  for (const std::string name : {"ab*\\..x", "dir", "\\temp"}) {
    SCOPED_TRACE(name);
    // The first name must be a ZIP, since under +ZIP the filename prompt would refuse another
    // extension before any correction could be made.
    start({"OLD.ZIP"}, "700", "+ZIP\r\n");
    enter("a.zip\r\rn" + name + "\r");
    expectRows({{1, reviewTitle}, {3, "2 " + upperCase(name)}});
  }
}

TEST_F(ManualEntryTest, DeletingTheOnlyNameOffersToStartAgain) {
  start({"OLD.ZIP"});
  // With one new name the question which entry to fix is left out, and n leads straight to the new
  // data.
  enter("a.zip\r\rn");
  expectRows({{3, "2 A.ZIP"}, {6, choices + " N"}, {7, ""},
              {8, "Enter new data for record #2, or hit <Enter> to delete it."}, {9, "2 A.ZIP"}});
  expectCursor(9, 3);
  enter("a.zip\r\rn\r");
  expectRows({{10, ""}, {11, "You've input a net total of no data."}, {12, ""},
              {13, "(M)ore manual entry, or any other key for Main Menu:"}});
  // M: the entry screen again, with the list as it was loaded.
  enter("a.zip\r\rn\rm");
  expectRows({{3, "Alphabetical list contains 1 filenames.  Current limit is 700."}, {5, hint},
              {7, "Input filename #2 (or <Enter> to move on):"}});
}

TEST_F(ManualEntryTest, DeletingMovesTheLaterNamesUp) {
  start({"OLD.ZIP"});
  // The 2 picks A, and the empty line after it deletes that name. B then moves from slot 3 to 2
  // and C from 4 to 3.
  enter("a\rb\rc\r\rn2\r\r");
  expectRows({{1, reviewTitle}, {3, "2 B"}, {4, "3 C"}, {5, ""}, {6, correct}});
}

TEST_F(ManualEntryTest, MoreEntriesGoOnAtTheNextSlot) {
  start({"OLD.ZIP"});
  // The prompt for slot 3 continues under the review: the screen is not cleared and the directory
  // hint is not repeated.
  enter("a\r\rm");
  expectRows({{3, "2 A"}, {6, choices + " M"}, {7, ""}, {8, "Input filename #3 (or <Enter> to move on):"}});
  enter("a\r\rmb\r\r");
  expectRows({{1, reviewTitle}, {3, "2 A"}, {4, "3 B"}});
}

TEST_F(ManualEntryTest, AcceptedNamesGoIntoBothFilesWithTheOldStamp) {
  startFiles({"B.ARC", "D.ZIP"}, {"B.ARC", "D.ZIP"});
  // The extension list a day behind gets the stamp of the alphabetical one.
  writeFile("EXTEN.QBW", dataFileText("940314", "235959", {"B.ARC", "D.ZIP"}));
  enter("c.zip\ra.txt\rb.arc\r\ry");
  // The sorting lines count all 3 typed names as new. B.ARC is then found in both files, which
  // brings the count down to 2 in each pass.
  expectRows({{7, correct},
              {8, choices + " Y"},
              {9, ""},
              {10, "Sorting 2 records on disk plus 3 new entries alphabetically...."},
              {11, ""},
              {12, "B.ARC        is already recorded; duplicate has been removed.  New entries: 2"},
              {13, ""},
              {14, ""},
              {15, "Reading EXTEN.QBW"},
              {16, "Sorting 2 records on disk plus 3 new entries by extension...."},
              {17, ""},
              {18, "B.ARC        is already recorded; duplicate has been removed.  New entries: 2"},
              {19, ""},
              {20, ""},  // the line end written between the count and the names
              {21, ""},
              {22, "Manual entry completed.  Hit any key:"}});
  expectCursor(22, 39);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "91500", {"A.TXT", "B.ARC", "C.ZIP", "D.ZIP"}));
  // Ordered by extension first and by name within it, so B.ARC comes before A.TXT and the two ZIP
  // names follow.
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940315", "91500", {"B.ARC", "A.TXT", "C.ZIP", "D.ZIP"}));
  EXPECT_FALSE(fileExists("temp.qbw"));

  // The key is not written back; the main menu follows.
  startFiles({"B.ARC", "D.ZIP"}, {"B.ARC", "D.ZIP"});
  // The third Enter accepts at the review, and k answers the closing message.
  enter("c.zip\r\r\rk");
  EXPECT_EQ(row(1), menuTitle);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "91500", {"B.ARC", "C.ZIP", "D.ZIP"}));
}

// Another run replaces the files while this entry waits at a key: the
// accepted names go into them as they are then, and nothing it recorded is
// lost, nor does a stamp go back.
class ManualEntryBesideAnotherRun : public ManualEntryTest {
 protected:
  // The text is written under another name and then renamed over the old file, so the program
  // finds either the whole old file or the whole new one.
  void replaceFile(const std::string& name, const std::string& text) {
    writeFile(name + ".new", text);
    std::filesystem::rename(dir_ / (name + ".new"), dir_ / name);
  }
  void anotherRunRecords(const Names& alphaNames, const Names& extenNames) {
    // Runs later, between the keys typed before and after this call. The names are captured by
    // copy, as the arguments may be gone by then.
    keys.meanwhile([=, this] {
      replaceFile("ALPHA.QBW", dataFileText("941201", "120000", alphaNames));
      replaceFile("EXTEN.QBW", dataFileText("941201", "120000", extenNames));
    });
  }
};

TEST_F(ManualEntryBesideAnotherRun, AtTheReviewTheNamesGoIntoTheFilesAsTheyAreAtTheAcceptance) {
  startFiles({"B.ARC", "D.ZIP"}, {"B.ARC", "D.ZIP"});
  // The keys are typed piecemeal rather than through enter(), because the replacement has to fall
  // between the list shown at the review and the y that accepts it.
  keys.type("4c.zip\ra.txt\rb.arc\r\r");
  anotherRunRecords({"A.TXT", "B.ARC", "D.ZIP", "E.LZH"}, {"B.ARC", "E.LZH", "A.TXT", "D.ZIP"});
  keys.type("y");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  // Four records on disk, not the two loaded at the start. A.TXT was new when typed but has been
  // recorded since, so only C.ZIP is left to add.
  expectRows({{10, "Sorting 4 records on disk plus 3 new entries alphabetically...."},
              {12, "B.ARC        is already recorded; duplicate has been removed.  New entries: 2"},
              {13, "A.TXT        is already recorded; duplicate has been removed.  New entries: 1"}});
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("941201", "120000", {"A.TXT", "B.ARC", "C.ZIP", "D.ZIP", "E.LZH"}));
  // The later stamp of the other run stays in both files; 940315, which this entry loaded, is not
  // written back.
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("941201", "120000", {"B.ARC", "E.LZH", "A.TXT", "C.ZIP", "D.ZIP"}));
  EXPECT_FALSE(fileExists("temp.qbw"));
}

TEST_F(ManualEntryBesideAnotherRun, NamesThatNoLongerFindRoomAreToldAndLeftOut) {
  startFiles({"B.ARC"}, {"B.ARC"}, "100");
  keys.type("4a.zip\rc.zip\r\r");
  // 99 names and B.ARC make 100, exactly the limit, so neither typed name finds room.
  Names full = numberedNames(99);
  full.push_back("B.ARC");
  anotherRunRecords(full, full);
  keys.type("y");
  std::string screen;
  // Copied while the message waits for its key, because the main menu has replaced it by the end
  // of the run.
  keys.meanwhile([&] { screen = screenText(); });
  // After this Enter the file is read once more. The same two names are left out, of which the
  // user has been told, so no second message appears and the program restarts.
  keys.type("\r");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_NE(screen.find("The maximum file capacity of 100 has been reached."), std::string::npos) << screen;
  EXPECT_NE(screen.find("Another QNBW has added filenames meanwhile; these were not entered:\nA.ZIP\nC.ZIP"),
            std::string::npos) << screen;
  // Nothing of the entry found room: the files stay as the other run left them.
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("941201", "120000", full));
  EXPECT_EQ(row(1), menuTitle);
}

TEST_F(ManualEntryBesideAnotherRun, AtABackUpQuestionTheNamesGoIntoTheFilesAsTheyAreThen) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  alpha = dataFileText("940315", "91500", {"B.ARC"});
  writeFile("ALPHA.QBW", alpha);
  writeFile("EXTEN.QBW", alpha);
  keys.type("4a.zip\r\ry");
  // Queued after the y, so the files change only once the names are accepted and the back-up
  // question is waiting.
  anotherRunRecords({"B.ARC", "G.ZIP"}, {"B.ARC", "G.ZIP"});
  keys.type("*\rN\r\r");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(row(console.cursorRow()), "Manual entry completed.  Hit any key:") << screenText();
  // G.ZIP, recorded during the question, is kept along with the typed A.ZIP, and the stamp is the
  // later one.
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("941201", "120000", {"A.ZIP", "B.ARC", "G.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("941201", "120000", {"B.ARC", "A.ZIP", "G.ZIP"}));
  EXPECT_FALSE(fileExists("temp.qbw"));
}

TEST_F(ManualEntryTest, BackUpQuestionsOfBothPasses) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  alpha = dataFileText("940315", "91500", {"B.ARC"});
  writeFile("ALPHA.QBW", alpha);
  writeFile("EXTEN.QBW", alpha);
  // A bad name for the first back-up is asked for again after the trap's
  // message, which follows the screen; N there, then the default name.
  enter("a.zip\r\ry*\rN\r\r");
  const int last = console.cursorRow();
  EXPECT_EQ(row(last), "Manual entry completed.  Hit any key:") << screenText();
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "91500", {"A.ZIP", "B.ARC"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940315", "91500", {"B.ARC", "A.ZIP"}));
  // N turned down the first back-up, so only the second pass left one. It holds the text from
  // before the merge, which was the same for both files here.
  EXPECT_FALSE(exists("ALPHA.BAK"));
  EXPECT_EQ(readFile("EXTEN.BAK"), alpha);
  EXPECT_FALSE(fileExists("temp.qbw"));
}

TEST_F(ManualEntryTest, WithoutTheExtensionListOnlyAlphaQbwChanges) {
  startFiles({"B.ARC"}, {}, "700", "DISABLED");
  // With the extension list disabled the missing file must neither stop the entry nor be created
  // by it.
  std::filesystem::remove(dir_ / "EXTEN.QBW");
  enter("a.zip\r\r\r");
  // Enter accepts, as every key but N, M, R and A does.
  expectRows({{7, ""},
              {8, "Sorting 1 records on disk plus 1 new entry alphabetically.."},
              {9, ""},
              {10, ""},
              {11, ""},
              {12, "Manual entry completed.  Hit any key:"}});
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "91500", {"A.ZIP", "B.ARC"}));
  EXPECT_FALSE(exists("EXTEN.QBW"));
  EXPECT_FALSE(fileExists("temp.qbw"));
}

// The two files change together: a manual entry that cannot go on, in
// either pass, leaves both as they were, and no work file behind.
TEST_F(ManualEntryTest, AManualEntryThatFailsChangesNeitherFile) {
  enum class Damage { Missing, NotOurs, DiskFull, DiskFullAtAlpha };
  struct Case {
    const char* what;
    Damage damage;
    std::string shown;  // a row of the screen the run ends on
  };
  const Case cases[] = {
      {"EXTEN.QBW missing", Damage::Missing, "File not found."},
      {"EXTEN.QBW not one of ours", Damage::NotOurs, "The current data file is not compatible with version 2.5."},
      {"a full disk at EXTEN.QBW", Damage::DiskFull, "Disk full."},
      {"a full disk at ALPHA.QBW, after the work file", Damage::DiskFullAtAlpha, "Disk full."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Written afresh for each case, because the case before may have removed or overwritten
    // EXTEN.QBW.
    startFiles({"B.ARC"}, {"B.ARC"});
    if (c.damage == Damage::Missing) std::filesystem::remove(dir_ / "EXTEN.QBW");
    if (c.damage == Damage::NotOurs) writeFile("EXTEN.QBW", "NOT OURS\r\n");
    // Taken after the damage, so the check is that the run leaves the damaged file as it found it.
    // A missing file counts as an empty text on both sides.
    const std::string exten = exists("EXTEN.QBW") ? readFile("EXTEN.QBW") : "";
    {
      // Lives only for the run, so the checks after the block read the files without it.
      testing::HostCallFaults faults;
      // Room for ALPHA.QBW and its work file, not for EXTEN.QBW as well.
      if (c.damage == Damage::DiskFull) faults.failWritesAfter(120, ENOSPC);
      // Room for the work file's one name only.
      if (c.damage == Damage::DiskFullAtAlpha) faults.failWritesAfter(20, ENOSPC);
      enter("a.zip\r\r\r");
    }
    bool shown = false;
    // The row of the message depends on how far the run got, so the whole screen is searched.
    for (int r = 1; r <= 25; ++r) shown = shown || row(r).find(c.shown) != std::string::npos;
    EXPECT_TRUE(shown) << screenText();
    EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
    EXPECT_EQ(exists("EXTEN.QBW") ? readFile("EXTEN.QBW") : "", exten);
    EXPECT_FALSE(fileExists("temp.qbw"));
  }
}

TEST_F(ManualEntryTest, OnlyDuplicatesChangeNothing) {
  // With and without the second pass, the one typed name is already recorded. No new name remains,
  // so even the stamp and the back-ups stay untouched.
  for (const std::string extensions : {"ENABLED", "DISABLED"}) {
    SCOPED_TRACE(extensions);
    startFiles({"A.ZIP", "B.ZIP"}, {"A.ZIP", "B.ZIP"}, "700", extensions);
    enter("b.zip\r\r\r");
    EXPECT_EQ(row(console.cursorRow()), "No new filenames were encountered.  Hit any key:");
    EXPECT_EQ(row(console.cursorRow() - 1), "");
    EXPECT_EQ(row(console.cursorRow() - 2), "");
    expectFilesUntouched();
  }
}

TEST_F(ManualEntryTest, DirectoryListingsNameOnlyAPathAndSwitches) {
  std::filesystem::create_directory(dir_ / "dl");
  // One name holds a blank, which shows below where a typed path is split into parameters.
  for (const char* name : {"a.zip", "b.zip", "c.txt", "my file.zip"}) writeFile(std::string("dl/") + name, "");
  const std::string dl = (dir_ / "dl").string();
  const std::string title = std::string(19, ' ') + " Quennelbrightwhistler Manual Data Entry";
  struct Case {
    std::string typed;
    Rows rows;  // from row 3, the listing's own first line
  };
  // A semicolon starts no second command, and a blank splits the path even inside quotes, giving
  // the message about file.zip.
  const Case cases[] = {
      {dl + "/*.zip/w", {{4, " Directory of " + dl}, {6, "A.ZIP           B.ZIP           MY FILE.ZIP"}}},
      {"\\" + dl.substr(1) + "\\*.TXT/W", {{4, " Directory of " + dl}, {6, "C.TXT"}}},
      {dl + ";ls", {{4, " Directory of " + dir_.string()}, {6, "File not found"}}},
      {dl + "/my file.zip", {{3, "Too many parameters - file.zip"}}},
      {"\"" + dl + "/my file.zip\"", {{3, "Too many parameters - file.zip"}}},
      {dl + "/\"a\".zip", {{4, " Directory of " + dl}, {6, "File not found"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    start({"OLD.ZIP"});
    enter(c.typed + "\r");
    EXPECT_EQ(row(1), title);
    EXPECT_EQ(row(2), "");
    expectRows(c.rows);
    // Listings differ in length, so the prompt's row is taken from the cursor and the hint is
    // looked for two rows above it.
    const int promptRow = console.cursorRow();
    expectRows({{promptRow - 2, hint}, {promptRow - 1, ""}, {promptRow, "Input filename #2 (or <Enter> to move on):"}});
  }
  EXPECT_FALSE(exists("ls"));

  // A drive letter maps as every path does.
  ::setenv("QNBW_DRIVE_C", dl.c_str(), 1);
  start({"OLD.ZIP"});
  enter("c:\\*.zip/w\r");
  // A path with a drive letter adds the volume line, which moves the directory line from row 4 to
  // row 5.
  expectRows({{3, ""}, {4, " Volume in drive C has no label"}, {5, " Directory of " + dl},
              {7, "A.ZIP           B.ZIP           MY FILE.ZIP"}});
}

TEST_F(ManualEntryTest, DirListsTheCurrentDirectoryWideAndPaged) {
  // Enough files to overfill one screen even in the wide format, so the listing has to stop for a
  // key.
  for (int i = 1; i <= 120; ++i) writeFile("f" + std::to_string(i) + ".zip", "");
  for (const std::string typed : {"dir", "Dir", "DIR"}) {
    SCOPED_TRACE(typed);
    start({"OLD.ZIP"}, "5");
    enter(typed + "\r");
    // The screen was cleared for the listing, which stops when it is full.
    expectRows({{1, ""}, {2, " Directory of " + dir_.string()}, {24, "Press any key to continue . . ."}});
    // The blank answers the listing's pause, and the program goes on to its own prompt.
    enter(typed + "\r ");
    const int promptRow = console.cursorRow();
    // Unlike after a refused name, the warning is given again after a listing: one name under a
    // limit of 5 leaves room for 4.
    expectRows({{promptRow - 4, hint}, {promptRow - 3, ""}, {promptRow - 2, ""},
                {promptRow - 1, "WARNING: You have room for only 4 more filenames!"},
                {promptRow, "Input filename #2 (or <Enter> to move on):"}});
  }
}

}  // namespace
}  // namespace qnbw
