#include "console/KeyDecoder.h"

#include <optional>

#include "console/Cp437.h"

namespace qnbw {
namespace {

using Kind = DecodedKey::Kind;

// No terminal sends sequences this long; a run of parameter bytes past it is noise.
constexpr std::size_t longestSequence = 32;

DecodedKey keyOf(Key key, std::size_t consumed) { return {Kind::Key, key, consumed}; }
DecodedKey special(SpecialKey s, std::size_t consumed) { return keyOf(Key::of(s), consumed); }
DecodedKey needMore() { return {}; }

unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// The key of a complete sequence, from its parameter text and final byte.
// CSI and SS3 share this: "1;5" and "5" are the Ctrl modifier, "" and "1" none.
SpecialKey sequenceKey(std::string_view params, unsigned char final) {
  const bool plain = params.empty() || params == "1";
  const bool ctrl = params == "1;5" || params == "5";
  switch (final) {
    case 'A': return plain ? SpecialKey::Up : SpecialKey::Other;
    case 'B': return plain ? SpecialKey::Down : SpecialKey::Other;
    case 'C': return plain ? SpecialKey::Right : ctrl ? SpecialKey::CtrlRight : SpecialKey::Other;
    case 'D': return plain ? SpecialKey::Left : ctrl ? SpecialKey::CtrlLeft : SpecialKey::Other;
    case 'H': return plain ? SpecialKey::Home : ctrl ? SpecialKey::CtrlHome : SpecialKey::Other;
    case 'F': return plain ? SpecialKey::End : ctrl ? SpecialKey::CtrlEnd : SpecialKey::Other;
    default: return SpecialKey::Other;
  }
}

// ESC [ n ~ and ESC [ n ; m ~, the editing keys of the VT220 keypad.
SpecialKey tildeKey(std::string_view params) {
  struct Entry {
    std::string_view params;
    SpecialKey key;
  };
  static constexpr Entry entries[] = {
      {"1", SpecialKey::Home},      {"7", SpecialKey::Home},       {"4", SpecialKey::End},
      {"8", SpecialKey::End},       {"2", SpecialKey::Insert},     {"3", SpecialKey::Delete},
      {"5", SpecialKey::PageUp},    {"6", SpecialKey::PageDown},   {"1;5", SpecialKey::CtrlHome},
      {"7;5", SpecialKey::CtrlHome}, {"4;5", SpecialKey::CtrlEnd}, {"8;5", SpecialKey::CtrlEnd},
  };
  for (const Entry& e : entries) {
    if (e.params == params) return e.key;
  }
  return SpecialKey::Other;
}

// pending starts with ESC and a second byte, '[' or 'O'.
DecodedKey decodeSequence(std::string_view pending, bool moreMayCome) {
  const bool csi = pending[1] == '[';
  std::size_t i = 2;
  // Parameter bytes (digits, ';' and the like), then intermediates, then a final byte.
  while (i < pending.size() && byteAt(pending, i) >= 0x30 && byteAt(pending, i) <= 0x3F) ++i;
  const std::string_view params = pending.substr(2, i - 2);
  while (csi && i < pending.size() && byteAt(pending, i) >= 0x20 && byteAt(pending, i) <= 0x2F) ++i;
  if (i >= longestSequence) return special(SpecialKey::Other, i);
  if (i == pending.size()) {
    if (moreMayCome) return needMore();
    // Cut short: the Escape stands alone and the rest are keys of their own.
    return keyOf(Key::character(keyEscape), 1);
  }
  const unsigned char final = byteAt(pending, i);
  if (final < 0x40 || final > 0x7E) {
    // Not a sequence after all: Escape, then whatever follows.
    return keyOf(Key::character(keyEscape), 1);
  }
  const bool hasIntermediates = i != 2 + params.size();
  if (csi && final == '[' && params.empty()) {
    // The Linux console's function keys: ESC [ [ A to ESC [ [ E.
    if (pending.size() < 4) return moreMayCome ? needMore() : special(SpecialKey::Other, 3);
    return special(SpecialKey::Other, 4);
  }
  if (hasIntermediates) return special(SpecialKey::Other, i + 1);
  if (csi && final == '~') return special(tildeKey(params), i + 1);
  return special(sequenceKey(params, final), i + 1);
}

// pending starts with a byte of 0x80 or more.
DecodedKey decodeUtf8(std::string_view pending, bool moreMayCome) {
  const unsigned char lead = byteAt(pending, 0);
  std::size_t length = 0;
  char32_t cp = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;  // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
    if (lead == 0xF0) low = 0x90;  // overlong
    if (lead == 0xF4) high = 0x8F;  // past U+10FFFF
  } else {
    return {Kind::Beep, {}, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == pending.size()) return moreMayCome ? needMore() : DecodedKey{Kind::Beep, {}, i};
    const unsigned char b = byteAt(pending, i);
    const bool fits = i == 1 ? b >= low && b <= high : b >= 0x80 && b <= 0xBF;
    // The byte that breaks the sequence starts the next key.
    if (!fits) return {Kind::Beep, {}, i};
    cp = (cp << 6) | (b & 0x3F);
  }
  const std::optional<unsigned char> byte = cp437Byte(cp);
  if (!byte) return {Kind::Beep, {}, length};
  return keyOf(Key::character(*byte), length);
}

}  // namespace

DecodedKey decodeKey(std::string_view pending, bool moreMayCome, bool afterCarriageReturn) {
  if (pending.empty()) return needMore();
  const unsigned char b = byteAt(pending, 0);
  switch (b) {
    case 0x1B:
      if (pending.size() == 1) return moreMayCome ? needMore() : keyOf(Key::character(keyEscape), 1);
      if (pending[1] == '[' || pending[1] == 'O') return decodeSequence(pending, moreMayCome);
      return keyOf(Key::character(keyEscape), 1);
    case 0x7F:
    case 0x08:
      return keyOf(Key::character(keyBackspace), 1);
    case '\r':
      return keyOf(Key::character(keyEnter), 1);
    case '\n':
      if (afterCarriageReturn) return {Kind::Skip, {}, 1};
      return keyOf(Key::character(keyEnter), 1);
    default:
      if (b >= 0x80) return decodeUtf8(pending, moreMayCome);
      return keyOf(Key::character(b), 1);
  }
}

DecodedKey KeyDecoder::next(bool moreMayCome) {
  for (;;) {
    const DecodedKey d = decodeKey(pending_, moreMayCome, afterCarriageReturn_);
    if (d.kind == Kind::NeedMore) return d;
    afterCarriageReturn_ = d.consumed == 1 && pending_[0] == '\r';
    pending_.erase(0, d.consumed);
    if (d.kind != Kind::Skip) return d;
  }
}

}  // namespace qnbw
