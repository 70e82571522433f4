/*
 * Opens a file for reading by its DOS name and hands out its bytes unchanged, raising failures
 * with the host path.
 */
#include "host/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "host/DosNames.h"
#include "host/HostErrors.h"

namespace qnbw {

InputFile::InputFile(std::string_view dosName) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  path_ = hostPath(dosName);
  fd_ = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) raisePathError(errno, "open", path_);
  struct stat st;
  // open() takes a directory for reading, so it is refused here; the descriptor is closed by hand
  // because a constructor that throws runs no destructor.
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
    // A signal before any byte arrived only repeats the read.
    if (errno != EINTR) raisePathError(errno, "read", path_);
  }
}

}  // namespace qnbw
