#include "host/HostCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace qnbw {
namespace {

int exchangeNames(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE);
}

}  // namespace

HostCalls hostCalls = {::write, ::fsync, ::close, ::rename, ::link, exchangeNames};

}  // namespace qnbw
