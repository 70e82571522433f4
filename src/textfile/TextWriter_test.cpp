#include "textfile/TextWriter.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/OutputFile.h"
#include "support/HostCallFaults.h"
#include "support/TempDir.h"
#include "textfile/FieldReader.h"

namespace qnbw {
namespace {

TEST(TextWriter, ItemsStandOneBehindTheOther) {
  TextWriter line;
  line.writeText("Your current data file capacity is");
  line.writeNumber(700.0f);
  line.writeText("records.");
  line.endLine();
  EXPECT_EQ(line.text(), "Your current data file capacity is 700 records.\r\n");

  TextWriter number;
  number.writeNumber(700.0f);
  number.endLine();
  number.endLine();
  number.writeNumber(std::int16_t{-2});
  number.writeNumber(0.5);
  number.endLine();
  EXPECT_EQ(number.text(), " 700 \r\n\r\n-2  .5 \r\n");
}

TEST(TextWriter, TabToColumn) {
  struct Case {
    int written;
    int column;
    std::string after;
  };
  const Case cases[] = {
      {15, 21, std::string(5, ' ')},
      {20, 21, ""},
      {25, 21, std::string("\r\n").append(20, ' ')},
      {0, 1, ""},
      {0, 0, ""},
      {0, -4, ""},
      {3, 1, "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.written << " then column " << c.column);
    TextWriter writer;
    const std::string items(static_cast<std::size_t>(c.written), 'x');
    writer.writeText(items);
    writer.tabTo(c.column);
    EXPECT_EQ(writer.text(), items + c.after);
    EXPECT_EQ(writer.column(), c.column < 1 ? 0 : c.column - 1);
  }
}

TEST(TextWriter, ColumnCountsPrintableBytesSinceTheLineEnd) {
  TextWriter writer;
  writer.writeText("ab\tc\x1b\xe9");
  EXPECT_EQ(writer.column(), 4);
  writer.writeText("xy\rz");
  EXPECT_EQ(writer.column(), 1);
  writer.writeText("\n");
  EXPECT_EQ(writer.column(), 1);
  writer.endLine();
  EXPECT_EQ(writer.column(), 0);
}

// What the files keep as fields (settings texts, names) must come back from
// the field reader as they went in: as they are where that holds, which is
// every text a file has held so far; in quotes where the plain reading
// would split or change them; without what a field cannot hold at all.
TEST(TextWriter, TextFieldsReadBackAsThemselves) {
  struct Case {
    std::string text, written, readBack;
  };
  const Case cases[] = {
      {"TELIX.USE", "TELIX.USE", "TELIX.USE"},
      {"A.ZIP       ", "A.ZIP       ", "A.ZIP"},  // a name's padding is read away as ever
      {"", "", ""},
      {"A\"B", "A\"B", "A\"B"},  // a quote inside means nothing
      {"/home/me/a,b", "\"/home/me/a,b\"", "/home/me/a,b"},
      {"B,C         ", "\"B,C         \"", "B,C         "},
      {"  LEAD.ZIP", "\"  LEAD.ZIP\"", "  LEAD.ZIP"},
      {"\tTAB", "\"\tTAB\"", "\tTAB"},
      {std::string("A\0B", 3), std::string("\"A\0B\"", 5), std::string("A\0B", 3)},
      {"TWO\r\nLINES", "\"TWO\r\nLINES\"", "TWO\r\nLINES"},
      {"\"OPEN", "OPEN", "OPEN"},  // would open a quoted field running on through the lines below
      {"\"A,B\"", "\"A,B\"", "A,B"},
      {"A\"B,C", "\"AB,C\"", "AB,C"},
      {"END\x1a.ZIP", "END.ZIP", "END.ZIP"},  // would end the file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TextWriter writer;
    writer.writeTextField(c.text);
    // The column stands behind the field's printable bytes since its last line end.
    const std::string_view sinceReturn = std::string_view(c.written).substr(c.written.rfind('\r') + 1);
    EXPECT_EQ(writer.column(), std::count_if(sinceReturn.begin(), sinceReturn.end(),
                                             [](char b) { return static_cast<unsigned char>(b) >= 32; }));
    writer.endLine();
    writer.writeText("NEXT");
    writer.endLine();
    EXPECT_EQ(writer.text(), c.written + "\r\nNEXT\r\n");
    FieldReader reader = FieldReader::fromText(writer.text());
    EXPECT_EQ(reader.readTextField(), c.readBack);
    EXPECT_EQ(reader.readTextField(), "NEXT");
    EXPECT_TRUE(reader.atEnd());
  }
}

TEST(TextWriter, EveryByteAtEveryPlaceTakesTheRightWay) {
  // A text is written as it is, a column a byte, only when all its bytes
  // are printable, none a comma or a double quote, the first no blank; as
  // a line of a data file the same bytes as the field and a line end.
  for (std::size_t length = 1; length <= 17; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int byte = 0; byte < 256; ++byte) {
        std::string text(length, 'N');
        text[at] = static_cast<char>(byte);
        const bool plain = byte >= 32 && byte != ',' && byte != '"' && !(at == 0 && byte == ' ');
        TextWriter field;
        field.writeTextField(text);
        const bool asItIs = field.text() == text && field.column() == static_cast<int>(length);
        // A double quote inside, or a lone blank, is written as it is by the
        // longer way too.
        if ((byte != '"' || at == 0) && text != " ") {
          EXPECT_EQ(asItIs, plain) << length << " " << at << " " << byte;
        }
        field.endLine();
        TextWriter line;
        line.writeTextFieldLine(text);
        EXPECT_EQ(line.text(), field.text()) << length << " " << at << " " << byte;
        EXPECT_EQ(line.column(), 0);
      }
    }
  }
}

class TextWriterFile : public testing::TempDirTest {
 protected:
  static std::string bytesOf(const std::string& path) { return testing::readBytes(path); }
};

TEST_F(TextWriterFile, LongContentReachesTheFileWhole) {
  const std::string path = (dir_ / "OUT.TXT").string();
  std::string expected;
  {
    OutputFile file(path, OutputFile::Mode::Replace);
    TextWriter writer(file);
    for (int i = 0; i < 20000; ++i) {
      writer.writeText("NAME.ZIP    ");
      writer.writeNumber(static_cast<float>(i));
      writer.endLine();
      expected.append("NAME.ZIP     ").append(std::to_string(i)).append(" \r\n");
    }
    // Streamed, never gathered whole.
    EXPECT_LE(writer.text().size(), 64u * 1024 + 64);
    writer.flush();
    file.commit();
  }
  EXPECT_EQ(bytesOf(path), expected);
}

// Names written as a run reach the file as the same bytes, in the same
// writes, as names written one at a time: plain ones, and among them some
// that need quotes or lose a byte 26.
TEST_F(TextWriterFile, NameLinesInARunAreTheLinesOneAtATime) {
  std::string names;
  for (int i = 0; i < 30000; ++i) {
    std::string name = "N" + std::to_string(i) + ".ZIP";
    name.resize(12, ' ');
    // Rare enough that the runs between them pass the threshold.
    if (i == 3) name[2] = ',';
    if (i == 20000) name[0] = ' ';
    if (i == 29000) name[4] = '\x1a';
    names += name;
  }
  const auto written = [&](const std::string& name, bool inARun) {
    const std::string path = (dir_ / name).string();
    testing::HostCallFaults calls;
    {
      OutputFile file(path, OutputFile::Mode::Replace);
      TextWriter writer(file);
      writer.writeText("HEADER");
      writer.endLine();
      if (inARun) {
        writer.writeTextFieldLines(names.data(), names.size() / 12, 12);
      } else {
        for (std::size_t at = 0; at < names.size(); at += 12) writer.writeTextFieldLine(names.substr(at, 12));
      }
      writer.flush();
      file.commit();
    }
    return std::make_pair(bytesOf(path), calls.calls().size());
  };
  const auto oneAtATime = written("ONE.TXT", false);
  const auto inARun = written("RUN.TXT", true);
  EXPECT_EQ(inARun.first, oneAtATime.first);
  EXPECT_EQ(inARun.second, oneAtATime.second);
  EXPECT_GT(oneAtATime.second, 4u);
}

TEST_F(TextWriterFile, DestructorHandsOverWhatIsLeft) {
  const std::string path = (dir_ / "DIRECT.TXT").string();
  {
    OutputFile file(path, OutputFile::Mode::Direct);
    {
      TextWriter writer(file);
      writer.writeText("last");
      writer.endLine();
    }
    file.commit();
  }
  EXPECT_EQ(bytesOf(path), "last\r\n");
}

TEST_F(TextWriterFile, FullDiskIsError61WhenTheBytesGoOut) {
  const std::string path = (dir_ / "FULL.TXT").string();
  testing::HostCallFaults faults;
  faults.failWritesAfter(10, ENOSPC);
  int number = 0;
  {
    OutputFile file(path, OutputFile::Mode::Replace);
    TextWriter writer(file);
    writer.writeText(std::string(100, 'x'));
    number = testing::errorNumberOf([&] { writer.flush(); });
    writer.writeText("more");
  }  // the destructor swallows a second failure
  EXPECT_EQ(number, 61);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
}  // namespace qnbw
