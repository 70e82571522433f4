// For tests of the file layer and of what writes through it: the host calls
// with which OutputFile writes, flushes, closes, links and renames its files stood
// in for while a HostCallFaults lives, so that one of them fails as a full
// or broken disk would fail it, and the calls made are there to be read.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/HostCalls.h"

namespace qnbw::testing {

class HostCallFaults {
 public:
  HostCallFaults() : saved_(hostCalls) {
    EXPECT_EQ(active, nullptr) << "one HostCallFaults at a time";
    active = this;
    hostCalls = {write, fsync, flushData, close, rename, link, exchange};
  }
  ~HostCallFaults() {
    hostCalls = saved_;
    active = nullptr;
  }
  HostCallFaults(const HostCallFaults&) = delete;
  HostCallFaults& operator=(const HostCallFaults&) = delete;

  // The writes fail with the error once this many bytes have gone through,
  // as on a disk that fills up: the write that passes the limit is cut
  // short at it, and every one after fails.
  void failWritesAfter(long bytes, int hostErrno) {
    writeBudget_ = bytes;
    writeErrno_ = hostErrno;
  }
  // The first call `op` ("write", "flush", "close", "link", "rename") on the file
  // fails with the error; the file is named as it is put in place
  // ("ALPHA.QBW"), its temporary's calls are its own. A failing close has
  // closed the descriptor all the same, as on Linux; any other failing
  // call does nothing.
  void fail(std::string_view op, std::string_view file, int hostErrno) {
    failOp_ = op;
    failFile_ = file;
    failErrno_ = hostErrno;
  }
  // The calls made so far, in order, as "flush ALPHA.QBW"; a failed one
  // ends in " failed".
  const std::vector<std::string>& calls() const { return calls_; }

 private:
  static std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }
  // ".ALPHA.QBW.qnbw-" and six characters.
  static bool isTemporary(const std::string& path) {
    const std::string name = baseName(path);
    const std::size_t mark = name.rfind(".qnbw-");
    return name.starts_with(".") && mark != std::string::npos && name.size() == mark + 12;
  }
  // "ALPHA.QBW" for ALPHA.QBW and for its temporaries.
  static std::string fileOf(const std::string& path) {
    const std::string name = baseName(path);
    return isTemporary(name) ? name.substr(1, name.rfind(".qnbw-") - 1) : name;
  }
  static std::string fileOfDescriptor(int fd) {
    char target[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
    return n < 0 ? std::string() : fileOf(std::string(target, static_cast<std::size_t>(n)));
  }
  // A rename is about the file whose name is not a temporary's, either way round.
  static std::string fileOfRename(const char* from, const char* to) { return fileOf(isTemporary(to) ? from : to); }
  // Records the call; true when it is the one to fail, with errno set.
  static bool failsNow(const std::string& op, const std::string& file) {
    HostCallFaults& self = *active;
    const bool fails = !self.failOp_.empty() && op == self.failOp_ && file == self.failFile_;
    self.calls_.push_back(op + " " + file + (fails ? " failed" : ""));
    if (fails) {
      self.failOp_.clear();
      errno = self.failErrno_;
    }
    return fails;
  }

  static ssize_t write(int fd, const void* bytes, size_t count) {
    if (failsNow("write", fileOfDescriptor(fd))) return -1;
    HostCallFaults& self = *active;
    if (self.writeBudget_ >= 0) {
      if (self.writeBudget_ == 0) {
        errno = self.writeErrno_;
        return -1;
      }
      count = std::min(count, static_cast<size_t>(self.writeBudget_));
    }
    const ssize_t written = self.saved_.write(fd, bytes, count);
    if (written > 0 && self.writeBudget_ >= 0) self.writeBudget_ -= written;
    return written;
  }
  static int fsync(int fd) { return failsNow("flush", fileOfDescriptor(fd)) ? -1 : active->saved_.fsync(fd); }
  // A flush of the bytes alone is a flush as a test sees it.
  static int flushData(int fd) { return failsNow("flush", fileOfDescriptor(fd)) ? -1 : active->saved_.flushData(fd); }
  static int close(int fd) {
    const bool fails = failsNow("close", fileOfDescriptor(fd));
    const int result = active->saved_.close(fd);
    if (!fails) return result;
    errno = active->failErrno_;
    return -1;
  }
  static int rename(const char* from, const char* to) {
    return failsNow("rename", fileOfRename(from, to)) ? -1 : active->saved_.rename(from, to);
  }
  // A link is about the file it makes a name for: "ALPHA.BAK" for the back-up's temporary.
  static int link(const char* from, const char* to) {
    return failsNow("link", fileOf(to)) ? -1 : active->saved_.link(from, to);
  }
  static int exchange(const char* from, const char* to) {
    return failsNow("rename", fileOfRename(from, to)) ? -1 : active->saved_.exchange(from, to);
  }

  static inline HostCallFaults* active = nullptr;
  HostCalls saved_;
  long writeBudget_ = -1;
  int writeErrno_ = 0;
  std::string failOp_, failFile_;
  int failErrno_ = 0;
  std::vector<std::string> calls_;
};

}  // namespace qnbw::testing
