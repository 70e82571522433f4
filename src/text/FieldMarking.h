// Which bytes may end a field, as the field reader finds them: marked a
// bit a byte as far as its reads of fields need, or looked for one at a
// time where it passes a field over in place. Apart from the reader so that
// each variant built in can be held to the plain one.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The first byte at or after `at` that may end a field (a comma, a control
// code up to 13, as the marks have them) or ends the file (26), looked for
// where a field is passed over in place. The caller keeps such a byte
// behind its bytes, and room for 16-byte loads behind that.
inline std::size_t stopFrom(const char* bytes, std::size_t at) {
#if defined(__SSE2__)
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i thirteen = _mm_set1_epi8(13);
  const __m128i mark = _mm_set1_epi8(endOfFileMark);
  for (;; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + at));
    const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(v, mark)),
                                      _mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v));
    if (const int found = _mm_movemask_epi8(hits))
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
  }
#else
  for (;; ++at) {
    const auto c = static_cast<unsigned char>(bytes[at]);
    if (c == ',' || c <= 13 || c == endOfFileMark) return at;
  }
#endif
}

}  // namespace qnbw
