#include "text/FieldMarking.h"

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

struct Marks {
  std::vector<std::uint64_t> bits;
  bool endOfFile = false;
  bool operator==(const Marks&) const = default;
};

// The rule byte by byte: a comma or a control code up to 13 may end a field.
Marks expectedMarks(const std::string& bytes, std::size_t words) {
  Marks marks;
  marks.bits.assign(words, 0);
  for (std::size_t i = 0; i < words * 64; ++i) {
    const auto c = static_cast<unsigned char>(bytes[i]);
    if (c == ',' || c <= 13) marks.bits[i / 64] |= std::uint64_t{1} << (i % 64);
    marks.endOfFile = marks.endOfFile || c == 26;
  }
  return marks;
}

// Every word written whatever was there before; the bytes start `offset`
// bytes into a buffer, as the halves of the reader's do.
Marks marksOf(StopMarker mark, const std::string& bytes, std::size_t words, std::size_t offset) {
  std::string buffer(offset, 'x');
  buffer += bytes;
  Marks marks;
  marks.bits.assign(words, 0xa5a5a5a5a5a5a5a5);
  marks.endOfFile = mark(buffer.data() + offset, words, marks.bits.data());
  return marks;
}

void expectEveryVariantAgrees(const std::string& bytes, std::size_t words) {
  const Marks expected = expectedMarks(bytes, words);
  for (const StopMarking& marking : stopMarkings()) {
    SCOPED_TRACE(marking.name);
    for (std::size_t offset : {0, 1, 15, 33}) {
      ASSERT_EQ(marksOf(marking.mark, bytes, words, offset), expected) << "offset " << offset;
    }
  }
  ASSERT_EQ(marksOf(markStopBits, bytes, words, 0), expected);
}

TEST(FieldMarking, EveryByteValueInEveryPlaceOfAWord) {
  // Bytes 0 to 255 in turn, started at each of 256 places, over four words:
  // each value stands once in each of the 64 places of a word. Bytes from
  // 128 on must not pass for control codes.
  for (int start = 0; start < 256; ++start) {
    std::string bytes(256 + 64, 'x');
    for (int i = 0; i < 256; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((i + start) % 256);
    SCOPED_TRACE(start);
    expectEveryVariantAgrees(bytes, 4);
  }
}

TEST(FieldMarking, HandMadeRuns) {
  using namespace std::string_literals;
  const std::string text(64, 'a');
  struct Case {
    std::string bytes;
    std::size_t words;
  };
  const Case cases[] = {
      {text + text, 2},
      {std::string(128, ','), 2},
      {std::string(128, '\r'), 2},
      {std::string(128, '\x1a'), 2},
      {std::string(128, '\xff'), 2},
      {std::string(128, '\x80') + std::string(128, '\x8d'), 4},
      // Neighbours of the marked values.
      {std::string(64, '+') + std::string(64, '-') + std::string(64, '\x0e') + std::string(64, '\x0d'), 4},
      // A byte 26 in the last place counts; one behind the words does not.
      {text + std::string(63, 'a') + "\x1a", 2},
      {text + text + "\x1a" + std::string(63, 'a'), 2},
      {"94-03-15  14:22:01  Download using Zmodem protocol.\r\n94-03-15  14:22:02  ++ File : A.ZIP\r\n"s +
           "\"a,b\"\t\0\n"s + std::string(64, ' '),
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    ASSERT_GE(c.bytes.size(), c.words * 64);
    expectEveryVariantAgrees(c.bytes, c.words);
  }
}

TEST(FieldMarking, RandomRuns) {
  std::mt19937 random(1988);
  // Mostly text with its separators, some control codes, byte 26 rarely,
  // and bytes from 128 on.
  static const char alphabet[] = "abcdefgh  ,,\r\n\t\"\x01\x0d\x0e\x1f\x7f\x80\x8d\xac\xff\0";
  std::uniform_int_distribution<std::size_t> pick(0, sizeof alphabet - 2);
  std::uniform_int_distribution<std::size_t> wordCount(1, 40);
  for (int round = 0; round < 2000; ++round) {
    const std::size_t words = wordCount(random);
    std::string bytes(words * 64, 'a');
    for (char& c : bytes) c = alphabet[pick(random)];
    if (round % 4 == 0) bytes[random() % bytes.size()] = '\x1a';
    SCOPED_TRACE(round);
    expectEveryVariantAgrees(bytes, words);
  }
}

}  // namespace
}  // namespace qnbw
