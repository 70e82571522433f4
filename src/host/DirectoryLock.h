// One writer at a time in a directory. Every change to the directory's set
// of files (the data files, the settings file, print files, back-ups, the
// work file) is made while holding an exclusive lock on the directory
// itself; the lock goes with its process, however that ends. It is never
// held while a key is awaited (LockPause), so that an open session never
// holds up another run.
#pragma once

#include <chrono>
#include <functional>

namespace qnbw {

// What a run does when another program holds the lock.
struct LockWait {
  // Called once a wait begins, and once it is over.
  std::function<void()> onWaiting;
  std::function<void()> onTaken;
  // How long to wait at most; zero waits as long as it takes.
  std::chrono::milliseconds limit{0};
  // Called when the limit has passed; it ends the run (it must throw).
  std::function<void()> onTimeout;
};

// The way every lock of this process waits (by default: as long as it
// takes, silently).
void setLockWait(LockWait wait);

// Holds the lock of the current directory from construction to destruction.
// Locks nest: only the outermost takes and releases it. Where the file
// system has no locks (some network file systems), the run goes on unlocked.
class DirectoryLock {
 public:
  DirectoryLock();
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
};

// True while this process holds the lock.
bool directoryLockHeld();

// Lets go of a lock held for the time it exists, and takes it again (with
// the same wait) when it ends: for the wait for a key.
class LockPause {
 public:
  LockPause();
  ~LockPause() noexcept(false);
  LockPause(const LockPause&) = delete;
  LockPause& operator=(const LockPause&) = delete;

 private:
  bool paused_ = false;
};

// Takes the lock only when no other program holds it, without waiting;
// false when another holds it. For the start-up sweep, which must never
// run beside a writer. Release with releaseDirectoryLockTaken().
bool tryTakeDirectoryLock();
void releaseDirectoryLockTaken();

}  // namespace qnbw
