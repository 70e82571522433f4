#include "text/FieldMarking.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qnbw {

namespace {

// A comma, or a control code up to 13, which takes in carriage return, line
// feed and byte 0 with one comparison. The reader passes over the other
// control codes where it uses the stop.
bool mayEnd(char c) { return c == ',' || static_cast<unsigned char>(c) <= 13; }

// For processors without the SSE2 instructions, and the measure of the others.
bool markPlain(const char* bytes, std::size_t words, std::uint64_t* out) {
  bool marks = false;
  for (std::size_t w = 0; w < words; ++w, bytes += 64) {
    std::uint64_t bits = 0;
    for (int i = 0; i < 64; ++i) {
      bits |= static_cast<std::uint64_t>(mayEnd(bytes[i])) << i;
      marks = marks || bytes[i] == endOfFileMark;
    }
    out[w] = bits;
  }
  return marks;
}

// Sixteen bytes a comparison. Every x86-64 processor has these; the wider
// AVX2 registers gain too little over them to be worth a second variant
// (bench/FieldMarkingBench.cpp).
#if defined(__SSE2__)
bool markSse2(const char* bytes, std::size_t words, std::uint64_t* out) {
  const __m128i comma = _mm_set1_epi8(',');
  const __m128i thirteen = _mm_set1_epi8(13);
  const __m128i mark = _mm_set1_epi8(endOfFileMark);
  __m128i marks = _mm_setzero_si128();
  auto mask16 = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    marks = _mm_or_si128(marks, _mm_cmpeq_epi8(v, mark));
    const __m128i hits =
        _mm_or_si128(_mm_cmpeq_epi8(v, comma), _mm_cmpeq_epi8(_mm_min_epu8(v, thirteen), v));
    return static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)));
  };
  for (std::size_t w = 0; w < words; ++w, bytes += 64) {
    out[w] = mask16(bytes) | mask16(bytes + 16) << 16 | mask16(bytes + 32) << 32 |
             mask16(bytes + 48) << 48;
  }
  return _mm_movemask_epi8(marks) != 0;
}
#endif

}  // namespace

bool markStopBits(const char* bytes, std::size_t words, std::uint64_t* out) {
#if defined(__SSE2__)
  return markSse2(bytes, words, out);
#else
  return markPlain(bytes, words, out);
#endif
}

std::span<const StopMarking> stopMarkings() {
  static const StopMarking all[] = {
      {"plain", markPlain},
#if defined(__SSE2__)
      {"sse2", markSse2},
#endif
  };
  return all;
}

}  // namespace qnbw
