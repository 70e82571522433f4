// One key press as the keyboard delivers it: a character byte (code page
// 437) or a key that produces no character.
#pragma once

#include <cstdint>

namespace qnbw {

enum class SpecialKey : std::uint8_t {
  None,  // an ordinary key: see ch
  Up,
  Down,
  Left,
  Right,
  Home,
  End,
  Insert,
  Delete,
  PageUp,
  PageDown,
  CtrlLeft,
  CtrlRight,
  CtrlEnd,
  CtrlHome,
  Other,  // function keys, shifted forms and any other sequence
};

inline constexpr unsigned char keyEnter = 13;
inline constexpr unsigned char keyEscape = 27;
inline constexpr unsigned char keyBackspace = 8;
inline constexpr unsigned char keyTab = 9;

struct Key {
  unsigned char ch = 0;
  SpecialKey special = SpecialKey::None;
  bool operator==(const Key&) const = default;

  static constexpr Key character(unsigned char c) { return Key{c, SpecialKey::None}; }
  static constexpr Key of(SpecialKey s) { return Key{0, s}; }
  bool isSpecial() const { return special != SpecialKey::None; }
};

}  // namespace qnbw
