/*
 * Covers the reading of data files from disk and the cutting of bytes into lines. Most tests write
 * ALPHA.QBW, read it with readDataFileContent and compare the problem, the kept bytes, the names
 * and the lines; DataFileLines is also driven directly, without a file. The size limit is tried on
 * both sides, because a larger file takes another path through the code. The last tests expect
 * errors to be thrown instead of a content with a problem.
 */
#include "store/DataFileContent.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "host/FileIdentity.h"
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
    // The maximum of 2 just admits the files made from `two`, while the case with three names goes
    // over it.
    const DataFileContent content = readDataFileContent("ALPHA.QBW", 2);
    EXPECT_EQ(content.problem, c.problem);
    // The bytes are kept as they are on disk even when the names cannot be used, and so is what
    // follows a byte 26.
    EXPECT_EQ(content.bytes, c.bytes);
  }

  writeFile("alpha.qbw", two);  // found whatever its case
  std::filesystem::remove(dir_ / "ALPHA.QBW");
  const DataFileContent content = readDataFileContent("ALPHA.QBW", 700);
  EXPECT_EQ(content.header.stamp, (EntryStamp{880529, 4110}));
  ASSERT_EQ(content.names.size(), 2u);
  EXPECT_EQ(content.names[1].text(), "ZTC100.ARC  ");
}

// The lines as the check judges them, whatever pieces the bytes come in.
TEST(DataFileLines, LinesEndInCarriageReturnLineFeedAndALongOneIsCut) {
  const std::string cut(DataFileLine::keptText, 'N');
  struct Case {
    std::string bytes;
    std::vector<std::pair<std::string, std::size_t>> lines;
  };
  const Case cases[] = {
      {"", {}},
      {"A\r\nB\r\n", {{"A", 1}, {"B", 1}}},
      {"A\r\n\r\nB", {{"A", 1}, {"", 0}, {"B", 1}}},
      {"A\rB\nC\r\n", {{"A\rB\nC", 5}}},
      {"A\r\nB\r", {{"A", 1}, {"B", 1}}},  // half a line end is still one
      {"A\r\n\r", {{"A", 1}, {"", 0}}},
      {"A\r\nB\x1a\r\nC\r\n", {{"A", 1}, {"B", 1}}},
      {"A\r\n" + std::string(1000, 'N') + "\r\nB", {{"A", 1}, {cut, 1000}, {"B", 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes.substr(0, 40)));
    // Cutting the input at every position, both ends included, puts the cut between CR and LF and
    // on each side of a byte 26 too, so the state kept between two add calls is tested.
    for (std::size_t split = 0; split <= c.bytes.size(); ++split) {
      DataFileLines lines;
      lines.add(std::string_view(c.bytes).substr(0, split));
      lines.add(std::string_view(c.bytes).substr(split));
      std::vector<std::pair<std::string, std::size_t>> got;
      for (const DataFileLine& line : lines.finish()) got.emplace_back(line.text, line.length);
      ASSERT_EQ(got, c.lines) << "split at " << split;
    }
  }
  // A quoted text may run over any number of lines: no more are kept than
  // a data file can have.
  std::string many = "\"";
  // The first CR LF ends the line with the quote and the others end empty lines: 16384 lines in
  // all, of which 8192 are kept.
  for (std::size_t i = 0; i < 2 * DataFileLine::keptLines; ++i) many += "\r\n";
  EXPECT_EQ(linesOf(many).size(), DataFileLine::keptLines);
}

TEST_F(DataFileContentTest, AFileLargerThanAnyDataFileIsReadWithoutKeepingItsBytes) {
  const std::string small = dataFileText("880529", "4110", {"A.ZIP", "B.ARC"});
  // This one name is as long as the whole limit, so the header and the other names push the file
  // over it.
  const std::string longLine(keptDataFileBytes, 'N');
  const std::string large = dataFileText("880529", "4110", {"A.ZIP", longLine, "B.ARC"});
  writeFile("ALPHA.QBW", small);
  EXPECT_EQ(readDataFileContent("ALPHA.QBW", 700).bytes, small);
  // Filled up with bytes 26 to exactly 1048576 bytes, the largest size whose bytes are kept.
  writeFile("ALPHA.QBW", small + std::string(keptDataFileBytes - small.size(), '\x1a'));
  EXPECT_TRUE(readDataFileContent("ALPHA.QBW", 700).bytes);  // just kept

  writeFile("ALPHA.QBW", large);
  const DataFileContent content = readDataFileContent("ALPHA.QBW", 700);
  EXPECT_FALSE(content.bytes);
  EXPECT_EQ(content.problem, DataFileProblem::None);
  // The identity is taken when the file is opened, so it is there even though the bytes are not.
  EXPECT_EQ(content.readAs, identityOf("ALPHA.QBW"));
  ASSERT_EQ(content.names.size(), 3u);
  EXPECT_EQ(content.names[1].text(), "NNNNNNNNNNNN");
  const std::vector<DataFileLine> lines = linesOf(content);
  // Four header lines (tag, date, time and count) and three names, which puts the long name at
  // index 5.
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(lines[5].length, keptDataFileBytes);
  // Only keptText characters of the line are held, while its length still tells the full size in
  // the file.
  EXPECT_FALSE(lines[5].whole());
  EXPECT_EQ(lines[6].text, "B.ARC       ");

  // Over the capacity: the names are not read on, nor the lines.
  const DataFileContent over = readDataFileContent("ALPHA.QBW", 2);
  EXPECT_EQ(over.problem, DataFileProblem::OverCapacity);
  // The pass that collects the lines runs only after a reading without a problem.
  EXPECT_TRUE(over.lines.empty());
}

TEST_F(DataFileContentTest, AFileThatEndsInsideItsHeaderIsRefusedWithTheWordsOfEveryReader) {
  // One file has nothing at all, the other stops after the date, before the time and the count.
  for (const std::string bytes : {"", "Quennelbrightwhistler v2.5\r\n 880529 \r\n"}) {
    writeFile("ALPHA.QBW", bytes);
    try {
      readDataFileContent("ALPHA.QBW", 700);
      // Reached only if the call returns without throwing, which would otherwise let the test pass
      // unnoticed.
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
  // 6000 is above the largest list of 5461 names. The file exists and is sound, so only the
  // maximum can be the cause of the error.
  EXPECT_EQ(testing::errorNumberOf([] { readDataFileContent("ALPHA.QBW", 6000); }), 9);
}

}  // namespace
}  // namespace qnbw
