#include "store/DataFile.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "store/FileList.h"
#include "text/FieldReader.h"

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
    EXPECT_EQ(header->headerText, "Quennelbrightwhistler v2.5");
    EXPECT_EQ(header->stamp, (EntryStamp{940315, 91500}));
    EXPECT_EQ(header->storedCount, 9);
  }
}

TEST(DataFileFormat, NamesUpToTheEndAndNotPastTheCapacity) {
  const std::string names = "  A.ZIP  \r\nLONGERNAME.ZIPX\r\n\"B,C\"\r\n";
  FileList list(10);
  list.append(FileNameEntry("OLD"));
  FieldReader reader = FieldReader::fromText(names);
  int calls = 0;
  EXPECT_TRUE(readDataFileNames(reader, list, 3, [&] { ++calls; }));
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(list.count(), 3);
  EXPECT_EQ(list.at(1).text(), "A.ZIP       ");
  EXPECT_EQ(list.at(2).text(), "LONGERNAME.Z");
  EXPECT_EQ(list.at(3).text(), "B,C         ");

  FieldReader again = FieldReader::fromText(names);
  EXPECT_FALSE(readDataFileNames(again, list, 2));
  EXPECT_EQ(list.count(), 2);  // the third is not read
}

}  // namespace
}  // namespace qnbw
