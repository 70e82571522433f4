// The system calls with which OutputFile writes, flushes, closes, links
// and puts in place its files, in one table: the program keeps the system's own, and
// a test stands in for a failing disk by swapping the entries
// (tests/support/HostCallFaults.h).
#pragma once

#include <sys/types.h>

namespace qnbw {

struct HostCalls {
  ssize_t (*write)(int fd, const void* bytes, size_t count);
  int (*fsync)(int fd);
  // Writes out what the cache holds of a file's bytes and waits for them,
  // its inode left alone: a device's cache is flushed by the next fsync.
  int (*flushData)(int fd);
  int (*close)(int fd);
  int (*rename)(const char* from, const char* to);
  // A second name for a file (a back-up kept without a copy).
  int (*link)(const char* from, const char* to);
  // Trades the names of two files in one step (renameat2 with RENAME_EXCHANGE).
  int (*exchange)(const char* from, const char* to);
};

extern HostCalls hostCalls;

}  // namespace qnbw
