#include "host/DirectoryLock.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "support/DirectoryHeld.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using std::chrono::milliseconds;

// Another program's hold on the directory's lock.
struct OtherHolder : testing::DirectoryHeld {
  OtherHolder() : DirectoryHeld(".") {}
};

bool freeForOthers() { return testing::lockFreeForOthers(); }

using DirectoryLockTest = testing::TempDirTest;

// A limit of zero gives up at once, without a wait to tell of; a limit
// gives up once it has passed; neither goes on without the lock.
TEST_F(DirectoryLockTest, GivesUpAsItsLimitSaysWithATypedTimeOut) {
  OtherHolder other;
  for (const milliseconds limit : {milliseconds(0), milliseconds(100)}) {
    SCOPED_TRACE(limit.count());
    int waits = 0;
    int taken = 0;
    const auto start = std::chrono::steady_clock::now();
    try {
      DirectoryLock::take({limit, [&] { ++waits; }, [&] { ++taken; }});
      ADD_FAILURE() << "went on without the lock";
    } catch (const LockTimedOut& out) {
      EXPECT_EQ(out.waited, limit);
    }
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, limit);
    EXPECT_EQ(waits, limit.count() == 0 ? 0 : 1);
    EXPECT_EQ(taken, 0);
  }
}

// No limit waits for as long as the other holds it, and says when it ends.
TEST_F(DirectoryLockTest, WithoutALimitWaitsUntilTheOtherLetsGo) {
  OtherHolder other;
  int waits = 0;
  int taken = 0;
  std::thread later([&] {
    std::this_thread::sleep_for(milliseconds(100));
    other.release();
  });
  {
    const DirectoryLock lock = DirectoryLock::take({std::nullopt, [&] { ++waits; }, [&] { ++taken; }});
    later.join();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(taken, 1);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(freeForOthers());
  }
  EXPECT_TRUE(freeForOthers());
}

// Let go for a key and taken again; moved, it is held by its new holder
// alone; one holder in a process (a second waits for the first as for
// another program's), and what runs under it can check its holder.
TEST_F(DirectoryLockTest, LetGoTakenAgainAndHeldByOneHolder) {
  DirectoryLock first = DirectoryLock::take({});
  EXPECT_NO_THROW(first.expectHeld());
  EXPECT_THROW(DirectoryLock::take({milliseconds(0), {}, {}}), LockTimedOut);
  EXPECT_FALSE(DirectoryLock::tryTake());
  first.letGo();
  EXPECT_TRUE(freeForOthers());
  EXPECT_THROW(first.expectHeld(), std::logic_error);
  {
    OtherHolder other;
    EXPECT_THROW(first.takeAgain({milliseconds(0), {}, {}}), LockTimedOut);
    EXPECT_FALSE(first.held());
  }
  first.takeAgain({});
  EXPECT_FALSE(freeForOthers());
  {
    const DirectoryLock moved = std::move(first);
    EXPECT_NO_THROW(moved.expectHeld());
    EXPECT_THROW(first.expectHeld(), std::logic_error);
  }
  EXPECT_TRUE(freeForOthers());
}

TEST_F(DirectoryLockTest, TryTakeTakesOnlyAFreeLock) {
  {
    OtherHolder other;
    EXPECT_FALSE(DirectoryLock::tryTake());
  }
  std::optional<DirectoryLock> lock = DirectoryLock::tryTake();
  ASSERT_TRUE(lock);
  EXPECT_FALSE(freeForOthers());
  lock.reset();
  EXPECT_TRUE(freeForOthers());
}

}  // namespace
}  // namespace qnbw
