// The field reader's first pass over each buffer: one bit per byte where a
// field may end. Apart from the reader so that each variant built in can be
// held to the plain one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qnbw {

// DOS-era files may end in byte 26 (Ctrl+Z); nothing after it is data.
constexpr char endOfFileMark = 26;

// Marks `words` runs of 64 bytes from `bytes` (all 64 * words of them are
// read): bit i of out[w] is set where byte 64 * w + i is a comma or a
// control code up to 13. Tells whether a byte 26 is among them.
bool markStopBits(const char* bytes, std::size_t words, std::uint64_t* out);

using StopMarker = bool (*)(const char* bytes, std::size_t words, std::uint64_t* out);

struct StopMarking {
  const char* name;
  StopMarker mark;
};

// Every variant built in, the plain one first and the one markStopBits
// takes last.
std::span<const StopMarking> stopMarkings();

}  // namespace qnbw
