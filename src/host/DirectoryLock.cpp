#include "host/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace qnbw {
namespace {

enum class Try { Taken, Busy };

// Busy while another program holds it; Taken when taken, or when the file
// system cannot lock (fd then -1: the run goes on unlocked).
Try tryLock(int& fd) {
  fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Try::Taken;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return Try::Taken;
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    fd = -1;
    return error == EWOULDBLOCK ? Try::Busy : Try::Taken;
  }
}

// Waits as `wait` says; the descriptor of the lock taken.
int waitFor(const LockWait& wait) {
  int fd = -1;
  if (tryLock(fd) == Try::Taken) return fd;
  if (wait.limit && wait.limit->count() <= 0) throw LockTimedOut(*wait.limit);
  const auto start = std::chrono::steady_clock::now();
  if (wait.onWaiting) wait.onWaiting();
  // A poll rather than a blocking flock: signals that end the program, and
  // the limit, are seen within a few milliseconds.
  while (tryLock(fd) == Try::Busy) {
    if (wait.limit && std::chrono::steady_clock::now() - start >= *wait.limit) throw LockTimedOut(*wait.limit);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (wait.onTaken) wait.onTaken();
  return fd;
}

}  // namespace

DirectoryLock DirectoryLock::take(const LockWait& wait) {
  DirectoryLock lock;
  lock.fd_ = waitFor(wait);
  lock.held_ = lock.owner_ = true;
  return lock;
}

std::optional<DirectoryLock> DirectoryLock::tryTake() {
  DirectoryLock lock;
  if (tryLock(lock.fd_) == Try::Busy) return std::nullopt;
  lock.held_ = lock.owner_ = true;
  return lock;
}

DirectoryLock::DirectoryLock(DirectoryLock&& other) noexcept
    : fd_(other.fd_), held_(other.held_), owner_(other.owner_) {
  other.fd_ = -1;
  other.held_ = other.owner_ = false;
}

DirectoryLock::~DirectoryLock() { letGo(); }

void DirectoryLock::letGo() noexcept {
  if (!held_) return;
  if (fd_ >= 0) ::close(fd_);  // closing the last descriptor releases it
  fd_ = -1;
  held_ = false;
}

void DirectoryLock::takeAgain(const LockWait& wait) {
  if (!owner_ || held_) return;
  fd_ = waitFor(wait);
  held_ = true;
}

void DirectoryLock::expectHeld() const {
  if (!held_) throw std::logic_error("a change to the directory's files without its lock");
}

}  // namespace qnbw
