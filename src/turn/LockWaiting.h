// How a run waits for the directory's lock that another program holds: an
// interactive run says so on its screen for as long as it waits; an
// unattended one, and a command from the shell, wait a bounded time and
// then end, nothing changed. And the lock held for a turn's change, let go
// while its console waits for a key.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "console/KeyWaitHook.h"
#include "host/DirectoryLock.h"

namespace qnbw {

class Console;
struct ProgramState;

// How long an unattended run or a command waits: QNBW_LOCK_WAIT, a number
// of seconds (a fraction allowed, 0 giving up at once); 60 seconds when it
// is unset or empty. std::invalid_argument, with the line to show, for
// anything else. The one place that reads it.
std::chrono::milliseconds lockWaitLimit();
// The same for the value of the variable (nullptr when it is unset).
std::chrono::milliseconds lockWaitLimitOf(const char* setting);

// The line on standard error of a run that gave up after `waited`.
std::string lockGivenUpMessage(std::chrono::milliseconds waited);

// The message on the screen while the run waits (on row 24, over whatever
// is there; the screen itself is left as it was).
inline constexpr std::string_view lockWaitingText =
    "Another QNBW is changing the files in this directory.  Waiting ...";

// An interactive run's wait: as long as it takes, said on the console.
LockWait interactiveLockWait(Console& console);
// An unattended run's: at most QNBW_LOCK_WAIT, silently; one it cannot
// read ends the run (status 1).
LockWait unattendedLockWait();

// The directory's lock, held from construction to destruction for a turn
// of a run on `console`, and let go while the console waits for a key. A
// wait that runs out ends the run (status 1, lockGivenUpMessage), nothing
// changed.
// Made for a turn's state, it stands in the state as its turnLock.
class TurnLock : KeyWaitHook {
 public:
  TurnLock(Console& console, LockWait wait);
  // As the run waits: on the screen, or bounded when it is unattended.
  explicit TurnLock(ProgramState& state);
  ~TurnLock();
  TurnLock(const TurnLock&) = delete;
  TurnLock& operator=(const TurnLock&) = delete;
  // For the writers under it, which take the holder as proof.
  const DirectoryLock& directoryLock() const { return lock_; }

 private:
  void keyWaitBegins() noexcept override;
  void keyWaitEnded() override;

  Console& console_;
  LockWait wait_;
  DirectoryLock lock_;
  KeyWaitHook* before_;
  ProgramState* state_ = nullptr;
};

}  // namespace qnbw
