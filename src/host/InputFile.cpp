#include "host/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/Errors.h"
#include "host/DosNames.h"
#include "host/HostErrors.h"

namespace qnbw {

namespace {

// What a path names when it is not a file that can be read to its end.
const char* otherKind(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return "not a file";
}

// A FIFO would wait for a writer, a device may never end: neither is read.
[[noreturn]] void refuseOther(const std::string& path, mode_t mode) {
  throw ProgramError(ErrorCode::PathFileAccessError,
                     path + " is " + otherKind(mode) + ", not a regular file: qnbw reads only regular files");
}

}  // namespace

InputFile::InputFile(std::string_view dosName) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  path_ = hostPath(dosName);
  // Not blocking, so that opening a FIFO does not wait for its writer.
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd_ < 0) {
    const int openErrno = errno;
    struct stat st;
    // A socket cannot be opened at all.
    if (openErrno == ENXIO && ::stat(path_.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) refuseOther(path_, st.st_mode);
    raisePathError(openErrno, "open", path_);
  }
  struct stat st;
  if (::fstat(fd_, &st) == 0) {
    if (!S_ISREG(st.st_mode)) {
      ::close(fd_);
      fd_ = -1;
      if (S_ISDIR(st.st_mode)) raisePathError(EISDIR, "open", path_);
      refuseOther(path_, st.st_mode);
    }
    opened_ = identityFrom(st);
  }
  const int flags = ::fcntl(fd_, F_GETFL);
  if (flags >= 0) ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK);
}

InputFile::~InputFile() {
  if (fd_ >= 0) ::close(fd_);
}

std::size_t InputFile::read(char* into, std::size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, into, n);
    if (got >= 0) return static_cast<std::size_t>(got);
    // A signal before any byte arrived only repeats the read.
    if (errno != EINTR) raisePathError(errno, "read", path_);
  }
}

void InputFile::rewind() {
  if (::lseek(fd_, 0, SEEK_SET) != 0) raisePathError(errno, "seek", path_);
}

}  // namespace qnbw
