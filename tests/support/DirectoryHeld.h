// The directory's lock held as another program would hold it: another open
// of the directory, which flock tells apart as it would another process.
#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include <gtest/gtest.h>

namespace qnbw::testing {

// Holds the directory's lock from construction until released or dropped.
class DirectoryHeld {
 public:
  explicit DirectoryHeld(const std::filesystem::path& dir)
      : fd_(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0);
  }
  ~DirectoryHeld() { release(); }
  DirectoryHeld(const DirectoryHeld&) = delete;
  DirectoryHeld& operator=(const DirectoryHeld&) = delete;
  void release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

// True when another program could take the directory's lock now (tried
// by another open of the directory, let go at once).
inline bool lockFreeForOthers(const std::filesystem::path& dir = ".") {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

}  // namespace qnbw::testing
