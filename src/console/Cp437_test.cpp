/*
 * Checks that the byte-to-glyph mapping and its inverse agree: known pairs both ways, a round trip
 * of bytes 1 to 255, and code points that must give no byte. Byte 0 stays out of the round trip
 * because it shares the blank with 32, and the blank comes back as 32.
 */
#include "console/Cp437.h"

#include <string>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

// Just enough UTF-8 decoding to read a glyph back.
char32_t decodeOne(std::string_view s) {
  auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]) & 0x3Fu; };
  const auto lead = static_cast<unsigned char>(s[0]);
  if (lead < 0x80) return lead;
  if (lead < 0xE0) return ((lead & 0x1Fu) << 6) | b(1);
  // The three-byte form, the longest one read here: E2 94 80 gives 2 << 12, 0x14 << 6 and 0,
  // together 0x2500.
  return ((lead & 0x0Fu) << 12) | (b(1) << 6) | b(2);
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    unsigned char byte;
    std::string_view glyph;
    char32_t codePoint;
  };
  const Case cases[] = {
      {1, "☺", 0x263A},   {3, "♥", 0x2665},   {26, "→", 0x2192},  {65, "A", 0x41},
      {126, "~", 0x7E},   {127, "⌂", 0x2302}, {128, "Ç", 0xC7},   {176, "░", 0x2591},
      {196, "─", 0x2500}, {219, "█", 0x2588}, {225, "ß", 0xDF},   {254, "■", 0x25A0},
      {255, "\u00A0", 0xA0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.byte});
    EXPECT_EQ(cp437Glyph(c.byte), c.glyph);
    EXPECT_EQ(cp437Byte(c.codePoint), c.byte);
  }
}

TEST(Cp437, ZeroAndSpaceAreBlanks) {
  EXPECT_EQ(cp437Glyph(0), " ");
  EXPECT_EQ(cp437Glyph(32), " ");
  EXPECT_EQ(cp437Byte(U' '), 32);
}

TEST(Cp437, EveryNonZeroByteRoundTrips) {
  for (int b = 1; b < 256; ++b) {
    SCOPED_TRACE(b);
    const std::string_view glyph = cp437Glyph(static_cast<unsigned char>(b));
    ASSERT_FALSE(glyph.empty());
    EXPECT_EQ(cp437Byte(decodeOne(glyph)), b);
  }
}

// 0x7F has no byte although byte 127 exists: that byte's glyph is U+2302, not the control
// character.
TEST(Cp437, CharactersThePcCannotShowHaveNoByte) {
  for (char32_t cp : {U'\0', U'\r', U'\x1B', U'\x7F', U'\x80', U'\u00C0', U'\u20AC', U'\u4E2D',
                      U'\U0001F600'}) {
    SCOPED_TRACE(static_cast<unsigned>(cp));
    EXPECT_EQ(cp437Byte(cp), std::nullopt);
  }
}

}  // namespace
}  // namespace qnbw
