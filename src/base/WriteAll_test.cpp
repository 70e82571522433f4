#include "base/WriteAll.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

std::atomic<int> interruptions{0};
void onInterrupt(int) { ++interruptions; }

// A reader that takes the bytes in small pieces and interrupts the writer
// between them: the writes come back short or with EINTR, and every byte
// must still arrive once, in order.
TEST(WriteAll, InterruptedAndShortWritesLoseNothing) {
  struct sigaction action {}, former {};
  action.sa_handler = onInterrupt;  // no SA_RESTART: the write is cut short
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(::sigaction(SIGUSR1, &action, &former), 0);

  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::string bytes(1 << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);

  std::atomic<bool> done{false};
  int result = -1;
  std::thread writer([&] {
    result = writeAll(fds[1], bytes);
    ::close(fds[1]);
    done = true;
  });
  std::string received;
  char piece[1000];
  ssize_t n = 0;
  while ((n = ::read(fds[0], piece, sizeof piece)) != 0) {
    if (n < 0) {
      ASSERT_EQ(errno, EINTR);
      continue;
    }
    received.append(piece, static_cast<std::size_t>(n));
    if (!done) ::pthread_kill(writer.native_handle(), SIGUSR1);
  }
  writer.join();
  ::close(fds[0]);
  ::sigaction(SIGUSR1, &former, nullptr);

  EXPECT_EQ(result, 0);
  EXPECT_GT(interruptions.load(), 0);
  EXPECT_TRUE(received == bytes) << received.size() << " of " << bytes.size() << " bytes, or out of order";
}

TEST(WriteAll, FailuresGiveTheHostErrorNumber) {
  struct sigaction ignore {}, former {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGPIPE, &ignore, &former), 0);
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  ::close(fds[0]);
  EXPECT_EQ(writeAll(fds[1], "nobody reads this"), EPIPE);
  ::close(fds[1]);
  ::sigaction(SIGPIPE, &former, nullptr);

  EXPECT_EQ(writeAll(-1, "x"), EBADF);
  EXPECT_EQ(writeAll(-1, ""), 0);  // nothing to write touches no descriptor
}

}  // namespace
}  // namespace qnbw
