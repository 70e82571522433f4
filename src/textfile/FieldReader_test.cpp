/*
 * Holds what a FieldReader gives against tables of short texts and against referenceTextFields, a
 * second reading of the same rules that takes one byte at a time. allTextFields drains a reader
 * into a list, so that random texts and files of several MiB can be compared with the reference
 * field by field. The file tests stream through InputFile, with lengths and read sizes that put
 * the borders between refills inside fields, line ends and quoted texts. The way of passing fields
 * in bulk is set for readers in general, not for one, so the fixtures that choose a way put the
 * last of passingWays() back when a test ends.
 */
#include "textfile/FieldReader.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/InputFile.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using testing::errorNumberOf;

using Fields = std::vector<std::string>;

// Drains the reader into a list. A failing read is accepted only as InputPastEndOfFile (62) with
// the stream then at its end: atEnd consumes nothing, so it is still false before trailing blanks,
// which hold no field.
Fields allTextFields(FieldReader& reader) {
  Fields fields;
  while (!reader.atEnd()) {
    // The view is copied into a string at once, since the next read of a field may overwrite the
    // bytes it points to. When the read raises its error, nothing is added to the list.
    const int number = errorNumberOf([&] { fields.emplace_back(reader.readTextFieldView()); });
    if (number != 0) {
      EXPECT_EQ(number, 62);
      EXPECT_TRUE(reader.atEnd());
      break;
    }
  }
  return fields;
}

TEST(FieldReader, TextFields) {
  using namespace std::string_literals;
  struct Case {
    std::string bytes;
    Fields fields;
  };
  // A byte 26 is split from a following letter such as the a of "after", because a hex escape
  // would take that letter as another digit. The text with a zero byte needs the s suffix, or it
  // would end at that byte. In "a\n\rb\r\nc" the carriage return right behind a line feed ends
  // nothing, so a and b join to "ab"; in "a\r\rb" the second one ends an empty field.
  const Case cases[] = {
      {"  ABC.ZIP   \r\n", {"ABC.ZIP"}},
      {"a, b", {"a", "b"}},
      {"\"ab,\",c\r\n", {"ab,", "c"}},
      {"\r\nX\r\n", {"", "X"}},
      {"12 34\r\n", {"12 34"}},
      {",,\r\n", {"", "", ""}},
      {"last\r\n\x1a", {"last"}},
      {"last", {"last"}},
      {"", {}},
      {"\x1a" "after", {}},
      {"a\x1a,b", {"a"}},
      {"a\nb\r\n", {"ab"}},
      {"a\n\rb\r\nc", {"ab", "c"}},
      {"a\r\rb", {"a", "", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\0b\r\n"s, {"ab"}},
      {"\t a \t\r\n", {"a \t"}},
      {"\"ab\"  x,y", {"ab", "x", "y"}},
      {"\"ab\" \r\nc", {"ab", "c"}},
      {"\"a\r\nb\"\r\nc", {"a\r\nb", "c"}},
      {"\"abc", {"abc"}},
      {"\" a \"", {" a "}},
      {"x\ny", {"xy"}},
      {"94-03-15 14:22:01  Download, more\r\n", {"94-03-15 14:22:01  Download", "more"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    FieldReader reader = FieldReader::fromText(c.bytes);
    EXPECT_EQ(allTextFields(reader), c.fields);
    EXPECT_TRUE(reader.atEnd());
  }
}

TEST(FieldReader, LineFeedsAloneEndLinesWhereAsked) {
  struct Case {
    std::string bytes;
    Fields fields;
  };
  // A carriage return keeps its meaning; a line feed behind it goes with it.
  const Case cases[] = {
      {"a\nb\n", {"a", "b"}},
      {"a\r\nb\n", {"a", "b"}},
      {"a,b\n\nc", {"a", "b", "", "c"}},
      {"\"q\" \nc", {"q", "c"}},
      {"\"a\nb\"\nc", {"a\nb", "c"}},
      {"a\r\rb", {"a", "", "b"}},
      {"  x  \n\ty\n", {"x", "y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    FieldReader reader = FieldReader::fromText(c.bytes, FieldReader::LineEnds::CarriageReturnOrLineFeed);
    EXPECT_EQ(allTextFields(reader), c.fields);
  }
  // The blank behind 950315 and the line feed after it must go as one separator. If the line feed
  // were left over, the second read would find an empty field and give 0 instead of 134502.
  FieldReader numbers = FieldReader::fromText(" 950315 \n 134502\n7", FieldReader::LineEnds::CarriageReturnOrLineFeed);
  EXPECT_EQ(numbers.readSingleField(), 950315.0f);
  EXPECT_EQ(numbers.readSingleField(), 134502.0f);
  EXPECT_EQ(numbers.readTextField(), "7");
  // The program's own files keep the rule that drops them.
  FieldReader own = FieldReader::fromText("a\nb\n");
  EXPECT_EQ(allTextFields(own), (Fields{"ab"}));
}

TEST(FieldReader, TellsWhetherALineEndWasSeen) {
  // In "a\x1a\r\n" the line end stands behind the byte 26, beyond the end of the stream, and so
  // does not count as seen.
  for (const auto& [bytes, seen] : {std::pair{"", false}, std::pair{"abc,def", false}, std::pair{"a\x1a\r\n", false},
                                    std::pair{"abc\n", true}, std::pair{"abc\r", true}, std::pair{"a,b\r\nc", true}}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(bytes)));
    FieldReader reader = FieldReader::fromText(bytes);
    allTextFields(reader);
    EXPECT_EQ(reader.lineEndSeen(), seen);
  }
}

TEST(FieldReader, NumberFields) {
  struct Case {
    std::string bytes;
    std::vector<double> values;
  };
  // A number ends at a blank as well as at a comma or line end, so "12 34" is two fields, while "1
  // , 2" is still two because the blank and the comma go together. A line feed is dropped, which
  // makes "1\n2 3" into 12 and 3. Text that does not start as a number gives 0, as the quoted "5"
  // does, and "12x" gives the 12 before the x.
  const Case cases[] = {
      {" 950315 \r\n 134502 \r\n", {950315, 134502}},
      {"12 34", {12, 34}},
      {"\r\n5\r\n", {0, 5}},
      {" 700 \r\n", {700}},
      {"1,2\r\n3", {1, 2, 3}},
      {"1 , 2", {1, 2}},
      {"abc,7", {0, 7}},
      {"12x 5", {12, 5}},
      {"&H1F\r\n", {31}},
      {"1\n2 3", {12, 3}},
      {"1\n\r2\r\n", {12}},
      {"\"5\",6", {0, 6}},
      {"1e3 -2.5\r\n\x1a", {1000, -2.5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    FieldReader reader = FieldReader::fromText(c.bytes);
    std::vector<double> values;
    while (!reader.atEnd()) values.push_back(reader.readDoubleField());
    EXPECT_EQ(values, c.values);
  }
}

TEST(FieldReader, KindsMixAndTheNextReadStartsOnTheNextLine) {
  FieldReader reader = FieldReader::fromText("\r\nNAME\r\n\r\n 920415 \r\n 93015 \r\n 0 \r\n 3.5 ");
  // The empty first line is a field of its own and gives 0. The read must stop right behind its
  // line end, or the text read below would not find NAME.
  EXPECT_EQ(reader.readSingleField(), 0.0f);
  EXPECT_EQ(reader.readTextField(), "NAME");
  EXPECT_EQ(reader.readTextField(), "");
  EXPECT_EQ(reader.readSingleField(), 920415.0f);
  EXPECT_EQ(reader.readSingleField(), 93015.0f);
  EXPECT_EQ(reader.readIntegerField(), 0);
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(reader.readDoubleField(), 3.5);
  EXPECT_TRUE(reader.atEnd());
}

// 62 is InputPastEndOfFile and 6 is Overflow. The range belongs to the kind asked for, not to the
// text: 1E39 is too large for a single but is an ordinary double.
TEST(FieldReader, ErrorNumbers) {
  EXPECT_EQ(errorNumberOf([] {
              FieldReader reader = FieldReader::fromText("a\r\n");
              reader.readTextField();
              reader.readTextField();
            }),
            62);
  EXPECT_EQ(errorNumberOf([] { FieldReader::fromText("  ").readDoubleField(); }), 62);
  EXPECT_EQ(errorNumberOf([] {
              FieldReader reader = FieldReader::fromText("a\x1a" "b");
              reader.readTextFieldView();
              reader.readTextFieldView();
            }),
            62);
  EXPECT_EQ(errorNumberOf([] { FieldReader::fromText("32768").readIntegerField(); }), 6);
  EXPECT_EQ(errorNumberOf([] { FieldReader::fromText("-32769").readIntegerField(); }), 6);
  EXPECT_EQ(errorNumberOf([] { FieldReader::fromText("1E39").readSingleField(); }), 6);
  EXPECT_EQ(errorNumberOf([] { FieldReader::fromText("1E400").readDoubleField(); }), 6);
  EXPECT_EQ(FieldReader::fromText("-32768").readIntegerField(), -32768);
  // The fraction does not push the value out of range: 32767.4 still becomes 32767, while 32768
  // above overflows.
  EXPECT_EQ(FieldReader::fromText("32767.4").readIntegerField(), 32767);
  EXPECT_EQ(FieldReader::fromText("1E39").readDoubleField(), 1e39);

  // The blanks before the end are consumed; the reader stays usable.
  FieldReader reader = FieldReader::fromText("   ");
  // Blanks are bytes that remain, so atEnd is false until a read has consumed them and found no
  // field behind them.
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(errorNumberOf([&] { reader.readTextField(); }), 62);
  EXPECT_TRUE(reader.atEnd());
}

TEST(FieldReader, AtEnd) {
  FieldReader closed = FieldReader::fromText("a\r\n\x1a");
  closed.readTextField();
  EXPECT_TRUE(closed.atEnd());

  FieldReader blankLine = FieldReader::fromText("a\r\n\r\n");
  blankLine.readTextField();
  // The second line end is still unread, and it makes an empty field, so the stream has not ended
  // yet.
  EXPECT_FALSE(blankLine.atEnd());
  EXPECT_EQ(blankLine.readTextField(), "");
  EXPECT_TRUE(blankLine.atEnd());
}

using LineEnds = FieldReader::LineEnds;
constexpr LineEnds bothLineEnds[] = {LineEnds::CarriageReturn, LineEnds::CarriageReturnOrLineFeed};

// The text field rules taken one byte at a time, to hold the reader's
// scanning and its buffer handling against.
Fields referenceTextFields(std::string_view bytes, LineEnds ends = LineEnds::CarriageReturn) {
  const bool lineFeedEnds = ends == LineEnds::CarriageReturnOrLineFeed;
  // Without a byte 26 find gives npos, and substr then keeps the whole text.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  const std::size_t n = bytes.size();
  Fields fields;
  std::size_t i = 0;
  // Consumes one separator at most, with CR LF counting as one. At any other byte it moves
  // nothing, so in "\"ab\"  x,y" the x behind the quoted text begins the next field.
  auto lineEndOrComma = [&] {
    if (i < n && bytes[i] == ',') {
      ++i;
    } else if (i < n && bytes[i] == '\r') {
      ++i;
      if (i < n && bytes[i] == '\n') ++i;
    } else if (lineFeedEnds && i < n && bytes[i] == '\n') {
      ++i;
    }
  };
  for (;;) {
    // Where the field begins, taken before its blanks, so that the look back for a line feed below
    // stays inside this field. In "a\r\n\r\nb" the second carriage return follows a line feed that
    // belongs to the line before; with i equal to start it still ends a field, the empty one.
    const std::size_t start = i;
    while (i < n && bytes[i] == ' ') ++i;
    // Blanks up to the end make no field, which matches the reader's error 62. This is the one way
    // out of the loop, and it is reached because each round consumes at least one byte.
    if (i == n) return fields;
    std::string field;
    if (bytes[i] == '"') {
      // Commas, line ends and zero bytes are kept as they stand between the quotes. Without a
      // closing quote the field runs to the end of the text, hence the test of i before stepping
      // over the quote.
      for (++i; i < n && bytes[i] != '"'; ++i) field += bytes[i];
      field.resize(std::min(field.size(), FieldReader::longestField));
      if (i < n) ++i;
      while (i < n && bytes[i] == ' ') ++i;
      lineEndOrComma();
    } else {
      for (; i < n; ++i) {
        const char c = bytes[i];
        // True for a carriage return directly behind a line feed of the same field, which is
        // dropped with it. Where line feeds end lines this cannot happen, as the loop has already
        // stopped at the line feed.
        const bool afterLineFeed = i > start && bytes[i - 1] == '\n';
        if (c == ',' || (c == '\r' && !afterLineFeed) || (c == '\n' && lineFeedEnds)) break;
        if (c != '\n' && c != '\r' && c != '\0') field += c;
      }
      lineEndOrComma();
      // The cut comes before the trimming, so leading tabs count towards the limit, and blanks
      // that the cut leaves at the end are trimmed as well.
      field.resize(std::min(field.size(), FieldReader::longestField));
      // The two ends differ: tabs go at the front but stay at the back, so "\t a \t" gives "a \t".
      const std::size_t first = field.find_first_not_of(" \t\n");
      field.erase(0, first == std::string::npos ? field.size() : first);
      // For an empty field find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase is
      // valid and does nothing.
      field.erase(field.find_last_not_of(' ') + 1);
    }
    fields.push_back(field);
  }
}

std::string randomText(std::mt19937& random, std::size_t length) {
  static const char alphabet[] = "abc   ,,\r\r\r\n\n\"\t\x1a\0";
  // The array ends in the zero byte written out and the one the compiler adds. Taking 2 off its
  // size makes the written one the last index drawn. Characters repeated in the alphabet come up
  // more often.
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
  std::string text;
  for (std::size_t i = 0; i < length; ++i) text += alphabet[pick(random)];
  return text;
}

TEST(FieldReader, AgreesWithTheRulesOnRandomText) {
  // A fixed seed draws the same texts on each run, so a failure can be repeated.
  std::mt19937 random(1995);
  for (int round = 0; round < 6000; ++round) {
    // Two rounds in a row share a length, one for each kind of line end, and the lengths run from
    // 0 to 39 again and again: 75 texts for each pair of length and line end.
    const std::string bytes = randomText(random, static_cast<std::size_t>(round / 2 % 40));
    const LineEnds ends = bothLineEnds[round % 2];
    SCOPED_TRACE(::testing::PrintToString(bytes) + (round % 2 ? " with LF line ends" : ""));
    FieldReader viewReader = FieldReader::fromText(bytes, ends);
    ASSERT_EQ(allTextFields(viewReader), referenceTextFields(bytes, ends));
    FieldReader copyReader = FieldReader::fromText(bytes, ends);
    // The reads that return a string are held to the same rules, since they are a separate entry
    // from the views.
    Fields copies;
    while (!copyReader.atEnd()) {
      if (errorNumberOf([&] { copies.push_back(copyReader.readTextField()); }) != 0) break;
    }
    ASSERT_EQ(copies, referenceTextFields(bytes, ends));
  }
}

// Skipping fields must pass over exactly those a reader would read and
// find without the word, or with it and let go, and stop at every other
// one that has it. Long runs of plain lines pass in bulk.
// Each way of passing fields in bulk, the widest left in place at the end.
class EachPassingWay : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override { FieldReader::passInBulkBy(GetParam()); }
  // The choice outlasts the test, so without this the tests that follow would run with whichever
  // way was tried last.
  void TearDown() override { FieldReader::passInBulkBy(FieldReader::passingWays().back()); }
};

std::vector<std::string> passingWays() {
  const std::vector<std::string_view> ways = FieldReader::passingWays();
  return {ways.begin(), ways.end()};
}

// In lines such as "94-03-15  14:22:01  Download" the date, the time and two pairs of blanks take
// 20 characters, so the word stands at position 21, counted from 1. Passed fields are checked one
// by one against the reference, and the field at which passing stops is read as usual and
// compared.
TEST_P(EachPassingWay, SkipsOnlyFieldsWithoutTheWord) {
  std::mt19937 random(2024);
  static const char* const pieces[] = {"94-03-15  14:22:01  Download using Zmodem",
                                       "94-03-16  14:22:01  Download using Kermit",
                                       "94-03-15  14:22:01  ++ File : A.ZIP",
                                       "  xxxxxxxxxxxxxxxxxxxDownload",
                                       "xxxxxxxxxxxxxxxxxxxxDownloa",
                                       "94-03-15  14:22:01  ++ Chars per second : 165\r\n",
                                       "94-03-15  14:22:01  Hangup command selected.\r\n",
                                       "\"quoted, Download\"", ",", "\r\n", "\r", "\n", "\t", " ", "Download", "ab"};
  std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
  // Only the first pass lets the fields of the 15th go.
  const auto ofThe15th = [](std::string_view field) { return field.substr(0, 8) == "94-03-15"; };
  // Now and then a long text of fields that mostly pass, so that passing
  // in bulk goes on from chunk to chunk with fields holding the word
  // across their borders; a field of the 16th stops it now and then.
  static const char* const passing[] = {"94-03-15  14:22:01  Download using Zmodem\r\n",
                                        "94-03-15  14:22:01  ++ File : A.ZIP\r\n", "94-03-15  14:22:01  Download, ",
                                        ",", "94-03-15  14:22:01  Download using Kermit protocol, 2400 bps\r\n"};
  std::uniform_int_distribution<std::size_t> pickPassing(0, std::size(passing) - 1), now(0, 400);
  for (int round = 0; round < 3000; ++round) {
    std::string bytes;
    for (int i = round % 60; i > 0; --i) bytes += pieces[pick(random)];
    // Thirty of the 3000 rounds build a long text. Their numbers are even, so fields of the 15th
    // may be let go, and passing can run on over fields that hold the word.
    if (round % 100 == 98) {
      while (bytes.size() < 100'000) bytes += now(random) == 0 ? pieces[pick(random)] : passing[pickPassing(random)];
    }
    // The line ends change every second round and letting go changes every round, so four rounds
    // in a row cover the four combinations.
    const LineEnds ends = bothLineEnds[round / 2 % 2];
    SCOPED_TRACE(::testing::PrintToString(bytes) + (round / 2 % 2 ? " with LF line ends" : ""));
    const Fields expected = referenceTextFields(bytes, ends);
    FieldReader reader = FieldReader::fromText(bytes, ends);
    const bool lettingGo = round % 2 == 0;
    // The number of the next field in the reference, moved on both by fields passed and by fields
    // read. Any miscount by skipFieldsWithout shows up as a wrong field at the next read.
    std::size_t index = 0;
    while (!reader.atEnd()) {
      const std::size_t passed =
          lettingGo ? reader.skipFieldsWithout("Download", 21, ofThe15th) : reader.skipFieldsWithout("Download", 21);
      for (std::size_t i = 0; i < passed; ++i, ++index) {
        ASSERT_LT(index, expected.size());
        const std::string& field = expected[index];
        // The word takes the characters 20 to 27 counted from 0, so a field needs 28 to hold it.
        // The size must be tested first, since compare throws when its start lies beyond the end
        // of the string.
        const bool holdsWord = field.size() >= 28 && field.compare(20, 8, "Download") == 0;
        ASSERT_FALSE(holdsWord && !(lettingGo && ofThe15th(field))) << index;
      }
      if (reader.atEnd() || index == expected.size()) break;  // blanks alone may remain
      // Passing may also stop at a field without the word, one it cannot judge in place, so the
      // field is checked for its text and not for holding the word.
      ASSERT_EQ(std::string(reader.readTextFieldView()), expected[index]) << index;
      ++index;
    }
    // Catches fields lost at the end, which the comparisons inside the loop would not notice.
    EXPECT_EQ(index, expected.size());
  }
}

INSTANTIATE_TEST_SUITE_P(FieldReader, EachPassingWay, ::testing::ValuesIn(passingWays()));

class FieldReaderFile : public testing::TempDirTest {
 protected:
  std::string write(const std::string& bytes, const char* name = "TELIX.USE") {
    writeFile(name, bytes);
    return (dir_ / name).string();
  }
};

// WithParamInterface adds the parameter alone. TestWithParam would bring in a second
// ::testing::Test beside the one FieldReaderFile already has.
class FieldReaderFileEachWay : public FieldReaderFile, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    // The base must be set up first and, below, taken down last, as the directory that write uses
    // comes from it.
    FieldReaderFile::SetUp();
    FieldReader::passInBulkBy(GetParam());
  }
  void TearDown() override {
    FieldReader::passInBulkBy(FieldReader::passingWays().back());
    FieldReaderFile::TearDown();
  }
};

TEST_P(FieldReaderFileEachWay, StreamsALongFileAcrossItsBuffer) {
  // Usage log lines with a few odd ones, long enough that fields and line
  // ends straddle every refill of the reader's buffer.
  std::mt19937 random(7);
  std::string bytes;
  for (int line = 0; bytes.size() < 3 * 1024 * 1024; ++line) {
    bytes += "94-03-15 14:22:01  Download " + std::to_string(line);
    if (line % 97 == 0) {
      // The file's end comes only at its end.
      std::string odd = randomText(random, 60);
      std::replace(odd.begin(), odd.end(), '\x1a', 'z');
      bytes += odd;
    }
    bytes += line % 5 == 0 ? ", ZMODEM\r\n" : "\r\n";
  }
  // Bytes behind the 26 must not turn up as a field, although they look like an ordinary line.
  bytes += "\x1a" "not data\r\n";
  // The same log after a conversion of its line ends to LF alone.
  const std::string converted = testing::withLineFeedsAlone(bytes);
  struct Run {
    const char* name;
    // A reference, so that a text of 3 MiB is not copied for each run; bytes and converted outlive
    // the loop.
    const std::string& text;
    LineEnds ends;
  };
  for (const Run& run : {Run{"CR LF", bytes, LineEnds::CarriageReturn},
                         Run{"CR LF, LF allowed", bytes, LineEnds::CarriageReturnOrLineFeed},
                         Run{"LF alone", converted, LineEnds::CarriageReturnOrLineFeed}}) {
    SCOPED_TRACE(run.name);
    const std::string& text = run.text;
    const LineEnds ends = run.ends;
    InputFile file(write(text));
    FieldReader reader(file, ends);
    const Fields expected = referenceTextFields(text, ends);
    EXPECT_EQ(allTextFields(reader), expected);
    // A reader asked for short reads refills far more often, to the same fields.
    InputFile shortFile(write(text));
    // At most 200 bytes hold just a few of these lines, so refills fall within lines again and
    // again.
    FieldReader shortReads(shortFile, ends, 200);
    EXPECT_EQ(allTextFields(shortReads), expected);

    // Skipping across the refills passes over the same fields.
    InputFile again(write(text));
    FieldReader skipping(again, ends);
    std::size_t index = 0;
    while (!skipping.atEnd()) {
      // These lines have a single blank between date and time, so the word stands at position 20
      // and not at 21. Ordinary lines therefore pass, and the passing has to carry on over the
      // refills.
      index += skipping.skipFieldsWithout("Download", 21);
      if (skipping.atEnd()) break;
      // The reader says that bytes remain, so the reference must still have a field here; without
      // this check the next line could index past its end.
      ASSERT_LT(index, expected.size());
      ASSERT_EQ(std::string(skipping.readTextFieldView()), expected[index]) << index;
      ++index;
    }
    EXPECT_EQ(index, expected.size());
  }
}

INSTANTIATE_TEST_SUITE_P(FieldReader, FieldReaderFileEachWay, ::testing::ValuesIn(passingWays()));

// Name lines taken in bulk are the fields a read gives, and the lines it
// leaves (or is told to leave) are read as usual: random lines of twelve
// bytes, most plain, some that a read would trim, split, quote or end.
std::string randomNameLines(std::mt19937& random, int lines) {
  static const char odd[] = " \",\t\n\r\x1a\x01\x1f\x7f\xe9";
  std::uniform_int_distribution<int> percent(0, 99);
  // The bounds count from 0: sizeof odd - 2 is the index of the last odd byte and leaves out the
  // terminating zero, and place gives 0 to 11, the indexes in a name of twelve.
  std::uniform_int_distribution<std::size_t> letter(0, 25), oddByte(0, sizeof odd - 2), place(0, 11);
  std::string bytes;
  for (int line = 0; line < lines; ++line) {
    std::string name(12, ' ');
    // From 1 to 12 letters, the rest staying blank, so that the name starts as a plain one before
    // the changes below.
    const std::size_t length = 1 + place(random);
    for (std::size_t i = 0; i < length; ++i) name[i] = static_cast<char>('A' + letter(random));
    if (percent(random) < 20) name[place(random)] = odd[oddByte(random)];
    // Shortened to between 0 and 11 bytes, the line no longer has its line end where
    // takePlainNameLines looks for it.
    if (percent(random) < 5) name.resize(place(random));
    bytes += name + (percent(random) < 3 ? "\n" : "\r\n");
  }
  return bytes;
}

// Takes what it can in bulk, then reads one field the usual way, and repeats. That read gets the
// loop past a line the bulk pass stopped at. With refuseEvery at 7 each seventh name offered is
// refused, must stay unread, and is then found by the usual read, so the list comes out the same.
Fields namesTakenInBulk(FieldReader& reader, int refuseEvery) {
  Fields fields;
  int offered = 0;
  while (!reader.atEnd()) {
    reader.takePlainNameLines([&](std::string_view name) {
      if (refuseEvery > 0 && ++offered % refuseEvery == 0) return false;
      // The callback gets the twelve bytes untrimmed, so the blanks behind the name are taken off
      // here as a read would do. The first byte is no blank, so some text remains.
      fields.emplace_back(name.substr(0, name.find_last_not_of(' ') + 1));
      return true;
    });
    if (reader.atEnd()) break;
    fields.emplace_back(reader.readTextFieldView());
  }
  return fields;
}

TEST_F(FieldReaderFile, NameLinesTakenInBulkAreTheFieldsAReadGives) {
  std::mt19937 random(1989);
  for (int round = 0; round < 40; ++round) {
    const std::string bytes = randomNameLines(random, 300);
    SCOPED_TRACE(::testing::PrintToString(bytes));
    const Fields expected = referenceTextFields(bytes, LineEnds::CarriageReturn);
    for (const int refuseEvery : {0, 7}) {
      FieldReader reader = FieldReader::fromText(bytes);
      ASSERT_EQ(namesTakenInBulk(reader, refuseEvery), expected) << "refusing every " << refuseEvery;
    }
    // Short reads put name lines across every refill.
    InputFile file(write(bytes, "ALPHA.QBW"));
    // A plain line takes 14 bytes, and 100 holds seven of them and 2 bytes more, so the borders
    // move through the lines.
    FieldReader shortReads(file, LineEnds::CarriageReturn, 100);
    ASSERT_EQ(namesTakenInBulk(shortReads, 0), expected);
  }
}

TEST_F(FieldReaderFile, AViewSurvivesAtEndReadingAhead) {
  // The first line fills a whole buffer, so atEnd has to read on.
  const std::string longItem(256 * 1024 - 2, 'x');
  InputFile file(write(longItem + "\r\nnext\r\n"));
  FieldReader reader(file);
  const std::string_view first = reader.readTextFieldView();
  // Must come between the read and the use of its view: the line with its CR LF is exactly 256
  // KiB, two reads of longRead, so the answer needs bytes not yet read in.
  EXPECT_FALSE(reader.atEnd());
  EXPECT_EQ(first, longItem.substr(0, FieldReader::longestField));
  EXPECT_EQ(reader.readTextFieldView(), "next");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(errorNumberOf([&] { reader.readTextFieldView(); }), 62);
}

TEST_F(FieldReaderFile, ALineEndSplitByARefillIsOneLineEnd) {
  // The carriage return is the last byte of one buffer, the line feed the
  // first of the next; an empty line follows, which a line feed left over
  // would swallow. A quoted field is split the same way.
  const std::string longItem(256 * 1024 - 1, 'x');
  // One quote, 262,141 letters, a comma and the closing quote make 262,144 bytes, twice longRead.
  // The closing quote is thus the last byte before a border, and its line end comes with the next
  // refill.
  const std::string quoted = "\"" + std::string(256 * 1024 - 3, 'q') + ",\"";
  InputFile file(write(longItem + "\r\n\r\nnext\r\n", "A.USE"));
  FieldReader reader(file);
  const std::string cut = longItem.substr(0, FieldReader::longestField);
  EXPECT_EQ(allTextFields(reader), (Fields{cut, "", "next"}));
  InputFile second(write(quoted + "\r\n\r\nnext\r\n", "B.USE"));
  FieldReader quotes(second);
  // Starts at 1 to leave out the opening quote, which is not part of the field and does not count
  // towards longestField.
  EXPECT_EQ(allTextFields(quotes), (Fields{quoted.substr(1, FieldReader::longestField), "", "next"}));
}

TEST_F(FieldReaderFile, AFieldLongerThanAnyReaderUsesIsCutAndTheRestPassedOver) {
  // Streamed across many refills and held whole alike: the first characters
  // of the field, then the field behind it.
  const std::string junk(3 * 1024 * 1024 + 17, 'j');
  const std::string cut = junk.substr(0, FieldReader::longestField);
  struct Case {
    const char* name;
    std::string bytes;
    Fields fields;
  };
  // The two blanks in front of the first text are skipped before the limit counts, so its cut is
  // the same as for the others. In the second text the line feed is dropped and both runs are one
  // field, of which the limit keeps a piece of the first run.
  const Case cases[] = {
      {"plain", "  " + junk + "  ,next\r\n", {cut, "next"}},
      {"line feeds inside", junk + "\n" + junk + "\r\nnext", {cut, "next"}},
      {"quoted", "\"" + junk + "\",next\r\n", {cut, "next"}},
      {"no line end", junk, {cut}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InputFile file(write(c.bytes));
    FieldReader streamed(file);
    EXPECT_EQ(allTextFields(streamed), c.fields);
    FieldReader held = FieldReader::fromText(c.bytes);
    EXPECT_EQ(allTextFields(held), c.fields);
  }
  // A number field can be too long as well. The whole run must be passed over and give 0 once;
  // were it split at the limit, the next read would give another 0 instead of 5.
  InputFile numbers(write(junk + " 5\r\n"));
  FieldReader reader(numbers);
  EXPECT_EQ(reader.readSingleField(), 0.0f);
  EXPECT_EQ(reader.readSingleField(), 5.0f);
  EXPECT_TRUE(reader.atEnd());
}

TEST_F(FieldReaderFile, AByte26FirstInARefillEndsTheFieldBeforeIt) {
  // The second field runs to the end of the first buffer; the next one
  // begins with the byte 26.
  const std::string first(FieldReader::longRead - 10, 'x');
  InputFile file(write(first + "\r\n" + std::string(8, 'y') + "\x1a" "zzz\r\n"));
  FieldReader reader(file);
  EXPECT_EQ(allTextFields(reader), (Fields{first.substr(0, FieldReader::longestField), "yyyyyyyy"}));
  EXPECT_TRUE(reader.atEnd());
}

TEST_F(FieldReaderFile, NumbersAndEmptyFile) {
  InputFile numbers(write(" 950315 \r\n 134502 \r\n"));
  FieldReader reader(numbers);
  EXPECT_EQ(reader.readSingleField(), 950315.0f);
  EXPECT_EQ(reader.readSingleField(), 134502.0f);
  EXPECT_TRUE(reader.atEnd());

  // With no byte in the file atEnd is true before any read, and a number read raises 62 instead of
  // giving the 0 of an empty field.
  InputFile empty(write("", "EMPTY.USE"));
  FieldReader none(empty);
  EXPECT_TRUE(none.atEnd());
  EXPECT_EQ(errorNumberOf([&] { none.readSingleField(); }), 62);
}

}  // namespace
}  // namespace qnbw
