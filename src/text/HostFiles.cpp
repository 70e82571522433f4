#include "text/HostFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "text/TextOps.h"
#include "text/WriteAll.h"

namespace qnbw {
namespace {


bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool entryExists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}


std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

// "" for a bare name (the current directory), "/" for a name in the root.
std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  if (slash == 0) return "/";
  return path.substr(0, slash);
}


ErrorCode codeForErrno(int hostErrno) {
  switch (hostErrno) {
    case ENOENT:
      return ErrorCode::FileNotFound;
    case ENOTDIR:
    case ELOOP:  // a path that cannot be followed is a path not found
      return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return ErrorCode::PathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the bytes do not fit, as on a full disk
      return ErrorCode::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
      return ErrorCode::BadFileName;
    case EMFILE:
    case ENFILE:
      return ErrorCode::TooManyFiles;
    default:
      return ErrorCode::DeviceIoError;
  }
}

// As raiseHostError, telling a missing file from a missing directory on
// its way, which the host reports alike.
[[noreturn]] void raisePathError(int hostErrno, std::string_view operation, const std::string& path) {
  std::string what(operation);
  what += ' ';
  what += path;
  if (hostErrno == ENOENT) {
    const std::string parent = parentOf(path);
    if (!isDirectory(parent.empty() ? "." : parent)) {
      throw ProgramError(ErrorCode::PathNotFound, what + ": " + std::strerror(hostErrno));
    }
  }
  raiseHostError(hostErrno, what);
}

[[noreturn]] void raiseBadName(std::string_view dosName) {
  throw ProgramError(ErrorCode::BadFileName, "bad file name: " + std::string(dosName));
}

// The directory a drive letter stands for.
std::string driveRoot(char letter) {
  const std::string variable = std::string("QNBW_DRIVE_") + upperCase(letter);
  const char* value = std::getenv(variable.c_str());
  if (value == nullptr || *value == '\0') {
    throw ProgramError(ErrorCode::PathNotFound, std::string("drive ") + upperCase(letter) +
                                                    ": is not mapped (" + variable + " is not set)");
  }
  return value;
}

// The spelling under which the component exists in the directory: the
// exact one, else the upper-case one, else the first in sorted order.
std::optional<std::string> findEntry(const std::string& dir, const std::string& component) {
  if (entryExists(joinPath(dir, component))) return component;
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return std::nullopt;
  const std::string folded = upperCase(component);
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(listing)) {
    if (upperCase(entry->d_name) == folded) matches.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  if (matches.empty()) return std::nullopt;
  if (std::find(matches.begin(), matches.end(), folded) != matches.end()) return folded;
  return *std::min_element(matches.begin(), matches.end());
}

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

// Temporaries of Replace files being written, for the signal handlers: a
// fixed buffer, since a handler may neither allocate nor lock. A slot is
// taken atomically: a back-up copy may be written on a thread of its own.
constexpr int pendingSlots = 8;
char pendingPaths[pendingSlots][PATH_MAX];
std::atomic<int> pendingInUse[pendingSlots];
static_assert(std::atomic<int>::is_always_lock_free, "the signal handlers read the marks");

int registerPending(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    if (char* cwd = ::getcwd(nullptr, 0)) {
      absolute = joinPath(cwd, path);
      std::free(cwd);
    }
  }
  if (absolute.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < pendingSlots; ++slot) {
    // Taken (2) while the path is copied in; in use (1) once it is there.
    int expected = 0;
    if (pendingInUse[slot].compare_exchange_strong(expected, 2)) {
      std::memcpy(pendingPaths[slot], absolute.c_str(), absolute.size() + 1);
      pendingInUse[slot] = 1;
      return slot;
    }
  }
  return -1;
}

void clearPending(int slot) {
  if (slot >= 0) pendingInUse[slot] = 0;
}

// Old contents displaced by commits and being removed on threads of their
// own; joined by awaitDisposals, and at the latest when the program ends.
struct Disposals {
  bool inBackground = false;
  std::vector<std::thread> threads;
  ~Disposals() {
    for (std::thread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  }
};
Disposals disposals;

void removeDisplaced(const std::string& path, int slot) noexcept {
  ::unlink(path.c_str());
  clearPending(slot);
}

// The old content a commit displaced, now under the temporary's name. On
// some file systems freeing a file's blocks takes as long as writing them
// (those that discard freed blocks at once, for one); the program need not
// wait for it.
void dispose(const std::string& path, int slot) {
  if (disposals.inBackground) {
    try {
      disposals.threads.emplace_back([path, slot] { removeDisplaced(path, slot); });
      return;
    } catch (const std::system_error&) {
      // No thread to be had: removed at once.
    }
  }
  removeDisplaced(path, slot);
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

// The name of a temporary of the file layer: "." and the file's name, then
// ".qnbw-" and the six letters and digits that make it unique.
bool isTemporaryName(std::string_view name) {
  constexpr std::string_view mark = ".qnbw-";
  constexpr std::size_t unique = 6;
  if (name.size() < 1 + 1 + mark.size() + unique || name[0] != '.') return false;
  if (name.substr(name.size() - unique - mark.size(), mark.size()) != mark) return false;
  for (const char c : name.substr(name.size() - unique)) {
    if (!isAsciiLetter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

// The test hook's state: bytes still allowed, or negative when disarmed.
std::atomic<long> writeBudget = -1;
std::atomic<int> writeBudgetErrno = 0;

}  // namespace

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDrivePrefix(std::string_view name) { return name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0]); }

bool isDriveMapped(char letter) {
  const char* value = std::getenv((std::string("QNBW_DRIVE_") + upperCase(letter)).c_str());
  return value != nullptr && *value != '\0';
}

bool isDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string lastComponentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string hostPath(std::string_view dosName, bool forCreate) {
  std::string path;  // empty: the current directory
  std::string_view rest = dosName;
  if (hasDrivePrefix(rest)) {
    path = driveRoot(rest[0]);
    rest.remove_prefix(2);
  } else if (!rest.empty() && isPathSeparator(rest[0])) {
    path = "/";
  }

  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isPathSeparator(rest[end])) ++end;
    if (end > start) components.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }

  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    const bool last = i + 1 == components.size();
    if (component == "." || component == "..") {
      path = joinPath(path, component);
      continue;
    }
    if (const auto found = findEntry(path, component)) {
      path = joinPath(path, *found);
    } else if (!last) {
      throw ProgramError(ErrorCode::PathNotFound,
                         "directory not found: " + joinPath(path, component));
    } else {
      path = joinPath(path, forCreate ? upperCase(component) : component);
    }
  }
  return path.empty() ? std::string(".") : path;
}

bool isBadDosName(std::string_view dosName) {
  if (dosName.empty()) return true;
  for (const char c : dosName) {
    if (static_cast<unsigned char>(c) < 32) return true;
    if (std::strchr("*?\"<>|", c) != nullptr) return true;
  }
  return false;
}

std::string currentDirectoryText() {
  // Never raises: the error trap itself shows the directory.
  const char* pwd = std::getenv("PWD");
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) return (pwd != nullptr && pwd[0] == '/') ? std::string(pwd) : std::string(".");
  std::string text = cwd;
  std::free(cwd);
  // Like pwd: the logical path when it is absolute, free of . and .., and
  // still names this directory.
  if (pwd != nullptr && pwd[0] == '/') {
    const std::string logical = pwd;
    const bool dotted = logical.find("/./") != std::string::npos ||
                        logical.find("/../") != std::string::npos ||
                        logical.ends_with("/.") || logical.ends_with("/..");
    struct stat here, there;
    if (!dotted && ::stat(".", &here) == 0 && ::stat(pwd, &there) == 0 &&
        here.st_dev == there.st_dev && here.st_ino == there.st_ino) {
      return logical;
    }
  }
  return text;
}

void raiseHostError(int hostErrno, std::string_view what) {
  throw ProgramError(codeForErrno(hostErrno), std::string(what) + ": " + std::strerror(hostErrno));
}

InputFile::InputFile(std::string_view dosName) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  path_ = hostPath(dosName);
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) raisePathError(errno, "open", path_);
  struct stat st;
  if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    raisePathError(EISDIR, "open", path_);
  }
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(char* into, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) raisePathError(errno, "read", path_);
  }
}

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

void touchFile(std::string_view dosName) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  const std::string path = hostPath(dosName, true);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) raisePathError(errno, "open", path);
  ::close(fd);
}

void removeFile(std::string_view dosName) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  const std::string path = hostPath(dosName);
  if (::unlink(path.c_str()) != 0) raisePathError(errno, "remove", path);
}

bool fileExists(std::string_view dosName) {
  if (isBadDosName(dosName)) return false;
  try {
    struct stat st;
    return ::stat(hostPath(dosName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  } catch (const ProgramError&) {
    return false;
  }
}

void discardPendingTemporary() noexcept {
  for (int slot = 0; slot < pendingSlots; ++slot) {
    if (pendingInUse[slot] == 1) {
      ::unlink(pendingPaths[slot]);
      pendingInUse[slot] = 0;
    }
  }
}

void removeStaleTemporaries(std::string_view dosDirectory) noexcept {
  try {
    const std::string dir = hostPath(dosDirectory);
    DIR* listing = ::opendir(dir.c_str());
    if (listing == nullptr) return;
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
      if (!isTemporaryName(entry->d_name)) continue;
      const std::string path = joinPath(dir, entry->d_name);
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
      if (fd < 0) continue;
      struct stat opened, named;
      // Only a regular file that nobody holds, still under that name.
      if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
          ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
        stale.push_back(path);
      }
      ::close(fd);
    }
    ::closedir(listing);
    for (const std::string& path : stale) dispose(path, -1);
  } catch (...) {
    // Nothing is lost by leaving them.
  }
}

void disposeInBackground(bool on) { disposals.inBackground = on; }

void awaitDisposals() {
  for (std::thread& thread : disposals.threads) {
    if (thread.joinable()) thread.join();
  }
  disposals.threads.clear();
}

void failWritesAfterForTesting(long bytes, int hostErrno) {
  writeBudget = bytes < 0 ? -1 : bytes;
  writeBudgetErrno = hostErrno;
}

}  // namespace qnbw
