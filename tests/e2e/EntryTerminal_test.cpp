// Manual entry of the real binary in a terminal emulator (tmux): names typed,
// a directory listed, a name corrected over the old one on the screen, and
// both data files as the merges write them.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TerminalTestFixture.h"
#include "host/DosNames.h"
#include "support/Builders.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;

using testing::dataFileText;

// Menu choices and yes/no questions take a single key, so the test sends those with sendText
// alone; typeLine is for prompts that read a whole line and need Enter to finish it.
class EntryTerminalTest : public TerminalFixture {
 protected:
  void typeLine(const std::string& text) {
    session_->sendText(text);
    session_->sendKeys({"Enter"});
  }
};

TEST_F(EntryTerminalTest, ThreeNamesAListingAndACorrectionIntoBothFiles) {
  // The 700 comes back in the limit on the entry screen, and the NO keeps back-ups off, which is
  // why no ALPHA.BAK may exist at the end.
  writeFile("SETUP.QBW", testing::settingsText("700", "ENABLED", "NO", "no"));
  writeFile("ALPHA.QBW", dataFileText("940315", "91500", {"B.ARC", "D.ZIP"}));
  // The extension list is a day behind; a manual entry gives it the stamp of the other.
  const std::string oldExten = dataFileText("940314", "235959", {"B.ARC", "D.ZIP"});
  writeFile("EXTEN.QBW", oldExten);
  fs::create_directory(dir_ / "dl");
  // notes.txt does not match *.zip, so it must stay out of the listing.
  for (const char* name : {"c.zip", "e.zip", "notes.txt"}) writeFile(std::string("dl/") + name, "");
  start();
  expectMainMenu();

  session_->sendText("4");
  const std::string title = std::string(19, ' ') + " Quennelbrightwhistler Manual Data Entry";
  const std::string hint = "To view a directory, input path and file parameters, such as c:\\mysub\\*.zip/w";
  expectRows({{1, title},
              {2, ""},
              {3, "Alphabetical list contains 2 filenames.  Current limit is 700."},
              {4, ""},
              {5, hint},
              {6, ""},
              {7, "Input filename #3 (or <Enter> to move on):"}});
  // Columns count from 1: the prompt is 42 characters, a space follows, and the cursor waits at
  // 44.
  expectCursor(7, 44);

  typeLine((dir_ / "dl").string() + "/*.zip/w");
  // A path with a pattern is listed, not recorded, so the prompt below the listing still asks for
  // #3.
  expectRows({{1, title},
              {2, ""},
              {3, ""},
              {4, " Directory of " + (dir_ / "dl").string()},
              {5, ""},
              {6, "C.ZIP           E.ZIP"},
              {8, hint},
              {9, ""},
              {10, "Input filename #3 (or <Enter> to move on):"}});
  expectCursor(10, 44);

  typeLine("c.zip");
  typeLine("a.txt");
  typeLine("e.zip");
  // Three names after the two on disk move the prompt from #3 to #6.
  expectRows({{13, "Input filename #6 (or <Enter> to move on):"}});
  session_->sendKeys({"Enter"});
  // The new names keep the order they were typed in; sorting waits until they are accepted.
  expectRows({{1, "You've just input the following filename(s):"},
              {2, ""},
              {3, "3 C.ZIP"},
              {4, "4 A.TXT"},
              {5, "5 E.ZIP"},
              {6, ""},
              {7, "Is everything correct? (Y/n)"},
              {8, "or (M)ore entries, (R)elist, or (A)bort:"}});
  expectCursor(8, 42);

  session_->sendText("n");
  expectRows({{8, "or (M)ore entries, (R)elist, or (A)bort: N"}, {10, "Fix which entry? (3-5, or <Enter> for no change)"}});
  expectCursor(10, 50);
  typeLine("5");
  expectRows({{12, "Enter new data for record #5, or hit <Enter> to delete it."}, {13, "5 E.ZIP"}});
  // Column 3 is the first letter of the old name, behind "5 ".
  expectCursor(13, 3);
  // What is typed stands over the old name.
  session_->sendText("f.a");
  // Three typed characters cover "E.Z" and leave "IP" of E.ZIP standing.
  expectRows({{13, "5 f.aIP"}});
  expectCursor(13, 6);
  session_->sendText("rc");
  session_->sendKeys({"Enter"});
  // The correction returns to the same question, with the new name in capitals and the answer N
  // cleared.
  expectRows({{3, "3 C.ZIP"}, {4, "4 A.TXT"}, {5, "5 F.ARC"}, {8, "or (M)ore entries, (R)elist, or (A)bort:"}});

  session_->sendText("y");
  expectRows({{8, "or (M)ore entries, (R)elist, or (A)bort: Y"},
              {10, "Sorting 2 records on disk plus 3 new entries alphabetically...."},
              {11, ""},
              {12, ""},
              {13, "Reading EXTEN.QBW"},
              {14, "Sorting 2 records on disk plus 3 new entries by extension...."},
              {15, ""},
              {16, ""},
              {17, ""},
              {18, "Manual entry completed.  Hit any key:"}});
  expectCursor(18, 39);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "91500", {"A.TXT", "B.ARC", "C.ZIP", "D.ZIP", "F.ARC"}));
  // Extension decides first, then name: ARC holds B and F, TXT holds A, ZIP holds C and D. The
  // stamp has moved from 940314 to that of ALPHA.QBW.
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940315", "91500", {"B.ARC", "F.ARC", "A.TXT", "C.ZIP", "D.ZIP"}));
  EXPECT_FALSE(fileExists("temp.qbw"));
  EXPECT_FALSE(exists("ALPHA.BAK"));

  session_->sendText("x");
  expectMainMenu();
  session_->sendText("7");
  // On a wrong exit status the last screen is printed to show where the program stood.
  EXPECT_EQ(session_->waitForExit(patience), 0) << session_->screenText();
}

}  // namespace
}  // namespace qnbw
