#include "import/UpdateRun.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include <gtest/gtest.h>

#include "support/HostCallFaults.h"
#include "support/ProgramRun.h"

namespace qnbw {
namespace {

using testing::dataFileText;
using testing::logLine;
using testing::runToEnd;
using testing::settingsText;

// A completed download of the files from C:\DL.
std::string download(const std::string& date, const std::string& time, std::initializer_list<std::string> files) {
  std::vector<std::string> paths;
  // The directory is put in front so that the log reader has to cut it off again before a name can
  // match.
  for (const std::string& file : files) paths.push_back("C:\\DL\\" + file);
  return testing::downloadRecord(date, time, paths);
}

class UpdateRunTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // The names come in the order C, A, B, so a sorted result can't be the log's own order by
    // luck. The later download gives the stamp 940316 102030 that an updated file must carry; a
    // file stamped 940315 091000 has already seen the first download and lacks only B.ARC.
    writeFile("TELIX.USE", logLine("94-03-15", "09:00:00", testing::connectedEvent("Joe's BBS")) +
                               logLine("94-03-15", "09:00:00", testing::settingsEvent()) +
                               download("94-03-15", "09:10:00", {"C.ZIP", "A.ZIP"}) +
                               download("94-03-16", "10:20:30", {"B.ARC"}));
  }
};

// The stamp 0 0 counts as older than the log's records, so both downloads are new to such a file.
const std::string emptyFile = dataFileText("0", "0", {});

TEST_F(UpdateRunTest, UnattendedUpdateWritesBothFiles) {
  writeFile("SETUP.QBW", settingsText());
  writeFile("ALPHA.QBW", emptyFile);
  writeFile("EXTEN.QBW", emptyFile);
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_FALSE(keysRanOut());
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"A.ZIP", "B.ARC", "C.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"B.ARC", "A.ZIP", "C.ZIP"}));
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 3");
  EXPECT_FALSE(exists("ALPHA.BAK"));
}

TEST_F(UpdateRunTest, InteractiveUpdateWithBackUpsByTheFixedNames) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "no"));
  // This stamp equals the moment of the first download. Only a later record is new, so the run
  // adds B.ARC alone and the back-ups must show the two names from before.
  const std::string oldAlpha = dataFileText("940315", "091000", {"A.ZIP", "C.ZIP"});
  const std::string oldExten = dataFileText("940315", "091000", {"A.ZIP", "C.ZIP"});
  writeFile("ALPHA.QBW", oldAlpha);
  writeFile("EXTEN.QBW", oldExten);
  // The 1 picks the update from the menu and the k answers the key prompt at its end. Nothing is
  // left for the menu that follows, which ends the run with status 1.
  keys.type("1k");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());  // back at the main menu
  EXPECT_EQ(readFile("ALPHA.BAK"), oldAlpha);
  EXPECT_EQ(readFile("EXTEN.BAK"), oldExten);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"A.ZIP", "B.ARC", "C.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"B.ARC", "A.ZIP", "C.ZIP"}));
}

TEST_F(UpdateRunTest, CompletionScreen) {
  writeFile("SETUP.QBW", settingsText("700", "DISABLED"));
  writeFile("ALPHA.QBW", emptyFile);
  // No key follows the menu choice, so the run stops at "Hit any key:" with the completion screen
  // still up.
  keys.type("1");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  expectRows({
      {1, std::string(23, ' ') + "Quennelbrightwhistler Data Update"},
      {2, ""},
      {3, "Analyzing ALPHA.QBW and TELIX.USE"},
      {4, "Sorting 0 records on disk plus 3 new entries alphabetically....."},
      {5, ""},
      {6, ""},
      {7, ""},
      {8, "Data update completed.  Hit any key:"},
      {9, ""},
  });
  // With the setting DISABLED the extension pass is left out, and the update doesn't create its
  // file either.
  EXPECT_FALSE(exists("EXTEN.QBW"));
}

TEST_F(UpdateRunTest, NothingNewScreenText) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "NO", "no", "-QWK\r\n"));
  // The stamp is that of the log's last download, so no record is later and neither pass finds a
  // name.
  const std::string current = dataFileText("940316", "102030", {"A.ZIP"});
  writeFile("ALPHA.QBW", current);
  writeFile("EXTEN.QBW", current);
  keys.type("1");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(row(1), std::string(23, ' ') + "Quennelbrightwhistler Data Update");
  // Row 3 names EXTEN.QBW because the second pass drew the screen last; the message appears only
  // after both passes came up empty.
  EXPECT_EQ(row(3), "Analyzing EXTEN.QBW and TELIX.USE");
  EXPECT_EQ(row(5), "No log entries in TELIX.USE");
  EXPECT_EQ(row(6), "indicate that any downloads have been made");
  EXPECT_EQ(row(7), "since QNBW's records were last updated.");
  EXPECT_EQ(row(9), "Or, no new downloads in TELIX.USE");
  EXPECT_EQ(row(10), "can get by the restrictions specified in");
  EXPECT_EQ(row(11), "the Configuration Setup menu.");
  EXPECT_EQ(row(13), "Hit any key to continue:");
  EXPECT_EQ(readFile("ALPHA.QBW"), current);
  EXPECT_EQ(readFile("EXTEN.QBW"), current);
}

TEST_F(UpdateRunTest, UnattendedWithNothingNewReportsZero) {
  writeFile("SETUP.QBW", settingsText("700", "DISABLED"));
  const std::string current = dataFileText("940316", "102030", {"A.ZIP"});
  writeFile("ALPHA.QBW", current);
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 0");
  EXPECT_EQ(readFile("ALPHA.QBW"), current);
}

TEST_F(UpdateRunTest, NothingNewLeavesNoBackUpBehind) {
  // The back-up copies begun while the log is read are dropped unused.
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "no"));
  const std::string current = dataFileText("940316", "102030", {"A.ZIP"});
  writeFile("ALPHA.QBW", current);
  writeFile("EXTEN.QBW", current);
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 0");
  EXPECT_EQ(testing::namesIn(dir_), (std::vector<std::string>{"ALPHA.QBW", "EXTEN.QBW", "SETUP.QBW", "TELIX.USE"}));
}

TEST_F(UpdateRunTest, ExtensionFileBehindTheAlphabeticalOne) {
  writeFile("SETUP.QBW", settingsText());
  const std::string alpha = dataFileText("940316", "102030", {"A.ZIP", "B.ARC", "C.ZIP"});
  writeFile("ALPHA.QBW", alpha);
  writeFile("EXTEN.QBW", dataFileText("940315", "091000", {"A.ZIP", "C.ZIP"}));
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"B.ARC", "A.ZIP", "C.ZIP"}));
  // carriedCount is 0 here: the alphabetical pass merged nothing
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 0");
}

TEST_F(UpdateRunTest, EveryNewNameADuplicateStillWritesTheNewStamp) {
  writeFile("SETUP.QBW", settingsText("700", "DISABLED"));
  writeFile("ALPHA.QBW", dataFileText("940301", "0", {"A.ZIP", "B.ARC", "C.ZIP"}));
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"A.ZIP", "B.ARC", "C.ZIP"}));
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 0");
}

TEST_F(UpdateRunTest, FullDiskDuringTheRewrite) {
  for (const RunMode mode : {unattendedRun, interactiveRun}) {
    SCOPED_TRACE(mode.unattended ? "/U" : "the menu");
    writeFile("SETUP.QBW", settingsText("700", "DISABLED"));
    writeFile("ALPHA.QBW", emptyFile);
    HeadlessBackend menuKeys("1");
    Console fullConsole{menuKeys};
    testing::HostCallFaults faults;
    faults.failWritesAfter(30, ENOSPC);
    const int status = runToEnd(fullConsole, mode).status;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(testing::trimmedRow(fullConsole.screen(), 3), "ERROR: Disk full.");
    if (!mode.unattended) {
      EXPECT_EQ(testing::trimmedRow(fullConsole.screen(), 7), "Hit any key:");
    }
    EXPECT_EQ(readFile("ALPHA.QBW"), emptyFile);
  }
}

// Keys that run out at the second back-up question of an unattended run:
// the first answer is used, the second file takes its default name.
TEST_F(UpdateRunTest, KeyboardClosedAtTheSecondBackUpQuestionTakesTheDefaultName) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  writeFile("ALPHA.QBW", emptyFile);
  writeFile("EXTEN.QBW", emptyFile);
  keys.type("MINE.BAK\r");
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(endMessage, "qnbw: EXTEN.QBW backed up as EXTEN.BAK: no keyboard to ask for a back-up name");
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"A.ZIP", "B.ARC", "C.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"B.ARC", "A.ZIP", "C.ZIP"}));
  EXPECT_EQ(readFile("MINE.BAK"), emptyFile);
  EXPECT_EQ(readFile("EXTEN.BAK"), emptyFile);
  EXPECT_FALSE(exists("ALPHA.BAK"));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) files += entry.path().filename().string()[0] == '.';
  EXPECT_EQ(files, 0);  // no temporary is left behind
}

// A manual entry elsewhere replaces both files while a back-up question
// waits: the update's names go into them as they are then.
TEST_F(UpdateRunTest, FilesReplacedWhileAQuestionWaitsGetTheNamesAsTheyAreThen) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  writeFile("ALPHA.QBW", emptyFile);
  writeFile("EXTEN.QBW", emptyFile);
  keys.meanwhile([this] {
    for (const char* name : {"ALPHA.QBW", "EXTEN.QBW"}) {
      writeFile("other.new", dataFileText("0", "0", {"OTHER.TXT"}));
      std::filesystem::rename(dir_ / "other.new", dir_ / name);
    }
  });
  keys.type("\r\r");
  EXPECT_EQ(run(unattendedRun), 0) << screenText();
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"A.ZIP", "B.ARC", "C.ZIP", "OTHER.TXT"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"B.ARC", "OTHER.TXT", "A.ZIP", "C.ZIP"}));
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 3");
}

TEST_F(UpdateRunTest, NoKeyboardAtTheBackUpQuestionsTakesTheDefaultNamesOnlyUnattended) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  writeFile("ALPHA.QBW", emptyFile);
  writeFile("EXTEN.QBW", emptyFile);
  keys.type("1");  // the menu's update, then no keyboard
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(readFile("ALPHA.QBW"), emptyFile);
  EXPECT_EQ(readFile("EXTEN.QBW"), emptyFile);

  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(endMessage,
            "qnbw: ALPHA.QBW backed up as ALPHA.BAK: no keyboard to ask for a back-up name\n"
            "qnbw: EXTEN.QBW backed up as EXTEN.BAK: no keyboard to ask for a back-up name");
  EXPECT_EQ(readFile("ALPHA.BAK"), emptyFile);
  EXPECT_EQ(readFile("EXTEN.BAK"), emptyFile);
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"B.ARC", "A.ZIP", "C.ZIP"}));
}

// Without a keyboard a long name is recorded under its alias, in both
// files, and the same alias comes again for a repeated download.
TEST_F(UpdateRunTest, NoKeyboardToRenameRecordsTheAliasInBothPasses) {
  writeFile("SETUP.QBW", settingsText());
  writeFile("ALPHA.QBW", emptyFile);
  writeFile("EXTEN.QBW", emptyFile);
  writeFile("TELIX.USE", download("94-03-15", "09:10:00", {"A-VERY-LONG-NAME-FROM-BBS.ZIP", "B.ARC"}));
  EXPECT_EQ(run(unattendedRun), 0);
  const std::string note = "qnbw: A-VERY-LONG-NAME-FROM-BBS.ZIP recorded as A-V~EICW.ZIP: no keyboard to rename it";
  EXPECT_EQ(endMessage, note);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "91000", {"A-V~EICW.ZIP", "B.ARC"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940315", "91000", {"B.ARC", "A-V~EICW.ZIP"}));
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 2");

  writeFile("TELIX.USE", download("94-03-16", "10:00:00", {"A-VERY-LONG-NAME-FROM-BBS.ZIP"}));
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(endMessage, note);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "100000", {"A-V~EICW.ZIP", "B.ARC"}));
  EXPECT_EQ(row(16), "             Data update completed.  Download filenames retrieved: 0");
}

TEST_F(UpdateRunTest, NoKeyboardToRenameInAnInteractiveRunStillEndsIt) {
  writeFile("SETUP.QBW", settingsText());
  writeFile("ALPHA.QBW", emptyFile);
  writeFile("EXTEN.QBW", emptyFile);
  writeFile("TELIX.USE", download("94-03-15", "09:10:00", {"A-VERY-LONG-NAME-FROM-BBS.ZIP"}));
  keys.type("1");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(readFile("ALPHA.QBW"), emptyFile);
}

// Answers typed ahead serve while they last; the alias takes over where
// they end, even in the middle of a typed line.
TEST_F(UpdateRunTest, AnswersThatRunOutHalfWayThenTheAlias) {
  writeFile("SETUP.QBW", settingsText());
  writeFile("ALPHA.QBW", emptyFile);
  writeFile("EXTEN.QBW", emptyFile);
  writeFile("TELIX.USE", download("94-03-15", "09:10:00", {"FIRSTLONGNAME.ZIP", "SECONDLONGNAME.ZIP"}));
  keys.type("first.zip\rsec");
  EXPECT_EQ(run(unattendedRun), 0);
  EXPECT_EQ(endMessage, "qnbw: SECONDLONGNAME.ZIP recorded as SEC~HC75.ZIP: no keyboard to rename it");
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "91000", {"FIRST.ZIP", "SEC~HC75.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), readFile("ALPHA.QBW"));  // both .ZIP: one order
}

}  // namespace
}  // namespace qnbw

namespace qnbw {
namespace {

// The second pass takes the first pass's records when both files carry the
// same stamp; what it shows must be what reading the log again would show.
// Either way the download is asked for once, in the first pass, and takes
// the one answer in both files.
TEST_F(UpdateRunTest, SecondPassShowsTheSameWhetherItReadsOrReplays) {
  std::string log;
  for (int i = 0; i < 237; ++i) log += logLine("94-03-15", "09:00:00", "filler, with a comma");
  log += download("94-03-15", "09:10:00", {"C.ZIP", "THISNAMEISLONG.ZIP"});
  for (int i = 0; i < 150; ++i) log += logLine("94-03-15", "09:20:00", "filler");
  log += download("94-03-16", "10:20:30", {"B.ARC"});
  for (int i = 0; i < 61; ++i) log += logLine("94-03-16", "10:30:00", "filler");
  writeFile("TELIX.USE", log);
  writeFile("SETUP.QBW", settingsText());
  auto update = [&](const std::string& extenStamp) {
    writeFile("ALPHA.QBW", dataFileText("880101", "0", {}));
    writeFile("EXTEN.QBW", dataFileText(extenStamp, "0", {}));
    HeadlessBackend oneAnswer("1long1.zip\rk");
    Console updateConsole{oneAnswer};
    runToEnd(updateConsole);
    EXPECT_EQ(oneAnswer.beeps(), 1);
    EXPECT_FALSE(oneAnswer.keysLeft());
    EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"B.ARC", "C.ZIP", "LONG1.ZIP"}));
    EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"B.ARC", "C.ZIP", "LONG1.ZIP"}));
    return updateConsole.screen();
  };
  const Screen byReplay = update("880101");
  const Screen byReading = update("880102");
  EXPECT_EQ(testing::trimmedRow(byReading, 21), std::string(33, ' ') + "Enter choice:");
  for (int r = 1; r <= 25; ++r) EXPECT_EQ(byReplay.rowText(r), byReading.rowText(r)) << r;
  EXPECT_EQ(byReplay.cursorRow(), byReading.cursorRow());
}

// The extension pass from an older stamp reads downloads the first pass did
// not: it asks for those, and takes the first pass's answers for the rest.
// The same "++ File" item twice is two downloads, each with its own answer.
// ALPHA.QBW gets the names only the extension pass read.
TEST_F(UpdateRunTest, ADownloadOnlyTheExtensionPassReadsIsAskedForThere) {
  writeFile("TELIX.USE", download("94-03-15", "09:10:00", {"THEOLDERLONGNAME.ZIP"}) +
                             download("94-03-16", "10:20:30", {"ANEWERLONGNAME.ZIP", "ANEWERLONGNAME.ZIP"}));
  writeFile("SETUP.QBW", settingsText());
  writeFile("ALPHA.QBW", dataFileText("940315", "091000", {}));
  writeFile("EXTEN.QBW", dataFileText("940301", "0", {}));
  keys.type("1newer1.zip\rnewer2.zip\r");
  keys.meanwhile([this] {
    EXPECT_TRUE(row(3).starts_with("Analyzing EXTEN.QBW and TELIX.USE ...")) << screenText();
    EXPECT_NE(screenText().find("THEOLDERLONGNAME.ZIP is either illegal"), std::string::npos) << screenText();
  });
  keys.type("older.zip\rk");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(keys.beeps(), 3);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"NEWER1.ZIP", "NEWER2.ZIP", "OLDER.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"NEWER1.ZIP", "NEWER2.ZIP", "OLDER.ZIP"}));
}

// ALPHA.QBW behind: the first pass asks for both downloads, the extension
// pass reads only the newer one and takes its answer, and EXTEN.QBW gets
// the older one's name too, which it lacked.
TEST_F(UpdateRunTest, ADownloadOnlyTheFirstPassReadsReachesBothFiles) {
  writeFile("TELIX.USE", download("94-03-15", "09:10:00", {"THEOLDERLONGNAME.ZIP"}) +
                             download("94-03-16", "10:20:30", {"ANEWERLONGNAME.ZIP"}));
  writeFile("SETUP.QBW", settingsText());
  writeFile("ALPHA.QBW", dataFileText("940301", "0", {}));
  writeFile("EXTEN.QBW", dataFileText("940315", "091000", {}));
  keys.type("1older.zip\rnewer.zip\rk");
  EXPECT_EQ(run(), 1);
  EXPECT_TRUE(keysRanOut());
  EXPECT_EQ(keys.beeps(), 2);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"NEWER.ZIP", "OLDER.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940316", "102030", {"NEWER.ZIP", "OLDER.ZIP"}));
}

// Another update records the two downloads while this one waits at a
// question, in its first pass or (EXTEN.QBW behind) in its second: the
// answer typed afterwards reaches both files, and both hold every name.
TEST_F(UpdateRunTest, AnotherUpdateWhileAQuestionWaitsLeavesBothFilesWithEveryName) {
  struct Case {
    const char* what;
    std::string alpha, exten;              // before
    std::vector<const char*> replacedByOther;  // what the other update rewrites
  };
  const std::string recorded = dataFileText("940316", "102030", {"ALONG.ZIP", "FIRST.ZIP"});
  const Case cases[] = {
      {"in the first pass", emptyFile, emptyFile, {"ALPHA.QBW", "EXTEN.QBW"}},
      {"in the extension pass", recorded, emptyFile, {"EXTEN.QBW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("TELIX.USE", download("94-03-16", "10:20:30", {"FIRST.ZIP", "A-LONG-BBS-NAME.ZIP"}));
    writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "no"));
    writeFile("ALPHA.QBW", c.alpha);
    writeFile("EXTEN.QBW", c.exten);
    HeadlessBackend waiting("1");
    waiting.meanwhile([&] {
      for (const char* name : c.replacedByOther) {
        writeFile("other.new", recorded);  // the same in both orders
        std::filesystem::rename(dir_ / "other.new", dir_ / name);
      }
    });
    Console waitingConsole{waiting};
    waiting.type("other.zip\r");
    waiting.meanwhile([&] {
      // The extension pass read what the update decided, not "nothing new".
      const Screen& screen = waitingConsole.screen();
      EXPECT_EQ(testing::trimmedRow(screen, 3), "Analyzing EXTEN.QBW and TELIX.USE");
      EXPECT_NE(testing::trimmedRow(screen, 4).find("plus 2 new entries by extension"), std::string::npos)
          << testing::trimmedRow(screen, 4);
    });
    waiting.type("k");
    runToEnd(waitingConsole);
    EXPECT_FALSE(waiting.keysLeft());
    EXPECT_EQ(waiting.beeps(), 1);
    for (const char* name : {"ALPHA.QBW", "EXTEN.QBW"}) {
      EXPECT_EQ(readFile(name), dataFileText("940316", "102030", {"ALONG.ZIP", "FIRST.ZIP", "OTHER.ZIP"})) << name;
    }
  }
}

// The quiet update lists the names its commit added, not those it meant
// to: another run recorded one of them while a back-up question waited.
TEST_F(UpdateRunTest, AQuietUpdateListsWhatItsCommitAdded) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  writeFile("ALPHA.QBW", dataFileText("940301", "0", {"B.ARC"}));
  writeFile("EXTEN.QBW", dataFileText("940301", "0", {"B.ARC"}));
  keys.meanwhile([this] {
    for (const char* name : {"ALPHA.QBW", "EXTEN.QBW"}) {
      writeFile("other.new", dataFileText("940301", "0", {"A.ZIP", "B.ARC"}));
      std::filesystem::rename(dir_ / "other.new", dir_ / name);
    }
  });
  keys.type("\r\r");
  EXPECT_EQ(run(quietRun), 0) << screenText();
  EXPECT_EQ(recorded, (std::vector<std::string>{"C.ZIP"}));
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"A.ZIP", "B.ARC", "C.ZIP"}));
}

}  // namespace
}  // namespace qnbw
