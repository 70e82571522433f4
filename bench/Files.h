// The benchmarks' fixture files, written whole.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace qnbw::bench {

namespace detail {
// The file written whole, still open.
inline int writtenFile(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot write " + path.string());
  return fd;
}
}  // namespace detail

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  ::close(detail::writtenFile(path, bytes));
}

// Written and flushed to disk before the clock runs, so that a timed run's
// own flushes do not also carry the fixture's writes.
inline void writeBytesToDisk(const std::filesystem::path& path, const std::string& bytes) {
  const int fd = detail::writtenFile(path, bytes);
  if (::fsync(fd) != 0) throw std::runtime_error("cannot write " + path.string());
  ::close(fd);
}

}  // namespace qnbw::bench
