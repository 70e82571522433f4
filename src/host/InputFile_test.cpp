#include "host/InputFile.h"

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
  writeBytes("LOG.USE", std::string("a\r\nb\0c", 6));
  InputFile in("log.use");
  EXPECT_EQ(in.path(), "LOG.USE");
  char buffer[16];
  std::string got;
  while (const std::size_t n = in.read(buffer, 4)) got.append(buffer, n);
  EXPECT_EQ(got, std::string("a\r\nb\0c", 6));
}

}  // namespace
}  // namespace qnbw
