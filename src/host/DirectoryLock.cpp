#include "host/DirectoryLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <thread>
#include <utility>

namespace qnbw {
namespace {

LockWait policy;
int lockFd = -1;  // the directory, open while the lock is held
int depth = 0;    // DirectoryLock objects alive

// EWOULDBLOCK while another program holds it; 0 when taken, or when the
// file system cannot lock (the run then goes on unlocked).
int tryLock() {
  const int fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return 0;
  for (;;) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      lockFd = fd;
      return 0;
    }
    if (errno == EINTR) continue;
    const int error = errno;
    ::close(fd);
    return error == EWOULDBLOCK ? EWOULDBLOCK : 0;
  }
}

void take() {
  if (tryLock() == 0) return;
  if (policy.onWaiting) policy.onWaiting();
  const auto start = std::chrono::steady_clock::now();
  // A poll rather than a blocking flock: signals that end the program, and
  // the limit, are seen within a few milliseconds.
  while (tryLock() != 0) {
    if (policy.limit.count() > 0 && std::chrono::steady_clock::now() - start >= policy.limit) {
      if (policy.onTimeout) policy.onTimeout();
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (policy.onTaken) policy.onTaken();
}

void letGo() noexcept {
  if (lockFd >= 0) ::close(lockFd);  // closing the last descriptor releases it
  lockFd = -1;
}

}  // namespace

void setLockWait(LockWait wait) { policy = std::move(wait); }

DirectoryLock::DirectoryLock() {
  if (depth == 0) take();
  ++depth;
}

DirectoryLock::~DirectoryLock() {
  if (--depth == 0) letGo();
}

bool directoryLockHeld() { return lockFd >= 0; }

LockPause::LockPause() {
  if (depth > 0 && lockFd >= 0) {
    letGo();
    paused_ = true;
  }
}

LockPause::~LockPause() noexcept(false) {
  // A key read that ended the run by an exception leaves it unlocked: the
  // run is over, and a wait could only throw again.
  if (paused_ && depth > 0 && std::uncaught_exceptions() == 0) take();
}

bool tryTakeDirectoryLock() {
  if (depth > 0) return true;
  if (tryLock() != 0) return false;
  ++depth;
  return true;
}

void releaseDirectoryLockTaken() {
  if (depth > 0 && --depth == 0) letGo();
}

}  // namespace qnbw
