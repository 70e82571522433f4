// The most names a list can hold: one block of 65,536 bytes of 12-character
// entries. The list is sized by it and the capacity setting is held to it.
#pragma once

namespace qnbw {

inline constexpr int maxListCapacity = 5461;

}  // namespace qnbw
