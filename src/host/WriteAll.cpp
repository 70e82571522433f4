/*
 * Trims from the view what each write took, so the next call resumes at the first byte not yet
 * written.
 */
#include "host/WriteAll.h"

#include <cerrno>

namespace qnbw {

int writeAll(int fd, std::string_view bytes, WriteCall write) noexcept {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return 0;
}

}  // namespace qnbw
