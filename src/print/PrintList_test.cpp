/*
 * Runs menu choice 6 from end to end with typed keys and checks the screen, the print file, its
 * back-up and what reaches the spooler. The fixture writes a settings file and two data files,
 * then offers two ways to run: print() needs the keys to lead back to the main menu, while
 * printUntilKeysEnd() lets them run out so that the screen can be examined at that point. Expected
 * print files come from writePrintFile itself, so the layout is tested elsewhere and these tests
 * cover the choices, files and errors around it.
 */
#include "print/PrintList.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/Clock.h"
#include "print/PageLayout.h"
#include "store/DataFile.h"
#include "store/EntryForms.h"
#include "support/HostCallFaults.h"
#include "support/ProgramRun.h"
#include "textfile/TextWriter.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;

std::vector<std::string> namesUpTo(int n) {
  std::vector<std::string> names;
  for (int i = 1; i <= n; ++i) names.push_back("FILE" + std::to_string(i) + ".ZIP");
  return names;
}

// A data file with the stamp 950314, 93015, each name padded with blanks to 12 columns. Names must
// not exceed 12 characters: "LONGNAME.TXT" gets no blanks, and for a longer one the unsigned
// subtraction would wrap and the string constructor throw.
std::string dataFileOf(const std::vector<std::string>& names) {
  std::string text = dataFileText("950314", "93015", {});
  for (const std::string& name : names) text += name + std::string(12 - name.size(), ' ') + "\r\n";
  return text;
}

// One reading of the clock serves both texts, as in printList, so the date and time cannot come
// from different days.
std::string createdNow() {
  const auto now = std::chrono::system_clock::now();
  return createdOnText(dateText(now), timeText(now));
}

// The menu choice 6 run with the keys; PATH holds only a directory of this
// test's own, so that no real spooler is reached.
class PrintTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    const char* path = std::getenv("PATH");
    // The optional keeps an unset PATH apart from an empty one, so that TearDown can restore
    // either state exactly.
    savedPath_ = path ? std::optional<std::string>(path) : std::nullopt;
    // The directory starts empty, so lp is not found until a test calls installSpooler().
    fs::create_directory(dir_ / "bin");
    ::setenv("PATH", (dir_ / "bin").c_str(), 1);
    writeFile("SETUP.QBW", settingsText());
    // The names are deliberately not in alphabetical order: printing must keep the file's order,
    // and the two files must differ so that reading the wrong one shows.
    writeFile("ALPHA.QBW", dataFileOf({"ZAP.ARC", "AB.C", "READ.ME"}));
    writeFile("EXTEN.QBW", dataFileOf({"AB.C", "READ.ME", "ZAP.ARC"}));
  }
  void TearDown() override {
    if (savedPath_) {
      ::setenv("PATH", savedPath_->c_str(), 1);
    } else {
      ::unsetenv("PATH");
    }
    ProgramTest::TearDown();
  }

  // Menu choice 6 and the keys, which must lead back to the main menu; "7" ends there.
  void print(const std::string& typed) {
    // The leading 6 picks the print run and the final 7 leaves the program from the main menu. A
    // question too many would swallow the 7, and one too few would leave keys over, so either
    // mistake fails the checks below.
    keys.type("6" + typed + "7");
    const std::string before = createdNow();
    EXPECT_EQ(run(), 0) << endMessage;
    EXPECT_FALSE(keys.keysLeft());
    createdAfter_ = createdNow();
    createdBefore_ = before;
  }
  // Menu choice 6 and the keys, which run out on the way: the screen they left.
  void printUntilKeysEnd(const std::string& typed) {
    // No 7 follows, so the run must stop with code 1 because it wants another key; the screen then
    // stands as it was at that question.
    keys.type("6" + typed);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(keysRanOut()) << endMessage;
  }

  // The print file as the page layout makes it of these names, created at
  // the time of the last print() (its clock read before or after the run).
  void expectPrintFile(const std::string& file, const PrintJob& job, const std::vector<std::string>& names) const {
    std::vector<FileNameEntry> entries;
    for (const std::string& name : names) entries.emplace_back(name);
    const std::string actual = readFile(file);
    std::string expected;
    // The document shows the time to the minute. If the minute changes during the run, the print
    // file matches one of the two readings, so either is accepted.
    for (const std::string& created : {createdBefore_, createdAfter_}) {
      TextWriter out;
      writePrintFile(out, job, entries, {950314, 93015}, created);
      expected = out.text();
      if (actual == expected) return;
    }
    // Reached only when neither reading matched; the comparison with the later one reports the
    // difference.
    EXPECT_EQ(actual, expected);
  }
  // The output choice keeps its default because writePrintFile does not look at it.
  static PrintJob jobWith(float list, float margin, float blankLines = 11) {
    PrintJob job;
    job.listChoice = list;
    job.topMargin = margin;
    job.blankLines = blankLines;
    return job;
  }
  // A stand-in spooler that keeps its arguments and the bytes it was given;
  // the program never runs a shell, this test does.
  void installSpooler() {
    // The script calls /bin/cat by its full path because PATH holds nothing but this bin
    // directory; echo is built into the shell.
    writeFile("bin/lp", "#!/bin/sh\necho \"$@\" > " + (dir_ / "lp.args").string() + "\n/bin/cat \"$1\" > " +
                            (dir_ / "lp.bytes").string() + "\necho 'request id is LPT1-7 (1 file(s))'\n");
    fs::permissions(dir_ / "bin/lp", fs::perms::owner_all);
  }

  std::string createdBefore_, createdAfter_;

 private:
  std::optional<std::string> savedPath_;
};

TEST_F(PrintTest, TheQuestions) {
  printUntilKeysEnd("12");
  EXPECT_EQ(console.screen().rowText(1),
            std::string(22, ' ') + " Quennelbrightwhistler Data Printer " + std::string(22, ' '));
  // Each cell is compared with its own character, so only the two attribute values are tested
  // here, across all 80 columns of the bar.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c), (Cell{cell(1, c).ch, 0, 3})) << c;
  EXPECT_EQ(cell(2, 1), (Cell{' ', 7, 0}));
  expectRows({{2, ""},
              {3, ""},
              {4, "Print which list?"},
              {5, "1. Alphabetical List"},
              {6, "2. Extension List"},
              {7, "Enter choice (Default = 1) 1"},
              {8, ""},
              {9, "Send output where?"},
              {10, "1. Printer (LPT1) and Disk"},
              {11, "2. Disk Only"},
              {12, "Enter choice (Default = 1) 2"},
              {13, ""},
              {14, "Output file is ALPHAPRN.QBW in ASCII format."},
              {15, ""},
              {16, "Enter top margin (0-9 lines) or (A)bort:"},
              {17, ""}});
  EXPECT_EQ(console.cursorRow(), 16);
  // The prompt is 40 characters long and no blank follows it, so the cursor waits in column 41.
  EXPECT_EQ(console.cursorColumn(), 41);
  EXPECT_EQ(keys.beeps(), 0);
}

TEST_F(PrintTest, AnyKeyButTwoChoosesTheAlphabeticalListAndThreeToNineAskAgain) {
  // "3" beeps and draws the whole screen again; Enter is 1.
  printUntilKeysEnd("3\r");
  EXPECT_EQ(keys.beeps(), 1);
  expectRows({{4, "Print which list?"}, {7, "Enter choice (Default = 1) 1"}, {9, "Send output where?"}});
  // menuChoice() results of 0 become 1 in defaultedChoice(), so these keys show the default and
  // raise no second question.
  for (const char* key : {"0", "x", "\x1b"}) {
    SCOPED_TRACE(key);
    printUntilKeysEnd(key);
    expectRows({{7, std::string("Enter choice (Default = 1) 1")}});
  }
  // The first 2 picks the extension list and the second sends it to disk only.
  printUntilKeysEnd("22");
  expectRows({{7, "Enter choice (Default = 1) 2"}, {14, "Output file is EXTENPRN.QBW in ASCII format."}});
}

TEST_F(PrintTest, AWrongDestinationIsAskedAgainBelowIt) {
  // The keys are list 1, the wrong destination 9, then Enter for destination 1. The prompt stands
  // on row 12, and the three line ends after the beep put the repeated question on row 15.
  printUntilKeysEnd("19\r");
  EXPECT_EQ(keys.beeps(), 1);
  expectRows({{12, "Enter choice (Default = 1) 9"},
              {13, ""},
              {14, ""},
              {15, "Send output where?"},
              {16, "1. Printer (LPT1) and Disk"},
              {17, "2. Disk Only"},
              {18, "Enter choice (Default = 1) 1"},
              {19, ""},
              {20, "Output file is ALPHAPRN.QBW in ASCII format."},
              {21, ""},
              {22, "Enter top margin (0-9 lines) or (A)bort:"}});
}

TEST_F(PrintTest, AbortAtTheMarginReadsNoDataFile) {
  // With the data file gone, loading it before the abort was handled would lead to the error
  // screen, which would take the final 7 as its key.
  fs::remove(dir_ / "ALPHA.QBW");
  for (const char* key : {"a", "A"}) {
    SCOPED_TRACE(key);
    // Straight back to the main menu: no error screen waits for a key.
    print(std::string("12") + key);
  }
  EXPECT_FALSE(exists("ALPHAPRN.QBW"));
}

TEST_F(PrintTest, TheDocumentWithItsMarginOnDiskOnly) {
  installSpooler();
  // List 1, destination 2, margin 3.
  print("123");
  expectPrintFile("ALPHAPRN.QBW", jobWith(1, 3), {"ZAP.ARC", "AB.C", "READ.ME"});
  // Destination 2 sends nothing to the printer.
  EXPECT_FALSE(exists("lp.bytes"));
  // Any key that is not a digit is a margin of 0; the extension list is read from its own file.
  print("22x");
  expectPrintFile("EXTENPRN.QBW", jobWith(2, 0), {"AB.C", "READ.ME", "ZAP.ARC"});
  EXPECT_FALSE(exists("lp.bytes"));
}

TEST_F(PrintTest, ThePrinterGetsThePrintFileByteForByte) {
  installSpooler();
  print("110");
  expectPrintFile("ALPHAPRN.QBW", jobWith(1, 0), {"ZAP.ARC", "AB.C", "READ.ME"});
  EXPECT_EQ(readFile("lp.bytes"), readFile("ALPHAPRN.QBW"));
  // The command line names alphaprn.qbw, but the spooler receives the name as it stands on disk,
  // with ./ before it.
  EXPECT_EQ(readFile("lp.args"), "./ALPHAPRN.QBW\n");
}

TEST_F(PrintTest, APrinterThatCannotBeReachedIsShownAndTheRunEndsNormally) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES"));
  writeFile("ALPHAPRN.QBW", "the print before\r\n");
  printUntilKeysEnd("110");
  // The back-up copy and the printer as a command interpreter tells them.
  expectRows({{16, "Enter top margin (0-9 lines) or (A)bort: 0"},
              {17, ""},
              {18, ""},
              {19, "        1 file(s) copied"},
              {20, ""},
              {21, ""},
              {22, "lp is not installed (Debian package cups-client); ALPHAPRN.QBW was written."},
              {23, "Press any key to continue . . ."},
              {24, ""}});
  // The copy runs before the new print file replaces the old one, so the back-up holds the earlier
  // bytes.
  EXPECT_EQ(readFile("ALPHAPRN.BAK"), "the print before\r\n");
  // A key, and the main menu follows.
  print("110x");
}

TEST_F(PrintTest, BackUpOfTheOldPrintFile) {
  // "YES" copies the earlier print file, whatever the case of its name, and
  // replaces it; with none there the copy only says so.
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES"));
  print("120");
  EXPECT_FALSE(exists("ALPHAPRN.BAK"));
  fs::rename(dir_ / "ALPHAPRN.QBW", dir_ / "alphaprn.qbw");
  writeFile("alphaprn.qbw", "old\r\n");
  print("120");
  EXPECT_EQ(readFile("ALPHAPRN.BAK"), "old\r\n");
  // The new document replaces the file found under its lower-case name; no second file in capitals
  // may appear beside it.
  EXPECT_FALSE(exists("ALPHAPRN.QBW"));
  expectPrintFile("alphaprn.qbw", jobWith(1, 0), {"ZAP.ARC", "AB.C", "READ.ME"});

  // "NO" only overwrites.
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "NO"));
  writeFile("EXTENPRN.QBW", "old\r\n");
  print("220");
  EXPECT_FALSE(exists("EXTENPRN.BAK"));
  expectPrintFile("EXTENPRN.QBW", jobWith(2, 0), {"AB.C", "READ.ME", "ZAP.ARC"});
}

TEST_F(PrintTest, TheTwelveColumnFormatChangesThePrintedNamesOnly) {
  std::string setup = settingsText();
  // The pattern is 7 characters long, two line ends around " 0 ", and its replacement has the same
  // length. Only the first such line changes, and find() must succeed or replace() throws.
  setup.replace(setup.find("\r\n 0 \r\n"), 7, "\r\n 1 \r\n");
  writeFile("SETUP.QBW", setup);
  const std::string alpha = dataFileOf({"ZAP.ARC", "NOEXT", "READ.ME", "LONGNAME.TXT"});
  writeFile("ALPHA.QBW", alpha);
  print("120");
  expectPrintFile("ALPHAPRN.QBW", jobWith(1, 0), {"ZAP      ARC", "NOEXT", "READ     ME", "LONGNAME TXT"});
  // The new layout is applied to the list in memory only, so the data file must keep its dots.
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
}

TEST_F(PrintTest, BlankLinesAreAskedForMoreThan200Names) {
  // 200 names: not asked.
  writeFile("ALPHA.QBW", dataFileOf(namesUpTo(200)));
  print("120");
  expectPrintFile("ALPHAPRN.QBW", jobWith(1, 0), namesUpTo(200));

  writeFile("ALPHA.QBW", dataFileOf(namesUpTo(201)));
  printUntilKeysEnd("12x");
  expectRows({{16, "Enter top margin (0-9 lines) or (A)bort: 0"},
              {17, ""},
              {18, "How many blank lines between each page? (Default = 11)"}});
  // The question with its final blank takes 55 columns, so typing starts in column 56.
  EXPECT_EQ(console.cursorColumn(), 56);

  // Out of range: a beep and the question again, on the row after next.
  printUntilKeysEnd("120-1\r31\r1e999\r");
  // One beep each for -1, 31 and 1e999. The last is too large for a number, and
  // blankLinesQuestion() catches that error rather than letting it reach the trap.
  EXPECT_EQ(keys.beeps(), 3);
  expectRows({{18, "How many blank lines between each page? (Default = 11) -1"},
              {19, ""},
              {20, "How many blank lines between each page? (Default = 11) 31"},
              {21, ""},
              {22, "How many blank lines between each page? (Default = 11) 1e999"},
              {23, ""},
              {24, "How many blank lines between each page? (Default = 11)"}});

  struct Case {
    const char* typed;
    float blankLines;
  };
  // Only an empty answer gives 11. Text without a number counts as 0, 5.9 is cut to 5, and the
  // last case is refused once before 7 is taken.
  const Case cases[] = {{"", 11}, {"0", 0}, {"abc", 0}, {"5.9", 5}, {"30", 30}, {"-1\r7", 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    print(std::string("120") + c.typed + "\r");
    expectPrintFile("ALPHAPRN.QBW", jobWith(1, 0, c.blankLines), namesUpTo(201));
  }
}

TEST_F(PrintTest, AnIncompatibleDataFileIsToldBeforeWorking) {
  // The title lacks its final r, which is enough for the file to be refused.
  writeFile("ALPHA.QBW", "Quennelbrightwhistle v2.5\r\n 0 \r\n 0 \r\n 0 \r\n");
  printUntilKeysEnd("120");
  expectRows({{1, "The current data file is not compatible with version 2.5."},
              {2, "Select Configuration Setup from the main menu to"},
              {3, "configure the data file."},
              {4, ""},
              {5, "Hit <Enter>"}});
  // This screen reads a whole line, so "typed" is swallowed up to Enter and the 7 still reaches
  // the main menu.
  print("120typed\r");
  EXPECT_FALSE(exists("ALPHAPRN.QBW"));
}

TEST_F(PrintTest, MoreNamesThanTheCapacity) {
  // A capacity of 2 against the three names in ALPHA.QBW.
  writeFile("SETUP.QBW", settingsText("2"));
  printUntilKeysEnd("120");
  EXPECT_EQ(keys.beeps(), 1);
  EXPECT_EQ(console.screen().rowText(1), std::string(26, ' ') + "Quennelbrightwhistler Alert" + std::string(27, ' '));
  expectRows({{6, "Your current data file capacity is 2 records."},
              {7, "ALPHA.QBW contains more than that maximum."},
              {8, ""},
              {9, "Choose Configuration Setup from the Main Menu to increase the capacity."},
              {10, ""},
              {11, "Hit any key to continue:"}});
  // The q answers the alert, after which the run returns to the menu without writing a print file.
  print("120q");
  EXPECT_FALSE(exists("ALPHAPRN.QBW"));
  EXPECT_EQ(readFile("SETUP.QBW"), settingsText("2"));
}

TEST_F(PrintTest, AFullDiskLeavesTheOldPrintFile) {
  writeFile("ALPHAPRN.QBW", "the print before\r\n");
  {
    // The faults last only for this block, so the checks after it read the disk normally. The
    // first header line alone takes 81 bytes with its line end, so 100 bytes run out within the
    // second.
    testing::HostCallFaults faults;
    faults.failWritesAfter(100, ENOSPC);
    printUntilKeysEnd("220");
  }
  expectRows({{16, "Enter top margin (0-9 lines) or (A)bort: 0"},
              {17, ""},
              {18, ""},
              {19, ""},
              {20, "ERROR: Disk full."},
              {21, ""},
              {22, ""},
              {23, ""},
              {24, "Hit any key:"}});
  EXPECT_EQ(readFile("ALPHAPRN.QBW"), "the print before\r\n");
  EXPECT_FALSE(exists("EXTENPRN.QBW"));
}

TEST_F(PrintTest, AMissingDataFileGoesToTheTrap) {
  // Only the extension list's file is missing, and it is not opened until the margin is answered,
  // so the error appears below the questions.
  fs::remove(dir_ / "EXTEN.QBW");
  printUntilKeysEnd("220");
  // The trap's screen follows the questions (scrolled up by its length).
  expectRows({{6, "Enter top margin (0-9 lines) or (A)bort: 0"},
              {7, ""},
              {8, ""},
              {9, "ERROR: File not found."},
              {24, "Hit any key:"}});
}

}  // namespace
}  // namespace qnbw
