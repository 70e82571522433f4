/*
 * Checks how the waiting limit is read from its text, and that the lock can be reached through the
 * turn's state for just as long as a TurnLock lives.
 */
#include "turn/LockWaiting.h"

#include <stdexcept>

#include <gtest/gtest.h>

#include "support/HeadlessConsole.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

using std::chrono::milliseconds;

TEST(LockWaitLimit, SecondsFromTheEnvironmentOrAMinute) {
  EXPECT_EQ(lockWaitLimitOf(nullptr), milliseconds(60000));
  EXPECT_EQ(lockWaitLimitOf(""), milliseconds(60000));
  EXPECT_EQ(lockWaitLimitOf("5"), milliseconds(5000));
  EXPECT_EQ(lockWaitLimitOf("0.25"), milliseconds(250));
  EXPECT_EQ(lockWaitLimitOf("0"), milliseconds(0));
  EXPECT_EQ(lockWaitLimitOf("86400"), milliseconds(86400000));
  // Each is refused for a reason of its own: no number, something after it, a minus sign, a
  // leading blank, too large, not finite. In "0x10p" the hexadecimal 0x10 is read and the p is
  // left over.
  for (const char* wrong : {"abc", "5s", "-1", " 5", "1e9", "nan", "inf", "0x10p"}) {
    SCOPED_TRACE(wrong);
    EXPECT_THROW(lockWaitLimitOf(wrong), std::invalid_argument);
  }
}

using TurnLockTest = testing::HeadlessConsoleTest;

// The writers deep in a turn reach its lock through the state, and only
// while the turn's TurnLock holds it.
TEST_F(TurnLockTest, StandsInItsTurnsStateWhileItHoldsTheLock) {
  ProgramState state(console);
  EXPECT_THROW(state.heldLock(), std::logic_error);
  {
    const TurnLock lock(state);
    EXPECT_EQ(&state.heldLock(), &lock.directoryLock());
    EXPECT_TRUE(state.heldLock().held());
  }
  EXPECT_THROW(state.heldLock(), std::logic_error);
}

}  // namespace
}  // namespace qnbw
