/*
 * Checks which name lines are told as faults, and which names one list lacks against another. Each
 * fault case goes as plain bytes through contentOf, which fills a DataFileContent without a file
 * on disk, and then to faultsOf; the tests compare the line number and the exact words of the
 * reason.
 */
#include "store/DataFileCheck.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "textfile/FieldReader.h"

namespace qnbw {
namespace {

// Sets bytes, header and names only. With bytes present, linesOf cuts the lines from them, so the
// lines member can stay empty.
DataFileContent contentOf(const std::string& bytes) {
  DataFileContent content;
  content.bytes = bytes;
  FileList list(100);
  FieldReader reader = FieldReader::fromText(bytes);
  const DataFileReading reading = readDataFile(reader, "ALPHA.QBW", true, 100, list);
  content.header = reading.header;
  content.names = list.entries();
  return content;
}

// Only a line the writer would not write for the name read from it is a
// fault: the writer's own quoted form of a name with a comma is not.
TEST(DataFileCheck, ANameLineIsAFaultWhenItWouldNotBeWrittenAsItStands) {
  struct Case {
    std::string line;
    std::string reason;  // empty: none
  };
  const Case cases[] = {
      {"FOO.ZIP     ", ""},
      {"FOO.ZIP", ""},
      {"ABCDEFGH.ZIP", ""},
      {"", ""},
      {"\"A,B         \"", ""},
      {"\"A,B\"", ""},
      {"A B.ZIP", ""},
      {" FOO.ZIP", "begins with a blank"},
      {"\tFOO.ZIP", "begins with a blank"},
      {"\"FOO.ZIP\"", "begins with a quote"},
      {"A,B", "holds a comma"},
      {"ABCDEFGHI.ZIP", "is longer than 12 characters"},
      {std::string("A\0B", 3), "holds a character that is not read back"},
      {"A\rB", "is read as more than one name"},
  };
  const std::string header = "Quennelbrightwhistler v2.5\r\n 0 \r\n 0 \r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.line));
    const DataFileContent content = contentOf(header + " 2 \r\nA\r\n" + c.line + "\r\n");
    const std::vector<NameLineFault> lines = faultsOf(content, MergeOrder::Alphabetical).lines;
    if (c.reason.empty()) {
      // The streamed message is evaluated only on failure, so front() is not called on an empty
      // vector.
      EXPECT_TRUE(lines.empty()) << lines.front().reason;
    } else {
      ASSERT_EQ(lines.size(), 1u);
      EXPECT_EQ(lines[0].line, 6);
      EXPECT_EQ(lines[0].reason, c.reason);
    }
  }
  // The date and time on one line: the names begin a line earlier.
  const DataFileContent joined = contentOf("Quennelbrightwhistler v2.5\r\n 0 0 \r\n 1 \r\n FOO\r\n");
  const std::vector<NameLineFault> lines = faultsOf(joined, MergeOrder::Alphabetical).lines;
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].line, 4);
  EXPECT_FALSE(faultsOf(joined, MergeOrder::Alphabetical).countLine);
}

TEST(DataFileCheck, NamesLackingAreEachToldOnceInTheOtherFilesOrder) {
  const std::vector<FileNameEntry> names{FileNameEntry("A"), FileNameEntry("C")};
  const std::vector<FileNameEntry> others{FileNameEntry("D"), FileNameEntry("a"), FileNameEntry("C"),
                                          FileNameEntry("D")};
  // D stands twice in others but comes back once, at its first place; a is lacking although A is
  // there, since entries compare byte by byte.
  EXPECT_EQ(namesLacking(names, others), (std::vector<FileNameEntry>{FileNameEntry("D"), FileNameEntry("a")}));
}

}  // namespace
}  // namespace qnbw
