#include "store/DataFile.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/InputFile.h"
#include "store/FileList.h"
#include "support/TempDir.h"
#include "textfile/FieldReader.h"

namespace qnbw {
namespace {

TEST(DataFileFormat, TheHeaderMustBeginWithTheProductsName) {
  struct Case {
    std::string firstLine;
    bool compatible;
  };
  const Case cases[] = {
      {"Quennelbrightwhistler v2.5", true},
      {"Quennelbrightwhistler v1.0", true},  // another version loads
      {"Quennelbrightwhistler", true},
      {"Quennelbrightwhistle", false},  // 20 characters of the tag
      {"QNBW v2.5", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.firstLine);
    const std::string text = c.firstLine + "\r\n 940315 \r\n 91500 \r\n 9 \r\n";
    // Read without the test (the list display's way), every first line gives the numbers.
    FieldReader unchecked = FieldReader::fromText(text);
    EXPECT_EQ(readDataFileFields(unchecked).stamp, (EntryStamp{940315, 91500}));
    FieldReader reader = FieldReader::fromText(text);
    const std::optional<DataFileHeader> header = readDataFileHeader(reader);
    ASSERT_EQ(header.has_value(), c.compatible);
    if (!header) continue;
    EXPECT_EQ(header->stamp, (EntryStamp{940315, 91500}));
  }
}

TEST(DataFileFormat, NamesUpToTheEndAndNotPastTheCapacity) {
  const std::string names = "  A.ZIP  \r\nLONGERNAME.ZIPX\r\n\"B,C\"\r\n";
  FileList list(10);
  list.append(FileNameEntry("OLD"));
  FieldReader reader = FieldReader::fromText(names);
  std::uint64_t steps = 0;
  EXPECT_TRUE(readDataFileNames(reader, list, 3, [&](std::uint64_t count) { return steps += count, std::uint64_t{2}; }));
  EXPECT_EQ(steps, 3u);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.at(1).text(), "A.ZIP       ");
  EXPECT_EQ(list.at(2).text(), "LONGERNAME.Z");
  EXPECT_EQ(list.at(3).text(), "B,C         ");

  FieldReader again = FieldReader::fromText(names);
  steps = 0;
  EXPECT_FALSE(readDataFileNames(again, list, 2, [&](std::uint64_t count) { return steps += count, std::uint64_t{2}; }));
  EXPECT_EQ(list.count(), 2);  // the third is counted, not read
  EXPECT_EQ(steps, 3u);
}

using DataFileWriting = testing::TempDirTest;

// Names from a log item in quotes, or from a file put together by hand,
// may hold a comma, a leading blank or a leading quote: written as they
// were, the next load split them in two, changed them, or took the names
// below into one quoted field.
TEST_F(DataFileWriting, EveryNameLoadsBackAsItWasWritten) {
  FileList list(10);
  for (const char* name : {"A.ZIP", "B,C.ZIP", " LEAD.ZIP", "\"Q.ZIP", "MID\"Q.ZIP", "LAST.ZIP"}) {
    list.append(FileNameEntry(name));
  }
  writeDataFile("ALPHA.QBW", EntryStamp{940315, 142201}, list);
  const std::string text = testing::readBytes(dir_ / "ALPHA.QBW");
  EXPECT_NE(text.find("\r\nA.ZIP       \r\n"), std::string::npos);  // the usual names as ever
  InputFile file("ALPHA.QBW");
  FieldReader reader(file);
  ASSERT_TRUE(readDataFileHeader(reader));
  FileList loaded(10);
  EXPECT_TRUE(readDataFileNames(reader, loaded, 10));
  ASSERT_EQ(loaded.count(), list.count());
  for (int i = 1; i <= list.count(); ++i) {
    const FileNameEntry expected(i == 4 ? "Q.ZIP" : list.at(i).text());  // a quote a field cannot hold is left out
    EXPECT_EQ(loaded.at(i), expected) << i;
  }
}

}  // namespace
}  // namespace qnbw
