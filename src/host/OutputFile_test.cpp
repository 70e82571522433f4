#include "host/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/FileIdentity.h"
#include "host/Temporaries.h"
#include "support/FileLayerTest.h"
#include "support/HostCallFaults.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::FileLayerTest;
using testing::Names;
using testing::readBytes;
using testing::writeBytes;

// A set as an update and qnbw-init write it: two files that are there, and
// one that is new.
class CommitTest : public FileLayerTest {
 protected:
  static constexpr const char* setNames[] = {"ALPHA.QBW", "EXTEN.QBW", "SETUP.QBW"};
  void SetUp() override {
    FileLayerTest::SetUp();
    writeBytes("ALPHA.QBW", "old ALPHA.QBW");
    writeBytes("EXTEN.QBW", "old EXTEN.QBW");
  }
  // Writes the set's new contents and commits them; the failure's error number, 0 for none.
  static int commitTheSet() {
    return testing::errorNumberOf([] {
      OutputFile alpha("ALPHA.QBW", OutputFile::Mode::Replace);
      OutputFile exten("EXTEN.QBW", OutputFile::Mode::Replace);
      OutputFile setup("SETUP.QBW", OutputFile::Mode::Replace);
      OutputFile* const set[] = {&alpha, &exten, &setup};
      for (OutputFile* file : set) file->write("new " + file->path().substr(file->path().rfind('/') + 1));
      commitTogether(set);
    });
  }
  // Each file of the set with its new content, or each with its old one (none for SETUP.QBW).
  void expectTheSet(bool fresh) {
    for (const std::string name : setNames) {
      SCOPED_TRACE(name);
      const std::optional<std::string> now = exists(name) ? std::optional(readFile(name)) : std::nullopt;
      if (fresh) {
        EXPECT_EQ(now, "new " + name);
      } else {
        EXPECT_EQ(now, name == "SETUP.QBW" ? std::nullopt : std::optional("old " + name));
      }
    }
    EXPECT_EQ(names(), (fresh ? Names(std::begin(setNames), std::end(setNames)) : Names{"ALPHA.QBW", "EXTEN.QBW"}));
  }

  // The calls of a commit that goes through: every file flushed, then every
  // one closed, before the first is renamed; the renames in the order given.
  const Names cleanCalls{"write ALPHA.QBW",  "write EXTEN.QBW",  "write SETUP.QBW",  "flush ALPHA.QBW",
                         "flush EXTEN.QBW",  "flush SETUP.QBW",  "close ALPHA.QBW",  "close EXTEN.QBW",
                         "close SETUP.QBW",  "rename ALPHA.QBW", "rename EXTEN.QBW", "rename SETUP.QBW"};
};

TEST_F(FileLayerTest, ReplaceKeepsSpellingAndModeOfTheOldFile) {
  writeBytes("alpha.qbw", "old contents");
  fs::permissions("alpha.qbw", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  {
    OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
    out.write("new ");
    out.write("contents");
    EXPECT_EQ(readBytes("alpha.qbw"), "old contents");  // untouched until the commit
    out.commit();
  }
  EXPECT_EQ(readBytes("alpha.qbw"), "new contents");
  EXPECT_EQ(fs::status("alpha.qbw").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(names(), Names{"alpha.qbw"});
}

TEST_F(FileLayerTest, ReplaceCreatesANewFileInUpperCase) {
  const mode_t mask = ::umask(022);
  {
    OutputFile out("exten.qbw", OutputFile::Mode::Replace);
    out.write("x");
    out.commit();
  }
  ::umask(mask);
  EXPECT_EQ(names(), Names{"EXTEN.QBW"});
  struct stat st;
  ASSERT_EQ(::stat("EXTEN.QBW", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(FileLayerTest, ReplaceNotCommittedLeavesTheOldFile) {
  writeBytes("SETUP.QBW", "old");
  {
    OutputFile out("setup.qbw", OutputFile::Mode::Replace);
    out.write("half");
    // the temporary stands beside the file
    const Names both = names();
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(isTemporaryOf(both[0], "SETUP.QBW")) << both[0];
    EXPECT_EQ(readBytes(both[0]), "half");
    EXPECT_EQ(both[1], "SETUP.QBW");
  }
  EXPECT_EQ(readBytes("SETUP.QBW"), "old");
  EXPECT_EQ(names(), Names{"SETUP.QBW"});
  {
    OutputFile out("NEW.QBW", OutputFile::Mode::Replace);
    out.write("half");
  }
  EXPECT_EQ(names(), Names{"SETUP.QBW"});
}

TEST_F(FileLayerTest, ReplaceThroughALinkReplacesItsTarget) {
  fs::create_directory("real");
  writeBytes("real/SETUP.QBW", "old");
  fs::create_symlink("real/SETUP.QBW", "SETUP.QBW");
  {
    OutputFile out("setup.qbw", OutputFile::Mode::Replace);
    out.write("new");
    out.commit();
  }
  EXPECT_TRUE(fs::is_symlink("SETUP.QBW"));
  EXPECT_EQ(readBytes("real/SETUP.QBW"), "new");
  EXPECT_EQ(names("real"), Names{"SETUP.QBW"});
}

TEST_F(FileLayerTest, FullDiskDuringReplaceLeavesTheOldFileWhole) {
  const std::string old = "HEADER\r\n221222\r\n30405\r\n3\r\nA.ZIP       \r\n";
  writeBytes("ALPHA.QBW", old);
  testing::HostCallFaults faults;
  faults.failWritesAfter(10, ENOSPC);
  EXPECT_EQ(errorOf([] {
              OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
              out.write("HEADER\r\n");
              out.write("221223\r\n");  // passes the 10 bytes allowed
              out.commit();
            }),
            61);
  EXPECT_EQ(readBytes("ALPHA.QBW"), old);
  EXPECT_EQ(names(), Names{"ALPHA.QBW"});
}

TEST_F(FileLayerTest, FailedWriteDiscardsAtOnceAndFailsLaterCalls) {
  OutputFile out("NEW.QBW", OutputFile::Mode::Replace);
  {
    testing::HostCallFaults faults;
    faults.failWritesAfter(0, EIO);
    EXPECT_EQ(testing::errorNumberOf([&] { out.write("x"); }), 57);
  }
  EXPECT_EQ(names(), Names{});  // gone before the object is
  EXPECT_THROW(out.write("y"), ProgramError);
  EXPECT_THROW(out.commit(), ProgramError);
  EXPECT_EQ(names(), Names{});
}

TEST_F(FileLayerTest, DirectWritesInPlace) {
  writeBytes("alphaprn.qbw", "a much longer old print file");
  {
    OutputFile out("ALPHAPRN.QBW", OutputFile::Mode::Direct);
    out.write("short");
    out.commit();
  }
  EXPECT_EQ(readBytes("alphaprn.qbw"), "short");
  OutputFile out("EXTENPRN.QBW", OutputFile::Mode::Direct);
  testing::HostCallFaults faults;
  faults.failWritesAfter(2, ENOSPC);
  EXPECT_EQ(testing::errorNumberOf([&] { out.write("abc"); }), 61);
  EXPECT_EQ(readBytes("EXTENPRN.QBW"), "ab");
}

TEST_F(FileLayerTest, CommitTogetherPutsEveryFileInPlace) {
  writeBytes("ALPHA.QBW", "old alpha");
  OutputFile alpha("ALPHA.QBW", OutputFile::Mode::Replace);
  OutputFile exten("EXTEN.QBW", OutputFile::Mode::Replace);
  OutputFile print("ALPHAPRN.QBW", OutputFile::Mode::Direct);
  alpha.write("new alpha");
  exten.write("new exten");
  print.write("printed");
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  OutputFile* files[] = {&alpha, &exten, &print};
  commitTogether(files);
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new alpha");
  EXPECT_EQ(readBytes("EXTEN.QBW"), "new exten");
  EXPECT_EQ(readBytes("ALPHAPRN.QBW"), "printed");
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "ALPHAPRN.QBW", "EXTEN.QBW"}));
  alpha.commit();  // committed already: nothing more happens
}

TEST_F(FileLayerTest, CommitTogetherAfterAFailedWriteChangesNoFile) {
  writeBytes("ALPHA.QBW", "old alpha");
  writeBytes("EXTEN.QBW", "old exten");
  OutputFile alpha("ALPHA.QBW", OutputFile::Mode::Replace);
  OutputFile exten("EXTEN.QBW", OutputFile::Mode::Replace);
  alpha.write("new alpha");
  {
    testing::HostCallFaults faults;
    faults.failWritesAfter(3, ENOSPC);
    EXPECT_THROW(exten.write("new exten"), ProgramError);
  }
  OutputFile* files[] = {&alpha, &exten};
  // The write's error, not the discarded file's.
  EXPECT_EQ(testing::errorNumberOf([&] { commitTogether(files); }), 61);
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  EXPECT_EQ(readBytes("EXTEN.QBW"), "old exten");
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "EXTEN.QBW"}));
  EXPECT_THROW(alpha.commit(), ProgramError);  // discarded with the set
}

TEST_F(FileLayerTest, TheOldContentGoesWithTheCommit) {
  writeBytes("ALPHA.QBW", "old");
  ::link("ALPHA.QBW", "SAME.QBW");  // a second name keeps the old content, as with a rename
  OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
  out.write("new");
  out.commit();
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new");
  EXPECT_EQ(readBytes("SAME.QBW"), "old");
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "SAME.QBW"}));
}

// The files before a failed rename are taken back: one that was there has
// its old content again, one that was not is gone again.
TEST_F(FileLayerTest, ARenameThatFailsTakesBackTheOnesBeforeIt) {
  writeBytes("ALPHA.QBW", "old alpha");
  OutputFile first("ALPHA.QBW", OutputFile::Mode::Replace);
  OutputFile second("A.QBW", OutputFile::Mode::Replace);
  OutputFile third("B.QBW", OutputFile::Mode::Replace);
  OutputFile fourth("C.QBW", OutputFile::Mode::Replace);
  for (OutputFile* file : {&first, &second, &third, &fourth}) file->write("new");
  fs::create_directory("B.QBW");  // the rename over it fails
  OutputFile* files[] = {&first, &second, &third, &fourth};
  EXPECT_THROW(commitTogether(files), ProgramError);
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  EXPECT_TRUE(fs::is_directory("B.QBW"));
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "B.QBW"}));
}

// A back-up kept without a copy: the old file itself, linked at its turn and
// put in place ahead of the file's new content, is the back-up alone after
// the commit, holding the old content however the file changes next.
class LinkedBackUpTest : public FileLayerTest {
 protected:
  void SetUp() override {
    FileLayerTest::SetUp();
    writeBytes("ALPHA.QBW", "old alpha");
    readAs_ = *identityOf("ALPHA.QBW");
  }
  // The back-up and the new ALPHA.QBW, committed together; the failure's error number, 0 for none.
  static int commitWith(OutputFile& backUp) {
    return testing::errorNumberOf([&] {
      OutputFile alpha("ALPHA.QBW", OutputFile::Mode::Replace);
      alpha.write("new alpha");
      OutputFile* const set[] = {&backUp, &alpha};
      commitTogether(set);
    });
  }
  static nlink_t linksOf(const char* name) {
    struct stat st {};
    ::stat(name, &st);
    return st.st_nlink;
  }
  FileIdentity readAs_;
};

TEST_F(LinkedBackUpTest, TheBackUpIsTheOldFileAloneOnceTheNewOneIsInPlace) {
  writeBytes("ALPHA.BAK", "an older back-up");
  testing::HostCallFaults calls;
  std::unique_ptr<OutputFile> backUp = OutputFile::linkedBackUp("ALPHA.QBW", "ALPHA.BAK", readAs_);
  ASSERT_NE(backUp, nullptr);
  EXPECT_EQ(readBytes("ALPHA.BAK"), "an older back-up");  // nothing changes before the commit
  EXPECT_EQ(commitWith(*backUp), 0);
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old alpha");
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new alpha");
  EXPECT_EQ(linksOf("ALPHA.BAK"), 1u);
  EXPECT_EQ(identityOf("ALPHA.BAK")->inode, readAs_.inode);
  writeBytes("ALPHA.QBW", "edited in place");
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old alpha");
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW"}));
  // Linked, flushed and closed at its turn; renamed first at the commit.
  const std::vector<std::string> expected{"link ALPHA.BAK",  "flush ALPHA.BAK", "close ALPHA.BAK",  "write ALPHA.QBW",
                                          "flush ALPHA.QBW", "close ALPHA.QBW", "rename ALPHA.BAK", "rename ALPHA.QBW"};
  EXPECT_EQ(calls.calls(), expected);
}

// Where no link may be made, or it would not keep the file read, there is
// no linked back-up: the caller copies, and nothing is left behind.
TEST_F(LinkedBackUpTest, NoneWhereALinkCannotKeepTheFileRead) {
  struct Case {
    const char* what;
    const char* backUpName;
    const char* failingCall;  // with EXDEV, as for a back-up on another file system
    bool fileEdited;
  };
  const Case cases[] = {
      {"the link refused", "ALPHA.BAK", "link", false},
      {"the flush failing", "ALPHA.BAK", "flush", false},
      {"the close failing", "ALPHA.BAK", "close", false},
      {"the file itself", "alpha.qbw", "", false},
      {"a directory", "BAKS", "", false},
      {"the file written since it was read", "ALPHA.BAK", "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeBytes("ALPHA.QBW", "old alpha");
    readAs_ = *identityOf("ALPHA.QBW");
    fs::create_directory("BAKS");
    if (c.fileEdited) {
      std::ofstream("ALPHA.QBW", std::ios::app) << " and more";
    }
    testing::HostCallFaults calls;
    calls.fail(c.failingCall, "ALPHA.BAK", EXDEV);
    EXPECT_EQ(OutputFile::linkedBackUp("ALPHA.QBW", c.backUpName, readAs_), nullptr);
    EXPECT_EQ(names(), (Names{"ALPHA.QBW", "BAKS"}));
    EXPECT_EQ(linksOf("ALPHA.QBW"), 1u);
  }
}

// A rename of the set that fails after the back-up's takes the back-up
// back: the old back-up and the old file, each alone.
TEST_F(LinkedBackUpTest, AFailedCommitLeavesTheOldBackUp) {
  writeBytes("ALPHA.BAK", "an older back-up");
  std::unique_ptr<OutputFile> backUp = OutputFile::linkedBackUp("ALPHA.QBW", "ALPHA.BAK", readAs_);
  ASSERT_NE(backUp, nullptr);
  testing::HostCallFaults calls;
  calls.fail("rename", "ALPHA.QBW", EIO);
  EXPECT_EQ(commitWith(*backUp), 57);  // a device error
  EXPECT_EQ(readBytes("ALPHA.BAK"), "an older back-up");
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  EXPECT_EQ(linksOf("ALPHA.QBW"), 1u);
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW"}));
}

// The sweep of another run leaves a back-up's link while it waits for its
// commit, though two runs hold the same file for back-ups of their own.
TEST_F(LinkedBackUpTest, TheSweepLeavesTheLinksOfBackUpsInProgress) {
  std::unique_ptr<OutputFile> first = OutputFile::linkedBackUp("ALPHA.QBW", "ALPHA.BAK", readAs_);
  std::unique_ptr<OutputFile> second = OutputFile::linkedBackUp("ALPHA.QBW", "OTHER.BAK", *identityOf("ALPHA.QBW"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  removeStaleTemporaries(".");
  EXPECT_EQ(names().size(), 3u);
  EXPECT_EQ(commitWith(*first), 0);
  second->commit();
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old alpha");
  EXPECT_EQ(readBytes("OTHER.BAK"), "old alpha");
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW", "OTHER.BAK"}));
}

// A run ended between the back-up's rename and the file's leaves the file
// under both names; the next back-up is made from it all the same.
TEST_F(LinkedBackUpTest, TheFilesOtherNameLeftByAnEndedRunIsReplaced) {
  ::link("ALPHA.QBW", "ALPHA.BAK");
  std::unique_ptr<OutputFile> backUp = OutputFile::linkedBackUp("ALPHA.QBW", "ALPHA.BAK", *identityOf("ALPHA.QBW"));
  ASSERT_NE(backUp, nullptr);
  EXPECT_EQ(commitWith(*backUp), 0);
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old alpha");
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new alpha");
  EXPECT_EQ(linksOf("ALPHA.BAK"), 1u);
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW"}));
}

// Not committed with its file, it can still be put in place as a copy:
// the old content, its date and time, under a name of its own.
TEST_F(LinkedBackUpTest, PutInPlaceAsACopyItIsAFileOfItsOwn) {
  const timespec times[2] = {{1000000, 0}, {1000000, 0}};
  ::utimensat(AT_FDCWD, "ALPHA.QBW", times, 0);
  std::unique_ptr<OutputFile> backUp = OutputFile::linkedBackUp("ALPHA.QBW", "ALPHA.BAK", *identityOf("ALPHA.QBW"));
  ASSERT_NE(backUp, nullptr);
  backUp->putInPlaceAsCopy();
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old alpha");
  EXPECT_NE(identityOf("ALPHA.BAK")->inode, readAs_.inode);
  EXPECT_EQ(identityOf("ALPHA.BAK")->modified, identityOf("ALPHA.QBW")->modified);
  EXPECT_EQ(linksOf("ALPHA.QBW"), 1u);
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW"}));
  backUp.reset();
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old alpha");
}

TEST_F(CommitTest, FlushesAndClosesEveryFileBeforeItRenamesThemInOrder) {
  testing::HostCallFaults calls;
  EXPECT_EQ(commitTheSet(), 0);
  EXPECT_EQ(calls.calls(), cleanCalls);
  expectTheSet(true);
}

// A flush, a close or a rename that fails, on any file of the set: every
// file stays old, no temporary is left, and the failure is raised. The calls
// before it are those of a commit that goes through; after it nothing is
// renamed but the files before a failed rename, taken back last first.
TEST_F(CommitTest, AFailureAtAnyStepLeavesEveryFileOld) {
  struct Case {
    const char* call;
    int hostErrno;
    int number;
    Names takenBack;
  };
  const Case cases[] = {
      {"flush ALPHA.QBW", EIO, 57, {}},
      {"flush EXTEN.QBW", ENOSPC, 61, {}},
      {"flush SETUP.QBW", EIO, 57, {}},
      {"close ALPHA.QBW", EIO, 57, {}},
      {"close EXTEN.QBW", EIO, 57, {}},
      {"close SETUP.QBW", ENOSPC, 61, {}},
      {"rename ALPHA.QBW", EACCES, 75, {}},
      {"rename EXTEN.QBW", EIO, 57, {"rename ALPHA.QBW"}},
      {"rename SETUP.QBW", EIO, 57, {"rename EXTEN.QBW", "rename ALPHA.QBW"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.call);
    const std::string call = c.call;
    testing::HostCallFaults calls;
    calls.fail(call.substr(0, call.find(' ')), call.substr(call.find(' ') + 1), c.hostErrno);
    EXPECT_EQ(commitTheSet(), c.number);
    expectTheSet(false);

    const Names& made = calls.calls();
    const auto failed = std::find(made.begin(), made.end(), call + " failed");
    ASSERT_NE(failed, made.end());
    const std::size_t before = static_cast<std::size_t>(failed - made.begin());
    EXPECT_EQ(Names(made.begin(), failed), Names(cleanCalls.begin(), cleanCalls.begin() + static_cast<long>(before)));
    Names renamedAfter;
    std::copy_if(failed + 1, made.end(), std::back_inserter(renamedAfter),
                 [](const std::string& made) { return made.starts_with("rename "); });
    EXPECT_EQ(renamedAfter, c.takenBack);
  }
}

// A file kept for a commit of its own once written (an update's ALPHA.QBW
// while the extension pass runs) is flushed with the next commit of any
// other file, before that one renames anything, and not again at its own.
TEST_F(FileLayerTest, AKeptFileIsFlushedWithTheNextCommitAndNotAgain) {
  writeBytes("ALPHA.QBW", "old alpha");
  testing::HostCallFaults calls;
  OutputFile kept("ALPHA.QBW", OutputFile::Mode::Replace);
  kept.write("new alpha");
  kept.startWriteBack();
  {
    OutputFile backUp("ALPHA.BAK", OutputFile::Mode::Replace);
    backUp.write("old alpha");
    backUp.commit();
  }
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  kept.commit();
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new alpha");
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old alpha");
  EXPECT_EQ(calls.calls(), (Names{"write ALPHA.QBW", "write ALPHA.BAK", "flush ALPHA.BAK", "flush ALPHA.QBW",
                                  "close ALPHA.BAK", "rename ALPHA.BAK", "close ALPHA.QBW", "rename ALPHA.QBW"}));
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW"}));
}

// That flush failing fails the kept file's own commit, with its error, and
// leaves the other commit as it would be; bytes written after it are
// flushed at the kept file's commit; a kept file discarded is flushed by
// no later commit.
TEST_F(FileLayerTest, AKeptFilesFlushAnswersAtItsOwnCommit) {
  writeBytes("ALPHA.QBW", "old alpha");
  writeBytes("EXTEN.QBW", "old exten");
  const auto commitOther = [] {
    OutputFile other("ALPHA.BAK", OutputFile::Mode::Replace);
    other.write("back-up");
    other.commit();
  };
  {
    testing::HostCallFaults calls;
    calls.fail("flush", "ALPHA.QBW", EIO);
    OutputFile kept("ALPHA.QBW", OutputFile::Mode::Replace);
    kept.write("new alpha");
    kept.startWriteBack();
    commitOther();
    EXPECT_EQ(readBytes("ALPHA.BAK"), "back-up");
    EXPECT_EQ(testing::errorNumberOf([&] { kept.commit(); }), 57);
    EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  }
  {
    testing::HostCallFaults calls;
    OutputFile kept("EXTEN.QBW", OutputFile::Mode::Replace);
    kept.write("new ");
    kept.startWriteBack();
    commitOther();
    kept.write("exten");
    kept.commit();
    EXPECT_EQ(readBytes("EXTEN.QBW"), "new exten");
    EXPECT_EQ(std::count(calls.calls().begin(), calls.calls().end(), "flush EXTEN.QBW"), 2);
  }
  {
    testing::HostCallFaults calls;
    {
      OutputFile dropped("EXTEN.QBW", OutputFile::Mode::Replace);
      dropped.write("dropped");
      dropped.startWriteBack();
    }
    commitOther();
    EXPECT_EQ(std::count(calls.calls().begin(), calls.calls().end(), "flush EXTEN.QBW"), 0);
  }
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW", "EXTEN.QBW"}));
}

// The size of the process's address space, as the system counts it: a
// replace that left anything mapped behind (a thread's stack, a buffer)
// would make it grow with every file replaced.
long virtualMemoryKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmSize:")) return std::stol(line.substr(7));
  }
  return -1;
}

TEST_F(FileLayerTest, AThousandReplacesInOneProcessLeaveVirtualMemoryFlat) {
  writeBytes("ALPHA.QBW", "old");
  writeBytes("EXTEN.QBW", "old");
  const auto replaceBoth = [] {
    OutputFile alpha("ALPHA.QBW", OutputFile::Mode::Replace);
    OutputFile exten("EXTEN.QBW", OutputFile::Mode::Replace);
    alpha.write("new alpha");
    exten.write("new exten");
    OutputFile* const set[] = {&alpha, &exten};
    commitTogether(set);
  };
  replaceBoth();
  const long before = virtualMemoryKilobytes();
  ASSERT_GT(before, 0);
  for (int i = 0; i < 500; ++i) replaceBoth();
  EXPECT_LT(virtualMemoryKilobytes() - before, 1024) << "from " << before << " kB";
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "EXTEN.QBW"}));
}

}  // namespace
}  // namespace qnbw
