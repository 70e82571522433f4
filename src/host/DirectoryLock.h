// One writer at a time in a directory. Every change to the directory's set
// of files (the data files, the settings file, print files, back-ups, the
// work file) is made while holding an exclusive lock on the directory
// itself; the lock goes with its process, however that ends. It is never
// held while a key is awaited, so that an open session never holds up
// another run: its holder lets it go and takes it again around the wait.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <stdexcept>

namespace qnbw {

// How a taking of the lock waits when another program holds it.
struct LockWait {
  // How long at most; none: as long as it takes; zero: not at all.
  std::optional<std::chrono::milliseconds> limit;
  // Called once a wait begins, and once it ends with the lock taken.
  std::function<void()> onWaiting;
  std::function<void()> onTaken;
};

// The limit of a LockWait passed before the lock could be taken; nothing
// was done under it. Its taker says so in its own words.
struct LockTimedOut : std::runtime_error {
  explicit LockTimedOut(std::chrono::milliseconds w)
      : std::runtime_error("the directory's lock was not taken in time"), waited(w) {}
  std::chrono::milliseconds waited;  // the limit that passed
};

// The lock of the current directory, held by the value that took it until
// it is let go or destroyed. One holder in a process at a time: what runs
// under it (changeDataFiles, the settings' save, the update's commit) is
// given the holder by its caller, as proof, instead of taking it again (a
// second holder would wait for the first). Where the file system has no
// locks (some network file systems), the holder goes on unlocked and
// counts as held.
class DirectoryLock {
 public:
  // Waits as `wait` says; LockTimedOut when its limit passes first.
  static DirectoryLock take(const LockWait& wait);
  // Only when no other program holds it, without waiting. For the start-up
  // sweep, which must never run beside a writer.
  static std::optional<DirectoryLock> tryTake();

  DirectoryLock(DirectoryLock&& other) noexcept;
  DirectoryLock& operator=(DirectoryLock&&) = delete;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;
  ~DirectoryLock();

  // For the wait for a key: lets go of the lock, then takes it again as
  // `wait` says (LockTimedOut as take, leaving it let go).
  void letGo() noexcept;
  void takeAgain(const LockWait& wait);
  bool held() const { return held_; }
  // std::logic_error unless held: for what may only run under the lock its
  // caller passed (a holder let go for a key wait does not count).
  void expectHeld() const;

 private:
  DirectoryLock() = default;
  int fd_ = -1;  // the directory, open while held (-1 where it cannot lock)
  bool held_ = false;
  bool owner_ = false;  // false once moved from
};

}  // namespace qnbw
