#include "host/OutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "host/DosNames.h"
#include "host/HostErrors.h"
#include "host/Temporaries.h"
#include "host/WriteAll.h"

namespace qnbw {
namespace {

mode_t newFileMode() {
  // The system tells the mask; setting it to read it back would change it
  // for a moment for every thread, and a back-up copy may be made on one.
  mode_t mask = 0;
  bool found = false;
  if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
    char line[256];
    unsigned value = 0;
    while (!found && std::fgets(line, sizeof line, status) != nullptr) {
      found = std::sscanf(line, "Umask: %o", &value) == 1;
    }
    std::fclose(status);
    mask = static_cast<mode_t>(value);
  }
  if (!found) {
    mask = ::umask(0);
    ::umask(mask);
  }
  return 0644 & ~mask;
}

// Puts the temporary in its file's place; an errno when it cannot. A file
// that is there already trades names with the temporary in one step, as a
// rename would replace it, and *displaced tells that the temporary's name
// now holds the old content.
int putInPlace(const std::string& temporary, const std::string& path, bool& displaced) {
  displaced = false;
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
      displaced = true;
      return 0;
    }
    // A file system without the exchange, or the file just gone: a rename.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT) return errno;
  }
  return ::rename(temporary.c_str(), path.c_str()) == 0 ? 0 : errno;
}

// Takes back a file put in place by putInPlace: the old content trades
// names with the new once more, or a file that was not there before goes
// again. False when it cannot be done: a rename that replaced a file where
// the names cannot be traded left no old content to bring back.
bool takeBack(const std::string& temporary, const std::string& path, bool displaced, bool existedBefore) {
  if (displaced) {
    return ::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0;
  }
  return !existedBefore && ::rename(path.c_str(), temporary.c_str()) == 0;
}

// The test hook's state: bytes still allowed, or negative when disarmed.
std::atomic<long> writeBudget = -1;
std::atomic<int> writeBudgetErrno = 0;

}  // namespace

OutputFile::OutputFile(std::string_view dosName, Mode mode) : mode_(mode) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  path_ = hostPath(dosName, true);

  if (mode_ == Mode::Replace) {
    struct stat st;
    // A link stays a link: the file it points to is the one replaced.
    if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
      if (char* real = ::realpath(path_.c_str(), nullptr)) {
        path_ = real;
        std::free(real);
      }
    }
    mode_t fileMode = 0;
    if (::stat(path_.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) raisePathError(EISDIR, "open", path_);
      if (!S_ISREG(st.st_mode)) mode_ = Mode::Direct;  // a device cannot be renamed over
      // A read-only file is refused, as DOS refused to open it for output.
      if (::access(path_.c_str(), W_OK) != 0) raisePathError(errno, "open", path_);
      fileMode = st.st_mode & 07777;
    } else {
      fileMode = newFileMode();
    }

    if (mode_ == Mode::Replace) {
      std::string hidden(".");
      hidden.append(lastComponentOf(path_)).append(".qnbw-XXXXXX");
      std::string pattern = joinPath(parentOf(path_), hidden);
      std::vector<char> buffer(pattern.begin(), pattern.end());
      buffer.push_back('\0');
      fd_ = ::mkostemp(buffer.data(), O_CLOEXEC);
      if (fd_ < 0) raisePathError(errno, "create", pattern);
      tempPath_ = buffer.data();
      pendingSlot_ = registerPending(tempPath_);
      // Held until the content is in place, or gone: a temporary nobody
      // holds was left by a program that ended by force
      // (removeStaleTemporaries). A second descriptor keeps it past the
      // close before the rename; where there is none to be had, or no
      // locks, the temporary goes unheld.
      lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
      if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) releaseLock();
      if (::fchmod(fd_, fileMode) != 0) {
        const int error = errno;
        const std::string temporary = tempPath_;
        discard();
        raisePathError(error, "set the mode of", temporary);
      }
      return;
    }
  }

  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) raisePathError(errno, "open", path_);
}

OutputFile::~OutputFile() {
  awaitFlush();
  if (mode_ == Mode::Replace && !committed_) {
    discard();
  } else if (fd_ >= 0) {
    ::close(fd_);
  }
}

void OutputFile::discard() noexcept {
  awaitFlush();  // the descriptor is the flush's until it is through
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!tempPath_.empty()) ::unlink(tempPath_.c_str());
  tempPath_.clear();
  clearPending(pendingSlot_);
  pendingSlot_ = -1;
  releaseLock();
}

void OutputFile::releaseLock() noexcept {
  if (lockFd_ >= 0) ::close(lockFd_);
  lockFd_ = -1;
}

void OutputFile::fail(int hostErrno, std::string_view operation) {
  failedErrno_ = hostErrno;
  if (mode_ == Mode::Replace) discard();
  raisePathError(hostErrno, operation, path_);
}

void OutputFile::write(std::string_view bytes) {
  if (fd_ < 0) {
    if (failedErrno_ != 0) raisePathError(failedErrno_, "write", path_);
    throw ProgramError(ErrorCode::DeviceIoError, "write after commit: " + path_);
  }
  if (flushStarted_) throw ProgramError(ErrorCode::DeviceIoError, "write after flush: " + path_);
  while (!bytes.empty()) {
    std::string_view chunk = bytes;
    if (writeBudget >= 0) {
      if (writeBudget == 0) fail(writeBudgetErrno, "write");
      chunk = chunk.substr(0, static_cast<std::size_t>(writeBudget));
    }
    if (const int error = writeAll(fd_, chunk)) fail(error, "write");
    if (writeBudget >= 0) writeBudget -= static_cast<long>(chunk.size());
    bytes.remove_prefix(chunk.size());
  }
}

void OutputFile::commit() {
  OutputFile* self = this;
  commitTogether({&self, 1});
}

int OutputFile::syncToDisk() noexcept {
  if (mode_ != Mode::Replace) return 0;
  if (flushStarted_) {
    awaitFlush();
    return flushErrno_;
  }
  return ::fsync(fd_) == 0 ? 0 : errno;
}

void OutputFile::startFlush() {
  if (mode_ != Mode::Replace || fd_ < 0 || flushStarted_) return;
  try {
    flusher_ = std::thread([this] { flushErrno_ = ::fsync(fd_) == 0 ? 0 : errno; });
    flushStarted_ = true;
  } catch (const std::system_error&) {
    // No thread to be had: the commit flushes as it goes.
  }
}

void OutputFile::flushNow() {
  if (mode_ != Mode::Replace || fd_ < 0 || flushStarted_) return;
  flushErrno_ = ::fsync(fd_) == 0 ? 0 : errno;
  flushStarted_ = true;
}

void OutputFile::awaitFlush() noexcept {
  if (flusher_.joinable()) flusher_.join();
}

void commitTogether(std::span<OutputFile* const> files) {
  std::vector<OutputFile*> open;
  for (OutputFile* file : files) {
    if (!file->committed_) open.push_back(file);
  }
  // The first failure, in the order given, is the one raised; every other
  // file is discarded before it, so that nothing of the set is put in place.
  const auto failAll = [&](OutputFile* failed, int hostErrno, std::string_view operation) {
    for (OutputFile* file : open) {
      if (file != failed && file->mode_ == OutputFile::Mode::Replace) file->discard();
    }
    failed->fail(hostErrno, operation);
  };
  for (OutputFile* file : open) {
    if (file->fd_ < 0) {
      failAll(file, file->failedErrno_ != 0 ? file->failedErrno_ : EBADF, "write");
    }
  }

  // A flush mostly waits for the disk, and the disk can take several at
  // once: each file not yet flushing begins now, the last on this thread.
  for (std::size_t i = 0; i + 1 < open.size(); ++i) open[i]->startFlush();
  std::vector<int> syncErrors(open.size(), 0);
  for (std::size_t i = open.size(); i-- > 0;) syncErrors[i] = open[i]->syncToDisk();
  for (std::size_t i = 0; i < open.size(); ++i) {
    if (syncErrors[i] != 0) failAll(open[i], syncErrors[i], "flush");
  }
  for (OutputFile* file : open) {
    const int result = ::close(file->fd_);
    file->fd_ = -1;
    if (result != 0) failAll(file, errno, "close");
  }

  // Each in place in turn; a rename that fails takes back those before it,
  // so that the set stays old. Their old contents are kept under the
  // temporaries' names until the last is through.
  std::vector<bool> displaced(open.size(), false);
  std::vector<bool> existed(open.size(), false);
  for (std::size_t i = 0; i < open.size(); ++i) {
    OutputFile* file = open[i];
    if (file->mode_ != OutputFile::Mode::Replace) continue;
    existed[i] = entryExists(file->path_);
    bool inPlace = false;
    const int error = putInPlace(file->tempPath_, file->path_, inPlace);
    displaced[i] = inPlace;
    if (error == 0) continue;
    for (std::size_t earlier = i; earlier-- > 0;) {
      OutputFile* before = open[earlier];
      if (before->mode_ != OutputFile::Mode::Replace) continue;
      // Should it fail too, that file stays new: the set is then out of
      // step, as a run ended between the renames would leave it.
      (void)takeBack(before->tempPath_, before->path_, displaced[earlier], existed[earlier]);
      before->discard();
    }
    for (std::size_t later = i + 1; later < open.size(); ++later) {
      if (open[later]->mode_ == OutputFile::Mode::Replace) open[later]->discard();
    }
    file->fail(error, "rename over");
  }
  for (std::size_t i = 0; i < open.size(); ++i) {
    OutputFile* file = open[i];
    if (file->mode_ == OutputFile::Mode::Replace) {
      if (displaced[i]) {
        dispose(file->tempPath_, file->pendingSlot_);
      } else {
        clearPending(file->pendingSlot_);
      }
      file->tempPath_.clear();
      file->pendingSlot_ = -1;
      file->releaseLock();
    }
    // The directory is not flushed: a crash before the file system writes
    // it out leaves the old file, whole, and the next update catches up
    // from its stamp. Old or new, never a part, is what the flush before
    // the rename buys.
    file->committed_ = true;
  }
}

void failWritesAfterForTesting(long bytes, int hostErrno) {
  writeBudget = bytes < 0 ? -1 : bytes;
  writeBudgetErrno = hostErrno;
}

}  // namespace qnbw
