/*
 * Checks how terminal bytes become keys. Most tests are tables of byte strings and expected
 * events, run through a fresh decoder that is told no more input will come, so unfinished
 * sequences resolve at once. The last three tests look at what the tables cannot show: waiting for
 * more bytes, the count of bytes consumed, and the state a decoder carries from one feed to the
 * next.
 */
#include "console/KeyDecoder.h"

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

using Kind = DecodedKey::Kind;

// A decoded key without its consumed count, so the tables compare only what a caller would act on.
struct Event {
  Kind kind;
  Key key;
  bool operator==(const Event&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Event;
// failures then show key codes instead of raw bytes.
void PrintTo(const Event& e, std::ostream* os) {
  if (e.kind == Kind::Beep) {
    *os << "beep";
  } else if (e.key.isSpecial()) {
    *os << "special " << static_cast<int>(e.key.special);
  } else {
    *os << "char " << static_cast<int>(e.key.ch);
  }
}

Event ch(unsigned char c) { return {Kind::Key, Key::character(c)}; }
Event sp(SpecialKey s) { return {Kind::Key, Key::of(s)}; }
// The decoder leaves the key of a beep at its default, and the comparison covers the key too.
const Event beep{Kind::Beep, {}};
const Event esc = ch(keyEscape);
const Event enter = ch(keyEnter);

// All keys in the bytes, as if nothing more were coming after them.
std::vector<Event> decodeAll(std::string_view bytes) {
  KeyDecoder decoder;
  decoder.feed(bytes);
  std::vector<Event> events;
  for (;;) {
    // With false, NeedMore can only mean that the buffer is empty, which is what ends the loop;
    // the check after it confirms that no bytes were left behind.
    const DecodedKey d = decoder.next(false);
    if (d.kind == Kind::NeedMore) break;
    events.push_back({d.kind, d.key});
  }
  EXPECT_TRUE(decoder.empty());
  return events;
}

struct Case {
  std::string_view bytes;
  std::vector<Event> events;
};

void checkCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decodeAll(c.bytes), c.events);
  }
}

// The same key arrives in several spellings: ESC [ and ESC O introduce it alike, and both "1;5"
// and "5" mean Ctrl.
TEST(KeyDecoder, CursorAndEditingSequences) {
  checkCases({
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {sp(SpecialKey::Up), sp(SpecialKey::Down), sp(SpecialKey::Right), sp(SpecialKey::Left)}},
      {"\x1bOA\x1bOB\x1bOC\x1bOD", {sp(SpecialKey::Up), sp(SpecialKey::Down), sp(SpecialKey::Right), sp(SpecialKey::Left)}},
      {"\x1b[H\x1bOH\x1b[1~\x1b[7~", {sp(SpecialKey::Home), sp(SpecialKey::Home), sp(SpecialKey::Home), sp(SpecialKey::Home)}},
      {"\x1b[F\x1bOF\x1b[4~\x1b[8~", {sp(SpecialKey::End), sp(SpecialKey::End), sp(SpecialKey::End), sp(SpecialKey::End)}},
      {"\x1b[2~\x1b[3~\x1b[5~\x1b[6~", {sp(SpecialKey::Insert), sp(SpecialKey::Delete), sp(SpecialKey::PageUp), sp(SpecialKey::PageDown)}},
      {"\x1b[1;5D\x1b[5D\x1bO5D", {sp(SpecialKey::CtrlLeft), sp(SpecialKey::CtrlLeft), sp(SpecialKey::CtrlLeft)}},
      {"\x1b[1;5C\x1b[5C\x1bO5C", {sp(SpecialKey::CtrlRight), sp(SpecialKey::CtrlRight), sp(SpecialKey::CtrlRight)}},
      {"\x1b[1;5F\x1b[8;5~", {sp(SpecialKey::CtrlEnd), sp(SpecialKey::CtrlEnd)}},
      {"\x1b[1;5H", {sp(SpecialKey::CtrlHome)}},
  });
}

// The x after F5 must come out as its own key, which shows that the sequence was consumed up to
// its final byte and no further.
TEST(KeyDecoder, OtherSequencesAreOneKeyThatGivesNoCharacter) {
  checkCases({
      {"\x1bOP", {sp(SpecialKey::Other)}},             // F1
      {"\x1b[15~x", {sp(SpecialKey::Other), ch('x')}},  // F5
      {"\x1b[1;2A", {sp(SpecialKey::Other)}},          // Shift+Up
      {"\x1b[1;5A", {sp(SpecialKey::Other)}},          // Ctrl+Up
      {"\x1b[3;2~", {sp(SpecialKey::Other)}},          // Shift+Delete
      {"\x1b[Z", {sp(SpecialKey::Other)}},             // Shift+Tab
      {"\x1b[[A", {sp(SpecialKey::Other)}},            // the Linux console's F1
      {"\x1b[200~", {sp(SpecialKey::Other)}},
  });
}

// A line feed is dropped only directly after a carriage return: in CR CR LF LF the first LF
// belongs to the second CR and the last LF is an Enter of its own, three in all. The string with
// the zero byte needs its explicit length, or it would end at that byte.
TEST(KeyDecoder, ControlBytes) {
  checkCases({
      {"\x7f\x08", {ch(keyBackspace), ch(keyBackspace)}},
      {"\r", {enter}},
      {"\n", {enter}},
      {"\r\n", {enter}},
      {"\r\r\n\n", {enter, enter, enter}},
      {"\n\r", {enter, enter}},
      {"a\r\nb", {ch('a'), enter, ch('b')}},
      {"\t", {ch(keyTab)}},
      {std::string_view("\0\x01\x1a\x1f", 4), {ch(0), ch(1), ch(26), ch(31)}},
  });
}

// Only the Escape is consumed when a sequence fails, and decoding starts again at the next byte.
// In ESC [ 1 CR the carriage return cannot be a final byte, so four keys come out.
TEST(KeyDecoder, EscapeThatStartsNoSequence) {
  checkCases({
      {"\x1b", {esc}},
      {"\x1bx", {esc, ch('x')}},
      {"\x1b\x1b", {esc, esc}},
      {"\x1b\x1b[A", {esc, sp(SpecialKey::Up)}},
      {"\x1b\r", {esc, enter}},
      // Nothing more came: the bytes of an unfinished sequence are keys of their own.
      {"\x1b[", {esc, ch('[')}},
      {"\x1bO", {esc, ch('O')}},
      {"\x1b[1;", {esc, ch('['), ch('1'), ch(';')}},
      {"\x1b[1\r", {esc, ch('['), ch('1'), enter}},
  });
}

// The number of beeps shows where decoding resumes. A valid character the PC lacks is consumed
// whole and beeps once, while ED A0 80 beeps three times: A0 is outside the range allowed after
// ED, so ED is dropped alone and the other two are stray bytes.
TEST(KeyDecoder, Utf8) {
  checkCases({
      {"abc", {ch('a'), ch('b'), ch('c')}},
      {"é", {ch(130)}},
      {"ü█ß", {ch(129), ch(219), ch(225)}},
      {"☺⌂", {ch(1), ch(127)}},
      {"€x", {beep, ch('x')}},           // no such character on the PC
      {"😀x", {beep, ch('x')}},
      {"\x80x", {beep, ch('x')}},       // a stray continuation byte
      {"\xc3x", {beep, ch('x')}},       // a sequence broken off
      {"\xe2\x94", {beep}},             // cut short by the end of input
      {"\xc0\xa9", {beep, beep}},       // overlong
      {"\xed\xa0\x80", {beep, beep, beep}},  // a surrogate
      {"\xff", {beep}},
  });
}

// Each of these could still grow into a key, so nothing may be consumed yet. ESC [ [ waits for the
// letter that completes a Linux console function key. Empty input gives NeedMore even when nothing
// more will come.
TEST(KeyDecoder, WaitsForTheRestOfASequence) {
  for (std::string_view partial : {"\x1b", "\x1b[", "\x1bO", "\x1b[1;5", "\x1b[[", "\xe2", "\xe2\x94", "\xf0\x9f\x98"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(partial)));
    const DecodedKey d = decodeKey(partial, true, false);
    EXPECT_EQ(d.kind, Kind::NeedMore);
    EXPECT_EQ(d.consumed, 0u);
  }
  EXPECT_EQ(decodeKey("", false, false).kind, Kind::NeedMore);
}

// The count is 6 for ESC [ 1 ; 5 D, leaving xyz pending. Skip is checked on decodeKey itself
// because KeyDecoder::next never returns it.
TEST(KeyDecoder, ConsumesOnlyTheFirstKey) {
  const DecodedKey d = decodeKey("\x1b[1;5Dxyz", true, false);
  EXPECT_EQ(d.key, Key::of(SpecialKey::CtrlLeft));
  EXPECT_EQ(d.consumed, 6u);
  EXPECT_EQ(decodeKey("\n", true, true).kind, Kind::Skip);
}

// Both the unfinished bytes and the memory of the last carriage return must survive between feeds.
TEST(KeyDecoder, SequenceSplitAcrossReads) {
  KeyDecoder decoder;
  decoder.feed("a\x1b[");
  EXPECT_EQ(decoder.next(true).key, Key::character('a'));
  EXPECT_EQ(decoder.next(true).kind, Kind::NeedMore);
  decoder.feed("3~\r");
  EXPECT_EQ(decoder.next(true).key, Key::of(SpecialKey::Delete));
  EXPECT_EQ(decoder.next(true).key, Key::character(keyEnter));
  // The line feed of a CR LF pair that a pipe delivered in two reads.
  decoder.feed("\nb");
  EXPECT_EQ(decoder.next(true).key, Key::character('b'));
  EXPECT_TRUE(decoder.empty());
}

}  // namespace
}  // namespace qnbw
