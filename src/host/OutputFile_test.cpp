#include "host/OutputFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/FileLayerTest.h"
#include "support/HostCallFaults.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::FileLayerTest;
using testing::Names;
using testing::readBytes;
using testing::writeBytes;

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

}  // namespace
}  // namespace qnbw
