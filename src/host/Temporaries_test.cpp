#include "host/Temporaries.h"

#include <algorithm>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/OutputFile.h"
#include "support/DirectoryHeld.h"
#include "support/FileLayerTest.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::FileLayerTest;
using testing::Names;
using testing::readBytes;
using testing::writeBytes;

// A temporary that a program ended by force left goes at the next start;
// one that a living writer holds stays, and so does every other name.
TEST_F(FileLayerTest, StaleTemporariesGoThoseInUseStay) {
  writeBytes("ALPHA.QBW", "old");
  writeBytes(".ALPHA.QBW.qnbw-Ab12Cd", "left by a killed run");
  writeBytes(".EXTEN.QBW.qnbw-xyzXYZ", "left too");
  writeBytes(".ALPHA.QBW.qnbw-short", "not of that pattern");
  writeBytes(".ALPHA.QBW.qnbw-Ab12Cd.keep", "not of that pattern");
  fs::create_directory(".B.QBW.qnbw-dir123");
  OutputFile writing("ALPHA.QBW", OutputFile::Mode::Replace);
  writing.write("new");
  removeStaleTemporaries(".");
  Names left = names();
  // The one being written.
  const auto held = std::find_if(left.begin(), left.end(), [](const std::string& name) {
    return isTemporaryOf(name, "ALPHA.QBW") && name != ".ALPHA.QBW.qnbw-Ab12Cd";
  });
  ASSERT_NE(held, left.end());
  left.erase(held);
  EXPECT_EQ(left, (Names{".ALPHA.QBW.qnbw-Ab12Cd.keep", ".ALPHA.QBW.qnbw-short", ".B.QBW.qnbw-dir123", "ALPHA.QBW"}));
  writing.commit();
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new");
}

// Another program that holds the directory's lock may have just made a
// temporary and not yet locked it, or be about to take up its work file:
// the sweep leaves everything while it writes.
TEST_F(FileLayerTest, TheSweepLeavesEverythingWhileAnotherProgramHoldsTheLock) {
  writeBytes(".ALPHA.QBW.qnbw-Ab12Cd", "not yet locked by its writer");
  writeBytes("TEMP.QBW", "its work file");
  const Names before = names();
  testing::DirectoryHeld other(".");
  removeStaleTemporaries(".", {"TEMP.QBW"});
  EXPECT_EQ(names(), before);
  other.release();
  removeStaleTemporaries(".", {"TEMP.QBW"});
  EXPECT_EQ(names(), Names{});  // once it is free, both were stale
}

TEST_F(FileLayerTest, SignalHandlersCanDiscardTheTemporary) {
  writeBytes("ALPHA.QBW", "old");
  OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
  out.write("new");
  const Names both = names();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(isTemporaryOf(both[0], "ALPHA.QBW")) << both[0];
  discardPendingTemporary();
  EXPECT_EQ(names(), Names{"ALPHA.QBW"});
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old");
}

}  // namespace
}  // namespace qnbw
