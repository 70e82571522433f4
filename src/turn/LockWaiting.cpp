/*
 * Decides how long a run waits for the directory's lock, and holds that lock for a turn.
 * lockWaitLimitOf turns text into milliseconds, the two LockWait makers set what is shown or the
 * limit, and TurnLock takes the lock with such a wait. As the console's key-wait hook it lets go
 * while a key is awaited and takes the lock again afterwards, so the files may have changed across
 * a question. A wait that runs out becomes EndProgram with status 1.
 */
#include "turn/LockWaiting.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "base/Errors.h"
#include "console/Console.h"
#include "host/DosNames.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

constexpr std::chrono::milliseconds defaultLimit = std::chrono::seconds(60);
// A day: beyond it a wait is no longer a wait.
constexpr double longestSeconds = 86400;

std::string secondsText(std::chrono::milliseconds limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(limit.count()) / 1000.0);
  return text;
}

}  // namespace

std::chrono::milliseconds lockWaitLimitOf(const char* setting) {
  if (setting == nullptr || *setting == '\0') return defaultLimit;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  // strtod skips a leading blank, accepts "nan" and "inf", and reads just the front of "5s". The
  // first character, isfinite and the place where end stopped turn these away.
  if (*end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > longestSeconds || *setting == ' ') {
    throw std::invalid_argument("QNBW_LOCK_WAIT=" + std::string(setting) +
                                " is not a number of seconds from 0 to 86400");
  }
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

std::chrono::milliseconds lockWaitLimit() { return lockWaitLimitOf(std::getenv("QNBW_LOCK_WAIT")); }

std::string lockGivenUpMessage(std::chrono::milliseconds waited) {
  return "qnbw: another program is changing the files in " + currentDirectoryText() + "; gave up after " +
         secondsText(waited) + " s, nothing was changed";
}

LockWait interactiveLockWait(Console& console) {
  LockWait wait;
  wait.onWaiting = [&console] {
    // Drawn on a copy: the console's own screen does not hold the message, so onTaken can wipe it
    // by presenting that screen again.
    Screen shown = console.screen();
    shown.setColor(7, 0);
    shown.moveCursor(24, 1);
    for (int column = 1; column <= 80; ++column) shown.put(' ');
    shown.moveCursor(24, 1);
    for (const char c : lockWaitingText) shown.put(static_cast<unsigned char>(c));
    console.backend().present(shown);
  };
  wait.onTaken = [&console] { console.backend().present(console.screen()); };
  return wait;
}

LockWait unattendedLockWait() {
  LockWait wait;
  try {
    wait.limit = lockWaitLimit();
  } catch (const std::invalid_argument& wrong) {
    throw EndProgram{1, std::string("qnbw: ") + wrong.what()};
  }
  return wait;
}

namespace {

// A wait for the lock that ran out ends the run, nothing changed.
[[noreturn]] void giveUp(const LockTimedOut& out) { throw EndProgram{1, lockGivenUpMessage(out.waited)}; }

DirectoryLock takenFor(const LockWait& wait) {
  try {
    return DirectoryLock::take(wait);
  } catch (const LockTimedOut& out) {
    giveUp(out);
  }
}

}  // namespace

// Members are set up in the order of their declaration, so wait_ is ready when takenFor reads it,
// and the hook goes in once the lock is held. If taking it throws, no hook is left behind.
TurnLock::TurnLock(Console& console, LockWait wait)
    : console_(console), wait_(std::move(wait)), lock_(takenFor(wait_)), before_(console.setKeyWaitHook(this)) {}

TurnLock::TurnLock(ProgramState& state)
    : TurnLock(state.console, state.unattended() ? unattendedLockWait() : interactiveLockWait(state.console)) {
  state_ = &state;
  state.turnLock = &lock_;
}

TurnLock::~TurnLock() {
  // The state's pointer and the hook go first; lock_, a member, is destroyed after this body.
  if (state_) state_->turnLock = nullptr;
  console_.setKeyWaitHook(before_);
}

void TurnLock::keyWaitBegins() noexcept { lock_.letGo(); }

void TurnLock::keyWaitEnded() {
  try {
    lock_.takeAgain(wait_);
  } catch (const LockTimedOut& out) {
    giveUp(out);
  }
}

}  // namespace qnbw
