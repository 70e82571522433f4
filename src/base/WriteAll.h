// The one loop that puts a whole buffer on a descriptor: files, the
// terminal, standard output, and the signal handlers that give the
// terminal back.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string_view>

namespace qnbw {

using WriteCall = ssize_t (*)(int fd, const void* bytes, size_t count);

// Writes every byte, again after an interrupted or a short write. 0 when
// all were written, otherwise the host's error number of the write that
// failed (EIO for a descriptor that takes nothing more). Async-signal-safe
// with write(2), the call made unless another is given.
inline int writeAll(int fd, std::string_view bytes, WriteCall write = ::write) noexcept {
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
