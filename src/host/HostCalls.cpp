/*
 * Fills the table of system calls, wrapping the two whose flags or directory arguments the table's
 * signatures leave out.
 */
#include "host/HostCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace qnbw {
namespace {

int exchangeNames(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}

int flushBytes(int fd) {
  // A length of 0 reaches to the end of the file.
  return ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}

}  // namespace

HostCalls hostCalls = {::write, ::fsync, flushBytes, ::close, ::rename, ::link, exchangeNames};

}  // namespace qnbw
