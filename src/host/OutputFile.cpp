#include "host/OutputFile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "base/WriteAll.h"
#include "host/DosNames.h"
#include "host/FileIdentity.h"
#include "host/HostCalls.h"
#include "host/HostErrors.h"
#include "host/InputFile.h"
#include "host/Temporaries.h"

namespace qnbw {
namespace {

// The mode a new file gets. The mask is read by setting it and setting it
// back, which nothing can see: the program has one thread.
mode_t newFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0644 & ~mask;
}

struct Placing {
  int error = 0;           // an errno when the temporary could not be put in place
  bool existed = false;    // something was there under the file's name
  bool displaced = false;  // the names were traded: the temporary's name holds the old content
};

// Puts the temporary in its file's place. A regular file that is there
// already trades names with the temporary in one step, as a rename would
// replace it, so that it can be taken back and removed later.
Placing putInPlace(const std::string& temporary, const std::string& path) {
  Placing placing;
  struct stat st;
  placing.existed = ::lstat(path.c_str(), &st) == 0;
  if (placing.existed && S_ISREG(st.st_mode)) {
    if (hostCalls.exchange(temporary.c_str(), path.c_str()) == 0) {
      placing.displaced = true;
      return placing;
    }
    // A file system without the exchange, or the file just gone: a rename.
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != ENOENT) {
      placing.error = errno;
      return placing;
    }
  }
  if (hostCalls.rename(temporary.c_str(), path.c_str()) != 0) placing.error = errno;
  return placing;
}

// Takes back a file put in place by putInPlace: the old content trades
// names with the new once more, or a file that was not there before goes
// again. False when it cannot be done: a rename that replaced a file where
// the names cannot be traded left no old content to bring back.
bool takeBack(const std::string& temporary, const std::string& path, const Placing& placing) {
  if (placing.displaced) return hostCalls.exchange(temporary.c_str(), path.c_str()) == 0;
  return !placing.existed && hostCalls.rename(path.c_str(), temporary.c_str()) == 0;
}

// A temporary's name for the file at the path, as openTemporary's are
// made: its stem and letters and digits.
std::string temporaryNameFor(const std::string& path) {
  static constexpr char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[temporaryUniqueLength] = {};
  if (::getrandom(random, sizeof random, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof random)) {
    for (unsigned char& r : random) r = static_cast<unsigned char>(std::rand());
  }
  std::string hidden = temporaryStem(lastComponentOf(path));
  for (const unsigned char r : random) hidden.push_back(letters[r % (sizeof letters - 1)]);
  return joinPath(parentOf(path), hidden);
}

// The back-up may be the data file's other name only where it is a plain
// file to be replaced, or none: what else a copy does (into a directory,
// through a link, onto a device) the copy does.
bool backUpTakesALink(const std::string& backUpPath, const std::string& filePath) {
  struct stat backUp, file;
  if (::lstat(filePath.c_str(), &file) != 0 || !S_ISREG(file.st_mode)) return false;
  if (::lstat(backUpPath.c_str(), &backUp) != 0) return errno == ENOENT;
  if (!S_ISREG(backUp.st_mode) || ::access(backUpPath.c_str(), W_OK) != 0) return false;
  if (file.st_dev != backUp.st_dev || file.st_ino != backUp.st_ino) return true;
  // The file itself, which a copy refuses; or its other name, left by a
  // run ended between the back-up's rename and the file's.
  char* backUpReal = ::realpath(backUpPath.c_str(), nullptr);
  char* fileReal = ::realpath(filePath.c_str(), nullptr);
  const bool otherName = backUpReal && fileReal && std::string_view(backUpReal) != std::string_view(fileReal);
  std::free(backUpReal);
  std::free(fileReal);
  return otherName;
}

// Writes what `read` gives (up to n bytes, 0 at the end, as
// InputFile::read), to its end, through a buffer: a copy of any size in
// constant memory.
template <typename Read>
void writeAllRead(OutputFile& out, Read read) {
  std::vector<char> buffer(65536);
  while (const std::size_t got = read(buffer.data(), buffer.size())) out.write(std::string_view(buffer.data(), got));
}

}  // namespace

// The steps of commitTogether, over the files of the set not committed
// yet. A step that fails raises, with every temporary of the set discarded.
class CommitOfSet {
 public:
  explicit CommitOfSet(std::span<OutputFile* const> files) {
    for (OutputFile* file : files) {
      if (!file->committed_) members_.push_back({file, {}});
    }
  }

  // A file whose write failed is discarded already.
  void checkWritten() {
    for (const Member& member : members_) {
      OutputFile& file = *member.file;
      if (file.fd_ < 0 && !file.linked_) failAll(file, file.failedErrno_ != 0 ? file.failedErrno_ : EBADF, "write");
    }
  }

  // The disk takes the bytes of every file at once; then each is waited
  // for, and the files kept for commits of their own are flushed behind
  // them (flushAhead).
  void flush() {
    for (const Member& member : members_) member.file->beginWriteBack();
    for (const Member& member : members_) {
      OutputFile& file = *member.file;
      if (file.times_ && file.fd_ >= 0) (void)::futimens(file.fd_, file.times_->data());
      if (replaces(file) && file.flushToDisk() != 0) failAll(file, errno, "flush");
    }
    flushAhead();
  }

  // A file whose write-back has begun, kept for a commit of its own.
  static void keep(OutputFile* file) {
    std::vector<OutputFile*>& files = kept();
    if (std::find(files.begin(), files.end(), file) == files.end()) files.push_back(file);
  }
  static void forget(const OutputFile* file) { std::erase(kept(), file); }

  // A close that fails has let go of the descriptor all the same.
  void close() {
    for (const Member& member : members_) {
      OutputFile& file = *member.file;
      if (file.linked_) continue;  // closed at its turn
      const int result = hostCalls.close(file.fd_);
      file.fd_ = -1;
      if (result != 0) failAll(file, errno, "close");
    }
  }

  // Each in place in turn; a rename that fails takes back those before it,
  // so that the set stays old. The old contents stay under the
  // temporaries' names until the last is through.
  void rename() {
    for (std::size_t i = 0; i < members_.size(); ++i) {
      OutputFile& file = *members_[i].file;
      if (!replaces(file)) continue;
      members_[i].placing = putInPlace(file.tempPath_, file.path_);
      if (members_[i].placing.error != 0) takeBackAndFail(i);
    }
  }

  // The directory is not flushed: a crash before the file system writes it
  // out leaves the old file, whole, and the next update catches up from its
  // stamp. Old or new, never a part, is what the flush before the rename buys.
  void disposeOldContents() {
    for (const Member& member : members_) {
      OutputFile& file = *member.file;
      if (replaces(file)) {
        if (member.placing.displaced) {
          dispose(file.tempPath_, file.pendingSlot_);
        } else {
          clearPending(file.pendingSlot_);
        }
        file.tempPath_.clear();
        file.pendingSlot_ = -1;
        file.releaseLock();
      }
      file.committed_ = true;
      forget(&file);
    }
  }

 private:
  struct Member {
    OutputFile* file;
    Placing placing;
  };

  static bool replaces(const OutputFile& file) { return file.mode_ == OutputFile::Mode::Replace; }

  bool isMember(const OutputFile* file) const {
    return std::any_of(members_.begin(), members_.end(), [&](const Member& m) { return m.file == file; });
  }

  // The kept files are flushed right behind this commit's own, before any
  // of its names change: the directory the temporaries' names went into is
  // then written with the first flush alone, where a flush at each commit
  // would write it again after every rename and removal in between (0.1 to
  // 0.2 ms a time on a disk that discards freed blocks). What kept a file's
  // bytes off the disk is its own commit's failure; this one goes on.
  void flushAhead() {
    for (OutputFile* file : kept()) {
      if (isMember(file) || file->fd_ < 0 || file->flushedAheadErrno_ != 0 || file->flushedUpTo_ == file->written_)
        continue;
      file->flushedUpTo_ = file->written_;
      if (hostCalls.fsync(file->fd_) != 0) file->flushedAheadErrno_ = errno != 0 ? errno : EIO;
    }
  }

  // Never destroyed, so that a file that outlives the program's statics
  // can still be forgotten.
  static std::vector<OutputFile*>& kept() {
    static auto* const files = new std::vector<OutputFile*>;
    return *files;
  }

  // Every other file is discarded before the failure is raised, so that
  // nothing of the set is put in place.
  [[noreturn]] void failAll(OutputFile& failed, int hostErrno, std::string_view operation) {
    for (const Member& member : members_) {
      if (member.file != &failed && replaces(*member.file)) member.file->discard();
    }
    failed.fail(hostErrno, operation);
  }

  [[noreturn]] void takeBackAndFail(std::size_t failedAt) {
    for (std::size_t earlier = failedAt; earlier-- > 0;) {
      OutputFile& before = *members_[earlier].file;
      if (!replaces(before)) continue;
      // Should it fail too, that file stays new: the set is then out of
      // step, as a run ended between the renames would leave it.
      (void)takeBack(before.tempPath_, before.path_, members_[earlier].placing);
      before.discard();
    }
    for (std::size_t later = failedAt + 1; later < members_.size(); ++later) {
      if (replaces(*members_[later].file)) members_[later].file->discard();
    }
    members_[failedAt].file->fail(members_[failedAt].placing.error, "rename over");
  }

  std::vector<Member> members_;
};

OutputFile::OutputFile(std::string_view dosName, Mode mode) : mode_(mode) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  path_ = hostPath(dosName, true);
  if (mode_ == Mode::Replace) {
    followLink();
    if (const std::optional<mode_t> fileMode = replacedFileMode()) {
      openTemporary(*fileMode);
      return;
    }
    mode_ = Mode::Direct;  // a device cannot be renamed over
  }
  openInPlace();
}

void OutputFile::followLink() {
  struct stat st;
  if (::lstat(path_.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = ::realpath(path_.c_str(), nullptr)) {
      path_ = real;
      std::free(real);
    }
  }
}

std::optional<mode_t> OutputFile::replacedFileMode() const {
  struct stat st;
  if (::stat(path_.c_str(), &st) != 0) return newFileMode();
  if (S_ISDIR(st.st_mode)) raisePathError(EISDIR, "open", path_);
  // A read-only file is refused, as DOS refused to open it for output.
  if (::access(path_.c_str(), W_OK) != 0) raisePathError(errno, "open", path_);
  if (!S_ISREG(st.st_mode)) return std::nullopt;
  return st.st_mode & 07777;
}

void OutputFile::openTemporary(mode_t fileMode) {
  static_assert(temporaryUniqueLength == 6, "mkostemp fills in six letters and digits");
  const std::string hidden = temporaryStem(lastComponentOf(path_)).append(temporaryUniqueLength, 'X');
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
}

void OutputFile::openInPlace() {
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) raisePathError(errno, "open", path_);
}

OutputFile::OutputFile(LinkedTag, std::string backUpDosName)
    : mode_(Mode::Replace), linked_(true), copyAs_(std::move(backUpDosName)) {}

std::unique_ptr<OutputFile> OutputFile::linkedBackUp(std::string_view dosName, std::string_view backUpDosName,
                                                     const FileIdentity& readAs) {
  if (isBadDosName(dosName) || isBadDosName(backUpDosName)) return nullptr;
  try {
    const std::string filePath = hostPath(dosName);
    std::unique_ptr<OutputFile> backUp(new OutputFile(LinkedTag{}, std::string(backUpDosName)));
    backUp->path_ = hostPath(backUpDosName, true);
    if (!backUpTakesALink(backUp->path_, filePath) || !backUp->linkTemporary(filePath, readAs)) return nullptr;
    return backUp;
  } catch (const ProgramError&) {
    return nullptr;
  }
}

bool OutputFile::linkTemporary(const std::string& filePath, const FileIdentity& readAs) noexcept {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string temporary = temporaryNameFor(path_);
    if (hostCalls.link(filePath.c_str(), temporary.c_str()) == 0) {
      tempPath_ = std::move(temporary);
      break;
    }
    // EXDEV, EPERM, ENOTSUP and the like: the copy, as on a file system without links.
    if (errno != EEXIST) return false;
  }
  if (tempPath_.empty()) return false;
  pendingSlot_ = registerPending(tempPath_);
  // Opened for writing as the file the update replaces is, though nothing
  // is written: a file it may not write is copied.
  fd_ = ::open(tempPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
  const std::optional<FileIdentity> linked = fd_ >= 0 ? identityOfDescriptor(fd_) : std::nullopt;
  if (!linked || !sameFileAndContent(*linked, readAs)) {
    discard();
    return false;
  }
  // Held, so that the sweep of another run leaves it, as a temporary of a
  // Replace is; shared, as the lock is the file's own, which another run
  // may hold for a back-up of its own.
  lockFd_ = ::fcntl(fd_, F_DUPFD_CLOEXEC, 0);
  if (lockFd_ >= 0 && ::flock(lockFd_, LOCK_SH | LOCK_NB) != 0) releaseLock();
  // Its bytes written out and the file closed at its turn, where a copy
  // would have been, so that a failure still falls back to the copy and its
  // messages: another program may have written the file without a flush.
  // The bytes alone: mostly they are on the disk already, and the commit's
  // flush of the new files, before any rename, flushes the device's cache
  // for them too, where a flush of the inode (its count of names) would
  // cost a write to the disk for each back-up. The commit has only the
  // rename left.
  const int flushed = hostCalls.flushData(fd_);
  const int closed = hostCalls.close(fd_);
  fd_ = -1;
  if (flushed != 0 || closed != 0) {
    discard();
    return false;
  }
  keptAs_ = *linked;
  written_ = static_cast<off_t>(linked->size);
  writeBackFrom_ = written_;
  flushedUpTo_ = written_;
  return true;
}

void OutputFile::putInPlaceAsCopy() noexcept {
  if (!linked_ || committed_ || tempPath_.empty()) return;
  const int fd = ::open(tempPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return;
  try {
    struct stat kept;
    if (::fstat(fd, &kept) != 0) throw ProgramError(ErrorCode::DeviceIoError, "stat " + tempPath_);
    OutputFile copy(copyAs_, Mode::Replace);
    writeAllRead(copy, [&](char* into, std::size_t n) {
      const ssize_t got = ::read(fd, into, n);
      if (got < 0) throw ProgramError(ErrorCode::DeviceIoError, "read " + tempPath_);
      return static_cast<std::size_t>(got);
    });
    // The date and time of the file it keeps, as a copy at its turn keeps them.
    copy.keepTimes(kept.st_atim, kept.st_mtim);
    copy.commit();
  } catch (...) {
    // The old back-up stays, whole.
  }
  ::close(fd);
  discard();
}

OutputFile::~OutputFile() {
  if (mode_ == Mode::Replace && !committed_) {
    discard();
  } else if (fd_ >= 0) {
    hostCalls.close(fd_);
  }
}

void OutputFile::discard() noexcept {
  CommitOfSet::forget(this);
  if (fd_ >= 0) hostCalls.close(fd_);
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
  if (const int error = writeAll(fd_, bytes, hostCalls.write)) fail(error, "write");
  written_ += static_cast<off_t>(bytes.size());
}

void OutputFile::writeRestOf(InputFile& from) {
  writeAllRead(*this, [&](char* into, std::size_t n) { return from.read(into, n); });
}

void OutputFile::startWriteBack() noexcept {
  if (mode_ != Mode::Replace || fd_ < 0) return;
  beginWriteBack();
  CommitOfSet::keep(this);
}

void OutputFile::beginWriteBack() noexcept {
  if (mode_ != Mode::Replace || fd_ < 0 || writeBackFrom_ == written_) return;
  // Only a start: the flush of the commit waits for the bytes, and reports
  // what kept them off the disk.
  (void)::sync_file_range(fd_, writeBackFrom_, 0, SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = written_;
}

int OutputFile::flushToDisk() noexcept {
  if (flushedAheadErrno_ != 0) {
    // A later flush may not tell that error again, and the bytes may be lost.
    errno = flushedAheadErrno_;
    return -1;
  }
  if (flushedUpTo_ == written_) return 0;
  return hostCalls.fsync(fd_);
}

void OutputFile::commit() {
  OutputFile* self = this;
  commitTogether({&self, 1});
}

void OutputFile::keepTimes(const struct timespec& accessed, const struct timespec& modified) {
  times_ = std::array<struct timespec, 2>{accessed, modified};
}

void commitTogether(std::span<OutputFile* const> files) {
  CommitOfSet set(files);
  set.checkWritten();
  set.flush();
  set.close();
  set.rename();
  set.disposeOldContents();
}

}  // namespace qnbw
