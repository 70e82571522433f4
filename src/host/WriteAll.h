// The one loop that puts a whole buffer on a descriptor: files, the
// terminal, standard output, and the signal handlers that give the
// terminal back.
#pragma once

#include <string_view>

namespace qnbw {

// Writes every byte, again after an interrupted or a short write. 0 when
// all were written, otherwise the host's error number of the write that
// failed (EIO for a descriptor that takes nothing more). Async-signal-safe:
// write(2) alone.
int writeAll(int fd, std::string_view bytes) noexcept;

}  // namespace qnbw
