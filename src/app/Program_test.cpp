/*
 * Plays turns of the program on a headless console and compares the final screen, exit status and
 * end message. Keys are queued beforehand, and the files written before a run decide how far it
 * gets. When the queue is empty at a question, the program ends with status 1 and leaves that
 * question on the screen, which is how many tests stop at the place they examine. A few call
 * mainMenu or quitProgram directly with a state of their own.
 */
#include "app/Program.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "console/HeadlessBackend.h"
#include "support/ProgramRun.h"
#include "turn/Closing.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

using testing::ProgramTest;
using testing::runToEnd;
using testing::settingsText;

TEST_F(ProgramTest, MainMenuScreen) {
  keys.type("3");
  ProgramState state{console};
  EXPECT_EQ(mainMenu(state), 3.0f);
  // The bar fills the row exactly: 23 columns of padded name, 3 of version, 27 blanks and 27 of
  // closing text make 80. A version text of another length would shift the right-hand part.
  EXPECT_EQ(console.screen().rowText(1),
            " Quennelbrightwhistler 2.5                           Telix Usage Log Compatible ");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c).bg, 3) << c;
  EXPECT_EQ(cell(1, 2).fg, 0);
  // The entries of menuLines take one row each from row 5, blank ones included, so the sixth
  // stands on row 10. Column 31 means 30 leading blanks.
  const std::pair<int, std::string> menu[] = {
      {5, "                              1. Update Data With"},
      {6, "                                 Telix Usage Log"},
      {7, ""},
      {8, "                              2. Display Data"},
      {10, "                              3. Configuration Setup"},
      {12, "                              4. Enter Data Manually"},
      {14, "                              5. Filename Search"},
      {16, "                              6. Print Data"},
      {17, ""},
      {18, "                              7. Quit Program"},
      {21, "                                 Enter choice: 3"},
  };
  for (const auto& [r, text] : menu) EXPECT_EQ(row(r), text) << r;
  // The prompt starts at column 34 and is 13 characters long, so column 47, index 46 here, holds
  // the blank before the number.
  EXPECT_EQ(console.screen().rowText(21).substr(46, 4), " 3  ");  // a blank on each side
  EXPECT_EQ(cell(5, 31), (Cell{'1', 7, 0}));
  EXPECT_EQ(console.cursorRow(), 22);
}

// startProgram quits on any choice outside 1 to 6, so letters, Enter, Escape and arrow keys must
// all come out of the menu as such a number. Each key gets a fresh backend and console, because
// every run ends on the closing screen.
TEST_F(ProgramTest, KeysOutsideOneToSixQuit) {
  for (Key key : {Key::character('7'), Key::character('0'), Key::character('9'), Key::character('q'),
                  Key::character(keyEnter), Key::character(keyEscape), Key::of(SpecialKey::Up)}) {
    HeadlessBackend menuKeys;
    menuKeys.press(key);
    Console quitConsole{menuKeys};
    EXPECT_EQ(runToEnd(quitConsole).status, 0);
    EXPECT_EQ(testing::trimmedRow(quitConsole.screen(), 1),
              "                     Thanks for using Quennelbrightwhistler");
  }
}

TEST_F(ProgramTest, ClosingScreen) {
  keys.type("7");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console.screen().rowText(1).substr(21, 38), "Thanks for using Quennelbrightwhistler");
  // Each cell is compared with its own character, so only the colours are tested, across all 80
  // columns.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c), (Cell{console.screen().at(1, c).ch, 0, 3})) << c;
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(3), "");
  const std::pair<int, std::string> credits[] = {
      {4, std::string(24, ' ') + "Quennelbrightwhistler  version 2.5"},
      {5, ""},
      {6, std::string(17, ' ') + "A re-creation for Linux of the DOS text-mode original,"},
      {7, std::string(17, ' ') + "keeping its screens, its files and its ways."},
      {8, ""},
      {9, std::string(17, ' ') + "Telix is the terminal program whose usage log"},
      {10, std::string(17, ' ') + "Quennelbrightwhistler reads; the credit for Telix"},
      {11, std::string(17, ' ') + "belongs to its makers."},
  };
  for (const auto& [r, text] : credits) EXPECT_EQ(row(r), text) << r;
  for (int r = 12; r <= 25; ++r) EXPECT_EQ(row(r), "") << r;
  EXPECT_EQ(console.cursorRow(), 21);
  EXPECT_EQ(console.cursorColumn(), 1);
}

// Calls quitProgram directly with a count set by hand, so the closing bar is tested without any
// update or data files. The end arrives as an exception, which has to be caught before the screen
// can be examined.
TEST_F(ProgramTest, UnattendedClosingBarCarriesTheCount) {
  ProgramState state{console, unattendedRun};
  state.retrievedCount = 5;
  try {
    quitProgram(state);
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.status, 0);
  }
  EXPECT_EQ(console.screen().rowText(16),
            "             Data update completed.  Download filenames retrieved: 5            ");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(16, c).bg, 3) << c;
  EXPECT_EQ(console.cursorRow(), 19);
}

// The directory holds no settings file, so even the configuration choice fails while loading.
// Status 1 comes from the keys running out at "Hit any key:".
TEST_F(ProgramTest, FileNotFoundScreenForChoiceThree) {
  keys.type("3");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "ERROR: File not found.");
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(4), "Make sure all of QNBW's data files are in the");
  EXPECT_EQ(row(7), "your Telix Usage Log.");
  EXPECT_EQ(row(10), "     Current directory  -->  " + dir_.string());
  // Log name and path stay blank because no settings were loaded to supply them.
  EXPECT_EQ(row(12), "Current usage log name  -->");
  EXPECT_EQ(row(14), "Current usage log path  -->");
  EXPECT_EQ(row(17), "Hit any key:");
  EXPECT_EQ(keys.beeps(), 1);
  EXPECT_FALSE(exists("curdir.qbw"));
  EXPECT_FALSE(exists("CURDIR.QBW"));
}

// The 3 fails on the missing settings and the x answers the trap's question, which starts a new
// turn. Its menu finds no key left, so the choice stays blank and the status is 1.
TEST_F(ProgramTest, AfterTheTrapsKeyTheMenuComesBack) {
  keys.type("3x");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(row(21), "                                 Enter choice:");
}

// Three fields are present where loading needs eight, so reading runs past the end: error 62, not
// the error 53 of a missing file.
TEST_F(ProgramTest, TruncatedSettingsFileIsFatal) {
  writeFile("SETUP.QBW", "TELIX.USE\r\nC:\\TELIX\r\n 700 \r\n");
  keys.type("3");
  EXPECT_EQ(run(), 1);
  EXPECT_FALSE(keysRanOut());  // it ends without waiting for a key
  EXPECT_EQ(row(2), "ERROR: And it's a fatal error!");
  EXPECT_EQ(row(4), "Make sure that your SETUP.QBW, ALPHA.QBW, and");
  EXPECT_EQ(row(5), "EXTEN.QBW files are in the proper forms as");
  EXPECT_EQ(row(6), "described near the beginning of QNBW25.DOC.");
  EXPECT_EQ(row(8), "Error code = 62");
  EXPECT_EQ(console.screen().rowText(8).substr(0, 16), "Error code = 62 ");
}

// 0 and 5462 lie just outside the range 1 to 5461, and 100000 is far beyond it; all must give
// error 9. Choice 1 is used because choice 3 never creates the list. No data files are needed,
// since the list is created before the update starts.
TEST_F(ProgramTest, CapacityOutsideTheListLimitIsFatalError9) {
  for (const char* capacity : {"0", "5462", "100000"}) {
    SCOPED_TRACE(capacity);
    writeFile("SETUP.QBW", settingsText(capacity));
    HeadlessBackend menuKeys("1");
    Console errorConsole{menuKeys};
    EXPECT_EQ(runToEnd(errorConsole).status, 1);
    EXPECT_EQ(testing::trimmedRow(errorConsole.screen(), 3), "ERROR: And it's a fatal error!");
    EXPECT_EQ(testing::trimmedRow(errorConsole.screen(), 9), "Error code = 9");
  }
}

// The settings load but ALPHA.QBW does not exist. The working screen is drawn before the failure,
// and the error text stands one row lower than in the tests where loading the settings fails. The
// log name now comes from the settings.
TEST_F(ProgramTest, MissingDataFileDuringAnUpdate) {
  writeFile("SETUP.QBW", settingsText());
  keys.type("1");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(row(3), "ERROR: File not found.");
  EXPECT_EQ(row(13), "Current usage log name  -->  TELIX.USE");
  EXPECT_EQ(row(18), "Hit any key:");
}

TEST_F(ProgramTest, ABadLogNameIsReportedAsAFileNotFoundNotAskedForAsABackUp) {
  // All eight fields are present and ALPHA.QBW is made below, so the log name alone can cause the
  // error. The extension list is disabled, so EXTEN.QBW is not needed.
  writeFile("SETUP.QBW", "TELIX*.USE\r\n\r\n 700 \r\n 0 \r\nDISABLED\r\nNO\r\nno\r\n 3 \r\n");
  writeFile("ALPHA.QBW", testing::dataFileText("0", "0", {}));
  keys.type("1");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(row(3), "ERROR: File not found.");
  EXPECT_EQ(row(13), "Current usage log name  -->  TELIX*.USE");
  EXPECT_EQ(row(18), "Hit any key:");
}

TEST_F(ProgramTest, UnattendedErrorEndsAfterTwoLineEnds) {
  writeFile("SETUP.QBW", settingsText());
  EXPECT_EQ(run(unattendedRun), 1);
  EXPECT_FALSE(keysRanOut());
  EXPECT_EQ(row(3), "ERROR: File not found.");
  EXPECT_EQ(row(15), "Current usage log path  -->");
  // Row 18 is where an attended update asks "Hit any key:"; here the cursor stops there and no key
  // is read.
  EXPECT_EQ(console.cursorRow(), 18);
}

// The question comes before any list is read, so no data file has to exist. The run ends at the
// question for want of a key.
TEST_F(ProgramTest, ListQuestionOnlyWithTheExtensionListEnabled) {
  writeFile("SETUP.QBW", settingsText());
  keys.type("2");
  EXPECT_EQ(run(), 1);
  // The bar is 79 columns wide, 22 blanks, 34 of title and 23 blanks, which leaves column 80 in
  // the background colour 0.
  EXPECT_EQ(console.screen().rowText(1).substr(0, 79),
            std::string(22, ' ') + "Quennelbrightwhistler Data Display" + std::string(23, ' '));
  EXPECT_EQ(cell(1, 79).bg, 3);
  EXPECT_EQ(cell(1, 80).bg, 0);
  EXPECT_EQ(row(6), "View which list?");
  EXPECT_EQ(row(8), "1. Alphabetical List");
  EXPECT_EQ(row(9), "2. Extension List");
  EXPECT_EQ(row(11), "Input choice: (Default = 1)");
}

// An empty ALPHA.QBW is enough for loading to succeed, and with the extension list disabled no
// EXTEN.QBW is made. The search screen then replaces the working screen.
TEST_F(ProgramTest, WorkingScreenForTheChoicesThatLoad) {
  writeFile("SETUP.QBW", settingsText("700", "DISABLED"));
  writeFile("ALPHA.QBW", testing::dataFileText("0", "0", {}));
  keys.type("5");  // the search: after loading, its own screen
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(row(1), std::string(20, ' ') + " Quennelbrightwhistler Filename Search");
}

// The note on a missing settings file comes with the end of the program,
// turns later; a settings file made meanwhile (by qnbw-init in another
// window) makes it wrong, so it is left out then, and so is a second copy.
TEST_F(ProgramTest, MissingSettingsNoteAtTheEnd) {
  const std::string note = "qnbw: no SETUP.QBW in " + dir_.string() + "; qnbw-init creates a new set of files";
  // The 7 quits in a later turn with a fresh ProgramState, so the note appears only because
  // runProgram remembers the missing file across turns.
  keys.type("3x7");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(endMessage, note);

  // A backend that makes the settings file while the trap waits for its key.
  class MakingSettings : public HeadlessBackend {
   public:
    using HeadlessBackend::HeadlessBackend;
    // Row 17 holds the trap's question when the settings are missing, so the file appears after
    // the failure but before the program ends.
    Key nextKey(const Screen& screen) override {
      if (testing::trimmedRow(screen, 17) == "Hit any key:") testing::writeBytes("SETUP.QBW", settingsText());
      return HeadlessBackend::nextKey(screen);
    }
  };
  MakingSettings madeMeanwhile("3x7");
  Console console2{madeMeanwhile};
  EXPECT_EQ(runToEnd(console2).message, "");

  // The run above left a settings file behind; with it, choice 3 would open the configuration menu
  // instead of failing.
  std::filesystem::remove(dir_ / "SETUP.QBW");
  keys.type("3");
  EXPECT_EQ(run(), 1);
  // An end that has its own message keeps it, and the note follows on a new line.
  EXPECT_EQ(endMessage, "qnbw: keyboard input ended\n" + note);
  EXPECT_EQ(run(unattendedRun), 1);
  // The unattended error already contains the note's text, so it is not added again. substr(6)
  // drops the leading "qnbw: ", which here stands before the error number.
  EXPECT_EQ(endMessage, "qnbw: error 53: " + note.substr(6));
}

}  // namespace
}  // namespace qnbw
