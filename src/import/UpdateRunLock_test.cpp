// The update and the directory's lock: let go while a question waits for
// its key, held again before anything is written.
#include <unistd.h>

#include <cerrno>

#include <gtest/gtest.h>

#include "host/HostCalls.h"
#include "support/DirectoryHeld.h"
#include "support/ProgramRun.h"

namespace qnbw {
namespace {

bool lockFree() { return testing::lockFreeForOthers(); }

// The host calls that write, each noting whether it ran unlocked.
int unlockedCalls = 0;
int writingCalls = 0;
void note() {
  ++writingCalls;
  if (lockFree()) ++unlockedCalls;
}

class UpdateRunLockTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    writeFile("TELIX.USE",
              testing::logLine("94-03-15", "09:00:00", testing::connectedEvent("Joe's BBS")) +
                  testing::logLine("94-03-15", "09:00:00", testing::settingsEvent()) +
                  testing::downloadRecord("94-03-16", "10:20:30", {"C:\\DL\\B.ARC"}));
    unlockedCalls = writingCalls = 0;
    saved_ = hostCalls;
    hostCalls.write = [](int fd, const void* bytes, size_t count) {
      note();
      return ::write(fd, bytes, count);
    };
    hostCalls.rename = [](const char* from, const char* to) {
      note();
      return saved_.rename(from, to);
    };
    hostCalls.exchange = [](const char* from, const char* to) {
      note();
      return saved_.exchange(from, to);
    };
  }
  void TearDown() override {
    hostCalls = saved_;
    ProgramTest::TearDown();
  }
  static inline HostCalls saved_;
};

// Both back-up questions wait for a key; each time another program could
// have written meanwhile, and the update's every write comes after the
// lock is its own again.
TEST_F(UpdateRunLockTest, LetGoWhileAKeyIsAwaitedAndHeldAgainForEveryWrite) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  writeFile("ALPHA.QBW", dataFileText("0", "0", {}));
  writeFile("EXTEN.QBW", dataFileText("0", "0", {}));
  int freeWhileWaiting = 0;
  const auto whileWaiting = [&] { freeWhileWaiting += lockFree(); };
  keys.meanwhile(whileWaiting);
  keys.type("\r");
  keys.meanwhile(whileWaiting);
  keys.type("\r");
  EXPECT_EQ(run(unattendedRun), 0) << screenText();
  EXPECT_FALSE(keys.keysLeft());
  EXPECT_EQ(freeWhileWaiting, 2);
  EXPECT_GT(writingCalls, 0);
  EXPECT_EQ(unlockedCalls, 0) << "of " << writingCalls << " writing calls";
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"B.ARC"}));
  EXPECT_TRUE(lockFree());  // and let go at the end
}

// With no keyboard the questions' rules answer them, and the run goes on
// holding the lock again: the name's alias and the default back-up names
// are written under it like any answer.
TEST_F(UpdateRunLockTest, HeldAgainWhenARuleAnswersForWantOfAKeyboard) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  writeFile("ALPHA.QBW", dataFileText("0", "0", {}));
  writeFile("EXTEN.QBW", dataFileText("0", "0", {}));
  writeFile("TELIX.USE", testing::downloadRecord("94-03-16", "10:20:30", {"C:\\DL\\THISNAMEISLONG.ZIP"}));
  EXPECT_EQ(run(unattendedRun), 0) << endMessage;
  EXPECT_GT(writingCalls, 0);
  EXPECT_EQ(unlockedCalls, 0) << "of " << writingCalls << " writing calls";
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940316", "102030", {"THI~P446.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.BAK"), dataFileText("0", "0", {}));
  EXPECT_TRUE(lockFree());
}

}  // namespace
}  // namespace qnbw
