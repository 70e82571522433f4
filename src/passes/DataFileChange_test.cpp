/*
 * Runs changeDataFiles on small ALPHA.QBW and EXTEN.QBW files in a temporary directory and checks
 * both what it reports and the bytes it leaves on disk. The fixture takes the directory's lock
 * before a test's body starts, because changeDataFiles refuses to work without it. A test writes
 * the pair, describes the change with adding or removing, and compares the files with text that
 * dataFileText builds. The braces around a change give ALPHA.QBW's part, EXTEN.QBW's part or none,
 * and the capacity; joinThePair is left false throughout. The closing test only asks for a
 * back-up's name and needs no directory.
 */
#include "passes/DataFileChange.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/DirectoryLock.h"
#include "settings/Settings.h"
#include "support/Builders.h"
#include "support/Entries.h"
#include "support/HostCallFaults.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using enum NameOutcome;

using testing::entriesOf;

// The braces follow the order of FileChange's fields: add, remove, stampAtLeast, backUpName. With
// no stamp given the file keeps the one it has, and an empty back-up name means that no back-up is
// made.
FileChange adding(const std::vector<std::string>& names, const std::string& backUp = "") {
  return {entriesOf(names), {}, std::nullopt, backUp};
}

FileChange removing(const std::vector<std::string>& names, const std::string& backUp = "") {
  return {{}, entriesOf(names), std::nullopt, backUp};
}

// The caller's lock, as a command or an update holds it.
class DataFileChangeTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    lock_.emplace(DirectoryLock::take({}));
  }
  // Optional because the lock is taken in SetUp, not when the fixture is constructed.
  std::optional<DirectoryLock> lock_;
  // Writes the pair outright, so a test can call it again to start its next case from known
  // contents.
  void files(const std::string& alpha, const std::string& exten) {
    writeFile("ALPHA.QBW", alpha);
    writeFile("EXTEN.QBW", exten);
  }
};

TEST_F(DataFileChangeTest, MergesIntoEachFileInItsOrderAndBacksUpWhatWasThere) {
  const std::string alpha = dataFileText("880529", "4110", {"README.TXT", "ZTC100.ARC"});
  const std::string exten = dataFileText("880529", "4110", {"ZTC100.ARC", "README.TXT"});
  files(alpha, exten);
  writeFile("ALPHA.BAK", "an older ALPHA.QBW");
  // NEW.ZIP is given twice and README.TXT is in both files already, so four names add only two
  // entries.
  const std::vector<std::string> names{"NEW.ZIP", "ABC.ARC", "README.TXT", "NEW.ZIP"};
  const DataFilesOutcome outcome =
      changeDataFiles(*lock_, {adding(names, "ALPHA.BAK"), adding(names, "EXTEN.BAK"), 700});

  EXPECT_EQ(outcome.problem, DataFileProblem::None);
  // The outcomes stand in the order of the names given. The second NEW.ZIP counts as already
  // recorded because the first was noted moments before, although nothing is on disk yet.
  const std::vector<NameOutcome> expected{Recorded, Recorded, AlreadyRecorded, AlreadyRecorded};
  EXPECT_EQ(outcome.alpha.added, expected);
  ASSERT_TRUE(outcome.exten);
  EXPECT_EQ(outcome.exten->added, expected);
  EXPECT_TRUE(outcome.alpha.written && outcome.exten->written);
  EXPECT_EQ(outcome.alpha.count, 4);
  // Each file keeps its stamp; the back-ups are the files as they were.
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"ABC.ARC", "NEW.ZIP", "README.TXT", "ZTC100.ARC"}));
  // Sorted by extension first, then by name: the two ARC names, then TXT, then ZIP.
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880529", "4110", {"ABC.ARC", "ZTC100.ARC", "README.TXT", "NEW.ZIP"}));
  // The older ALPHA.BAK has been replaced, not kept or added to.
  EXPECT_EQ(readFile("ALPHA.BAK"), alpha);
  EXPECT_EQ(readFile("EXTEN.BAK"), exten);
}

// Where the back-up cannot be the file itself (its link fails, as on a file
// system without links) it is a copy, with the file's date and time as a
// back-up kept by its link has them.
TEST_F(DataFileChangeTest, ABackUpMadeAsACopyKeepsTheFilesDateAndTime) {
  const std::string alpha = dataFileText("880529", "4110", {"README.TXT"});
  files(alpha, alpha);
  // A time 400 days back cannot be mistaken for the moment the copy is made, so the back-up can
  // only have it if it was set on purpose.
  const fs::file_time_type then = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
  fs::last_write_time(dir_ / "ALPHA.QBW", then);
  testing::HostCallFaults faults;
  // The fault has to be in place before the change, since the link is tried first and the copy is
  // made only when that gives nothing.
  faults.fail("link", "ALPHA.BAK", EXDEV);
  const DataFilesOutcome outcome = changeDataFiles(*lock_, {adding({"NEW.ZIP"}, "ALPHA.BAK"), std::nullopt, 700});
  ASSERT_TRUE(outcome.alpha.written);
  EXPECT_EQ(readFile("ALPHA.BAK"), alpha);
  EXPECT_EQ(fs::hard_link_count(dir_ / "ALPHA.BAK"), 1u);
  EXPECT_EQ(fs::last_write_time(dir_ / "ALPHA.BAK"), then);
}

// Names are their bytes: a name in another case is another entry, as the
// screens' merge keeps it; only a removal matches whatever the case.
TEST_F(DataFileChangeTest, NamesAreTheirBytesButARemovalMatchesWhateverTheCase) {
  files(dataFileText("0", "0", {"Bar.arc", "foo.zip"}), dataFileText("0", "0", {"Bar.arc", "foo.zip"}));
  // The name is there byte for byte, so the new bytes equal the old ones and neither file is
  // rewritten.
  const DataFilesOutcome same = changeDataFiles(*lock_, {adding({"foo.zip"}), adding({"foo.zip"}), 700});
  EXPECT_EQ(same.alpha.added, std::vector<NameOutcome>{AlreadyRecorded});
  EXPECT_FALSE(same.alpha.written || same.exten->written);
  const DataFilesOutcome added = changeDataFiles(*lock_, {adding({"FOO.ZIP"}), adding({"FOO.ZIP"}), 700});
  EXPECT_EQ(added.alpha.added, std::vector<NameOutcome>{Recorded});
  // Upper-case letters come before lower-case ones in byte order, hence FOO.ZIP before foo.zip.
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("0", "0", {"Bar.arc", "FOO.ZIP", "foo.zip"}));

  const DataFilesOutcome removed =
      changeDataFiles(*lock_, {removing({"BAR.ARC", "NONE"}), removing({"BAR.ARC", "NONE"}), 700});
  EXPECT_EQ(removed.alpha.removed, (std::vector<NameOutcome>{Removed, NotRecorded}));
  EXPECT_EQ(removed.exten->removed, (std::vector<NameOutcome>{Removed, NotRecorded}));
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("0", "0", {"FOO.ZIP", "foo.zip"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("0", "0", {"FOO.ZIP", "foo.zip"}));
  // One removal takes out both FOO.ZIP and foo.zip, leaving a valid file with no names.
  changeDataFiles(*lock_, {removing({"Foo.Zip"}), removing({"Foo.Zip"}), 700});
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("0", "0", {}));
}

// Files out of step, as a run ended between their renames leaves them: each
// gets what it lacks, and a file that lacks nothing is not rewritten.
TEST_F(DataFileChangeTest, EachFileIsChangedAsItIsNow) {
  // EXTEN.QBW has the new name but an older stamp. The change asks for no stamp, so the two stamps
  // stay different.
  const std::string exten = dataFileText("880101", "0", {"OLD.ARC", "NEW.ZIP"});
  files(dataFileText("880529", "4110", {"OLD.ARC"}), exten);
  const DataFilesOutcome outcome =
      changeDataFiles(*lock_, {adding({"NEW.ZIP"}, "ALPHA.BAK"), adding({"NEW.ZIP"}, "EXTEN.BAK"), 700});
  EXPECT_EQ(outcome.alpha.added, std::vector<NameOutcome>{Recorded});
  EXPECT_EQ(outcome.exten->added, std::vector<NameOutcome>{AlreadyRecorded});
  EXPECT_TRUE(outcome.alpha.written);
  EXPECT_FALSE(outcome.exten->written);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"NEW.ZIP", "OLD.ARC"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), exten);
  EXPECT_TRUE(exists("ALPHA.BAK"));
  // A back-up is made only for a file that is rewritten, even when a name for it was given.
  EXPECT_FALSE(exists("EXTEN.BAK"));
}

TEST_F(DataFileChangeTest, NamesBeyondTheRoomAreRefused) {
  files(dataFileText("0", "0", {"A"}), dataFileText("0", "0", {"A"}));
  // With room for 3 and A held, B makes two and C makes three, so D is refused. A needs no room.
  // Names refused this way are no problem for the change as a whole: the others are still written.
  const DataFilesOutcome outcome =
      changeDataFiles(*lock_, {adding({"B", "A", "C", "D"}), adding({"B", "A", "C", "D"}), 3});
  EXPECT_EQ(outcome.alpha.added, (std::vector<NameOutcome>{Recorded, AlreadyRecorded, Recorded, NoRoom}));
  EXPECT_EQ(outcome.exten->added, outcome.alpha.added);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("0", "0", {"A", "B", "C"}));
}

TEST_F(DataFileChangeTest, AStampGoesUpNeverBack) {
  files(dataFileText("880529", "4110", {"A"}), dataFileText("880101", "0", {"A"}));
  FileChange alpha = adding({});
  FileChange exten = adding({});
  // This lies between the two files' stamps: ALPHA.QBW's 880529 is later and stays, while
  // EXTEN.QBW's 880101 is raised. The new stamp alone is enough to have EXTEN.QBW rewritten.
  alpha.stampAtLeast = exten.stampAtLeast = EntryStamp{880301, 120000};
  const DataFilesOutcome outcome = changeDataFiles(*lock_, {alpha, exten, 700});
  EXPECT_FALSE(outcome.alpha.written);
  EXPECT_EQ(outcome.alpha.stamp, (EntryStamp{880529, 4110}));
  EXPECT_TRUE(outcome.exten->written);
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880301", "120000", {"A"}));
}

// 000105 is 5 January 2000, after 31 December 1999: a file's stamp never
// goes back across the century either.
TEST_F(DataFileChangeTest, AStampGoesUpAcrossTheCentury) {
  files(dataFileText("991231", "0", {"A"}), dataFileText("105", "0", {"A"}));
  FileChange alpha = adding({});
  FileChange exten = adding({});
  // As plain numbers 105 is less than 991231, so comparing them directly would get both files
  // wrong. ALPHA.QBW must move on to 105, and EXTEN.QBW must stay there.
  alpha.stampAtLeast = EntryStamp{105, 0};
  exten.stampAtLeast = EntryStamp{991231, 0};
  const DataFilesOutcome outcome = changeDataFiles(*lock_, {alpha, exten, 700});
  EXPECT_EQ(outcome.alpha.stamp, (EntryStamp{105, 0}));
  EXPECT_FALSE(outcome.exten->written);
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("105", "0", {"A"}));
}

TEST_F(DataFileChangeTest, WithoutTheExtensionListOnlyAlphaIsRead) {
  writeFile("ALPHA.QBW", dataFileText("0", "0", {}));
  // Reading this file would end the change with NotOurs, so the success below shows that it was
  // left alone.
  writeFile("EXTEN.QBW", "not ours");
  const DataFilesOutcome outcome = changeDataFiles(*lock_, {adding({"A.ZIP"}), std::nullopt, 700});
  EXPECT_EQ(outcome.problem, DataFileProblem::None);
  EXPECT_FALSE(outcome.exten);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("0", "0", {"A.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), "not ours");
}

TEST_F(DataFileChangeTest, AFileThatCannotBeUsedChangesNothing) {
  const std::string alpha = dataFileText("0", "0", {"A"});
  struct Case {
    const char* what;
    std::string exten;
    DataFileProblem problem;
  };
  const Case cases[] = {
      {"another program's", "Some other program\r\n 0 \r\n 0 \r\n 0 \r\n", DataFileProblem::NotOurs},
      {"too full", dataFileText("0", "0", {"A", "B", "C"}), DataFileProblem::OverCapacity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    files(alpha, c.exten);
    // The capacity is 2. ALPHA.QBW could take N as its second name, so it is EXTEN.QBW that stops
    // the change; both files are read before anything is written.
    const DataFilesOutcome outcome =
        changeDataFiles(*lock_, {adding({"N"}, "ALPHA.BAK"), adding({"N"}, "EXTEN.BAK"), 2});
    EXPECT_EQ(outcome.problem, c.problem);
    EXPECT_EQ(outcome.problemFile, "EXTEN.QBW");
    EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
    EXPECT_EQ(readFile("EXTEN.QBW"), c.exten);
    EXPECT_FALSE(exists("ALPHA.BAK") || exists("EXTEN.BAK"));
  }
  // A file that breaks off after its first number, or is missing, raises an error instead of being
  // reported in the outcome's problem.
  writeFile("EXTEN.QBW", "Quennelbrightwhistler v2.5\r\n 0 \r\n");
  EXPECT_EQ(testing::errorNumberOf([this] { changeDataFiles(*lock_, {adding({"N"}), adding({"N"}), 700}); }), 62);
  std::filesystem::remove(dir_ / "EXTEN.QBW");
  EXPECT_EQ(testing::errorNumberOf([this] { changeDataFiles(*lock_, {adding({"N"}), adding({"N"}), 700}); }), 53);
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
  // A holder let go, as for a key wait, is no proof of the lock.
  lock_->letGo();
  // Only ALPHA.QBW is asked for, as EXTEN.QBW is gone by now. The change would otherwise go
  // through, so the exception comes from the lock, which is checked before any file is read.
  EXPECT_THROW(changeDataFiles(*lock_, {adding({"N"}), std::nullopt, 700}), std::logic_error);
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
}

TEST(BackUpNameWithoutQuestion, TheDefaultNameWhenBackUpsAreKept) {
  Settings settings;
  settings.backUpOldData = "YES";
  // The naming setting decides whether a run asks for a name, which makes no difference here: both
  // values give the default name.
  for (const char* naming : {"no", "yes"}) {
    settings.backUpNaming = naming;
    EXPECT_EQ(backUpNameWithoutQuestion(settings, "EXTEN.QBW"), "EXTEN.BAK");
  }
  settings.backUpOldData = "NO";
  EXPECT_EQ(backUpNameWithoutQuestion(settings, "ALPHA.QBW"), "");
}

}  // namespace
}  // namespace qnbw
