/*
 * Checks InputFile against real files in the test's directory: a regular file comes back byte for
 * byte through short reads, while a FIFO, device, socket or directory makes the constructor throw.
 */
#include "host/InputFile.h"

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "support/FileLayerTest.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::FileLayerTest;
using testing::Names;
using testing::readBytes;
using testing::writeBytes;

TEST_F(FileLayerTest, InputFileReadsTheBytes) {
  // The explicit length 6 keeps the NUL and the c after it, where a plain literal would end at b.
  writeBytes("LOG.USE", std::string("a\r\nb\0c", 6));
  InputFile in("log.use");
  EXPECT_EQ(in.path(), "LOG.USE");
  char buffer[16];
  // Reads of 4 split the six bytes into 4 and 2; the 0 that follows ends the loop.
  std::string got;
  while (const std::size_t n = in.read(buffer, 4)) got.append(buffer, n);
  EXPECT_EQ(got, std::string("a\r\nb\0c", 6));
}

// A FIFO would wait for its writer and /dev/zero never ends: each is
// refused at the open, with a line that says what it is.
TEST_F(FileLayerTest, InputFileRefusesAnythingButARegularFile) {
  ASSERT_EQ(::mkfifo("FIFO.USE", 0600), 0);
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strcpy(address.sun_path, "SOCKET.USE");
  // The bind alone creates the socket's name in the directory; opening it fails with ENXIO, so the
  // constructor learns its kind from stat.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  fs::create_directory("DIR.USE");
  struct Case {
    const char* name;
    const char* said;
  };
  // The directory goes through raisePathError with EISDIR, not through refuseOther, yet must give
  // the same number.
  for (const Case& c : {Case{"fifo.use", "is a FIFO, not a regular file"},
                        Case{"/dev/zero", "is a device, not a regular file"},
                        Case{"socket.use", "is a socket, not a regular file"}, Case{"dir.use", ""}}) {
    SCOPED_TRACE(c.name);
    std::string message;
    // Stays 0 if the constructor throws nothing, so an accepted file fails the check for 75.
    int number = 0;
    try {
      InputFile in(c.name);
    } catch (const ProgramError& error) {
      number = error.number();
      message = error.what();
    }
    EXPECT_EQ(number, 75);
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
  }
  ::close(listener);
}

}  // namespace
}  // namespace qnbw
