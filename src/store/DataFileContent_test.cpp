#include "store/DataFileContent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Errors.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using testing::dataFileText;

class DataFileContentTest : public testing::TempDirTest {};

TEST_F(DataFileContentTest, ReadsTheFileWholeOrTellsWhyItCannotBeUsed) {
  const std::string two = dataFileText("880529", "4110", {"README.TXT", "ZTC100.ARC"});
  struct Case {
    const char* what;
    std::string bytes;
    DataFileProblem problem;
  };
  const Case cases[] = {
      {"two names", two, DataFileProblem::None},
      {"a byte 26 behind the last line", two + "\x1a" "left over", DataFileProblem::None},
      {"another version's header", "Quennelbrightwhistler v2.1\r\n 0 \r\n 0 \r\n 0 \r\n", DataFileProblem::None},
      {"another program's file", "Some other program\r\n 0 \r\n 0 \r\n 0 \r\n", DataFileProblem::NotOurs},
      {"the tag cut by one", "Quennelbrightwhistle\r\n 0 \r\n 0 \r\n 0 \r\n", DataFileProblem::NotOurs},
      // A last line without its line end is read as every reader reads it.
      {"the last line without its line end", two.substr(0, two.size() - 2), DataFileProblem::None},
      {"the line end cut in two", two.substr(0, two.size() - 1), DataFileProblem::None},
      {"more names than the maximum", dataFileText("0", "0", {"A", "B", "C"}), DataFileProblem::OverCapacity},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("ALPHA.QBW", c.bytes);
    const DataFileContent content = readDataFileContent("ALPHA.QBW", 2);
    EXPECT_EQ(content.problem, c.problem);
    EXPECT_EQ(content.bytes, c.bytes);
  }

  writeFile("alpha.qbw", two);  // found whatever its case
  std::filesystem::remove(dir_ / "ALPHA.QBW");
  const DataFileContent content = readDataFileContent("ALPHA.QBW", 700);
  EXPECT_EQ(content.header.stamp, (EntryStamp{880529, 4110}));
  ASSERT_EQ(content.names.size(), 2u);
  EXPECT_EQ(content.names[1].text(), "ZTC100.ARC  ");
}

TEST_F(DataFileContentTest, AFileThatEndsInsideItsHeaderIsRefusedWithTheWordsOfEveryReader) {
  for (const std::string bytes : {"", "Quennelbrightwhistler v2.5\r\n 880529 \r\n"}) {
    writeFile("ALPHA.QBW", bytes);
    try {
      readDataFileContent("ALPHA.QBW", 700);
      ADD_FAILURE() << "read";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.code, ErrorCode::InputPastEndOfFile);
      EXPECT_EQ(error.what(), cutShortText("ALPHA.QBW"));
    }
  }
}

TEST_F(DataFileContentTest, AMissingFileOrAnImpossibleMaximumIsAnError) {
  EXPECT_EQ(testing::errorNumberOf([] { readDataFileContent("ALPHA.QBW", 700); }), 53);
  writeFile("ALPHA.QBW", dataFileText("0", "0", {}));
  EXPECT_EQ(testing::errorNumberOf([] { readDataFileContent("ALPHA.QBW", 6000); }), 9);
}

}  // namespace
}  // namespace qnbw
