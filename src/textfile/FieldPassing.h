// How FieldReader passes fields over in bulk: here, beside the reader's
// class, so that the test a caller gives for the fields that hold the word
// is compiled into the loops (one call per such field through a table would
// spill the wide registers each time, and a long log has a million).
// Included by FieldReader.h only.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#if defined(__x86_64__)
#include <immintrin.h>
// Written for C: clang's C++ has no _Bool, and asks the processor itself.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#define QNBW_CPU_FEATURES_FROM_LIBC 1
#include <sys/platform/x86.h>
#endif
#endif

#include "text/FieldMarking.h"

namespace qnbw::fieldPassing {

// Leading blanks, tabs and line feeds and trailing blanks go, after the
// field is cut to its longest.
inline std::string_view trimField(const char* start, std::size_t length, std::size_t longest) {
  length = std::min(length, longest);
  std::size_t first = 0;
  while (first < length && (start[first] == ' ' || start[first] == '\t' || start[first] == '\n')) {
    ++first;
  }
  std::size_t last = length;
  while (last > first && start[last - 1] == ' ') --last;
  return {start + first, last - first};
}

// True when the bytes at `at` are the word's; an eight-letter word (the
// log's "Download") is one comparison.
inline bool wordAt(const char* at, std::string_view word) {
  if (word.size() != 8) return std::equal(word.begin(), word.end(), at);
  std::uint64_t here, wanted;
  std::memcpy(&here, at, sizeof here);
  std::memcpy(&wanted, word.data(), sizeof wanted);
  return here == wanted;
}

enum class WideSkip { None, Avx2, Avx512 };

#if defined(__x86_64__)
// The bit counts each variant is built with come with the registers. The C
// library has asked the processor already, as the program started; asking
// again costs a trip to the host on a virtual machine for each question.
#if defined(QNBW_CPU_FEATURES_FROM_LIBC)
inline bool haveBitCounts() { return CPU_FEATURE_ACTIVE(POPCNT) && CPU_FEATURE_ACTIVE(BMI1); }
inline bool haveAvx2() { return CPU_FEATURE_ACTIVE(AVX2) && haveBitCounts(); }
inline bool haveAvx512() { return CPU_FEATURE_ACTIVE(AVX512BW) && haveBitCounts(); }
#else
inline bool haveBitCounts() { return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi"); }
inline bool haveAvx2() { return __builtin_cpu_supports("avx2") && haveBitCounts(); }
inline bool haveAvx512() { return __builtin_cpu_supports("avx512bw") && haveBitCounts(); }
#endif
// The way every reader takes, the widest unless told.
inline WideSkip& wideSkip() {
  static WideSkip way = haveAvx512() ? WideSkip::Avx512 : haveAvx2() ? WideSkip::Avx2 : WideSkip::None;
  return way;
}

// The bits of two 32-byte halves' comparisons as one word.
inline std::uint64_t joinMasks(int low, int high) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(low)) |
         static_cast<std::uint64_t>(static_cast<unsigned>(high)) << 32;
}

// Of 32 bytes at `at`: where a field ends (comma, carriage return, a line
// feed alone where it ends a line), where something needs a closer look (a
// quote, any other control byte up to 26), and where the word may begin by
// its first and last bytes.
struct Marks32 {
  int ends;
  int other;
  int word;
};

// lineFeeds: all ones where a line feed alone ends a line, else zero.
__attribute__((target("avx2,popcnt,bmi"))) inline Marks32 marks32(const char* at, std::size_t lastOffset,
                                                                  __m256i wordFirst, __m256i wordLast,
                                                                  __m256i lineFeeds) {
  const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  const __m256i before = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at - 1));
  const __m256i last = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + lastOffset));
  const __m256i returns = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\r'));
  const __m256i feeds = _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('\n'));
  const __m256i ends0 = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(',')), returns);
  // Up to 26, so that a byte 26, which ends the file, stops the bulk too.
  const __m256i controls = _mm256_cmpeq_epi8(_mm256_min_epu8(bytes, _mm256_set1_epi8(26)), bytes);
  const __m256i feedAfterReturn = _mm256_and_si256(feeds, _mm256_cmpeq_epi8(before, _mm256_set1_epi8('\r')));
  const __m256i word = _mm256_and_si256(_mm256_cmpeq_epi8(bytes, wordFirst), _mm256_cmpeq_epi8(last, wordLast));
  // A line feed alone, where it ends a line.
  const __m256i feedAlone = _mm256_and_si256(_mm256_andnot_si256(feedAfterReturn, feeds), lineFeeds);
  const __m256i ends = _mm256_or_si256(ends0, feedAlone);
  // Every control byte but a carriage return and a line feed behind one
  // (or alone, where it ends a line).
  const __m256i odd =
      _mm256_andnot_si256(_mm256_or_si256(_mm256_or_si256(returns, feedAfterReturn), feedAlone), controls);
  const __m256i other = _mm256_or_si256(odd, _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8('"')));
  return {_mm256_movemask_epi8(ends), _mm256_movemask_epi8(other), _mm256_movemask_epi8(word)};
}

// Passing plain fields a chunk of 64-byte steps at a time. The first look
// takes the marks of each 64 bytes (where fields end: a comma, a carriage
// return, a line feed alone where it ends a line; where the word may begin
// by its first and last bytes) and counts the ends, with no branch that
// the bytes decide, so that no guess is lost at each field with the word.
// It ends the chunk at the first byte that needs a closer look (a quote, a
// control byte up to 26 that is no line end). The second look judges each
// field where the word may begin in place: passed when the word is not at
// `offset` of its text or `passOver` lets it go. The marks come from the
// widest registers the processor has; what is done with them is the same.
struct ChunkMarks {
  static constexpr std::size_t most = 256;  // steps; their marks stay in the first-level cache
  static constexpr std::size_t first = 4;   // steps of a pass's first chunk
  std::size_t from = 0;                     // the chunk's first byte
  std::size_t steps = 0;
  std::size_t withWord = 0;  // steps where the word may begin
  std::size_t ends = 0;      // the field ends among all steps
  bool last = false;         // the buffer's end or a byte to look at closer ends it
  std::uint64_t endBits[most];
  std::uint64_t wordBits[most];
  std::uint32_t wordSteps[most];

  // What the first look counts as it goes, kept apart from the marks so
  // that it stays in registers: their stores could be to it.
  struct Tally {
    std::size_t steps = 0;
    std::size_t withWord = 0;
    std::size_t ends = 0;
    bool last = false;
  };

  // Keeps one step's marks; `other`: the bytes that need a closer look.
  __attribute__((always_inline)) void keep(Tally& tally, std::uint64_t endsHere, std::uint64_t other,
                                           std::uint64_t word) {
    if (other != 0) {
      // Nothing at or behind it is passed in bulk.
      const std::uint64_t before = (other & (0 - other)) - 1;
      endsHere &= before;
      word &= before;
      tally.last = true;
    }
    endBits[tally.steps] = endsHere;
    wordBits[tally.withWord] = word;
    wordSteps[tally.withWord] = static_cast<std::uint32_t>(tally.steps);
    tally.withWord += word != 0;
    tally.ends += static_cast<std::size_t>(__builtin_popcountll(endsHere));
    ++tally.steps;
  }
  void take(std::size_t at, const Tally& tally) {
    from = at;
    steps = tally.steps;
    withWord = tally.withWord;
    ends = tally.ends;
    last = tally.last;
  }
};

template <class PassOver>
class PlainFields {
 public:
  static constexpr std::size_t noEnd = ~std::size_t{0};

  PlainFields(const char* bytes, std::size_t from, std::string_view word, std::size_t offset, std::size_t longest,
              const PassOver& passOver)
      : bytes_(bytes), word_(word), offset_(offset), longest_(longest), passOver_(passOver), from_(from) {}

  // Judges the fields of a chunk where the word may begin; tells where the
  // next chunk begins, or noEnd when passing stops in this one.
  std::size_t take(const ChunkMarks& marks) {
    for (std::size_t i = 0; i < marks.withWord; ++i) {
      std::uint64_t bits = marks.wordBits[i];
      const std::size_t step = marks.from + 64 * std::size_t{marks.wordSteps[i]};
      while (bits != 0) {
        const std::size_t at = step + static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        const std::size_t stop = judge(marks, at);
        if (stop == noEnd) continue;
        // Passing stops at the field from `stop`; the next chunk may pass
        // it whole unless it began in an earlier one.
        commitTo(marks, lastEndBefore(marks, stop));
        return marks.last || !opened_ || stop <= marks.from ? noEnd : stop;
      }
    }
    count_ += marks.ends;
    const std::size_t end = marks.from + 64 * marks.steps;
    lastEnd_ = lastEndBefore(marks, end);
    return marks.last ? noEnd : end;
  }

  std::size_t count() const { return count_; }
  // Where the field after those passed begins.
  std::size_t start() const { return startAfter(lastEnd_); }

 private:
  // The bits below bit n, n from 0 to 64.
  static std::uint64_t below(std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }
  // Behind an end at `at`: a line feed behind a carriage return goes with it.
  std::size_t startAfter(std::size_t at) const {
    if (at == noEnd) return from_;
    return at + 1 + static_cast<std::size_t>(bytes_[at] == '\r' && bytes_[at + 1] == '\n');
  }
  // The last field end before `at` (within or before the chunk), noEnd
  // when none. Most are in the step of `at` or the one before: both are
  // looked at without a guess between them.
  std::size_t lastEndBefore(const ChunkMarks& marks, std::size_t at) const {
    if (at <= marks.from) return lastEnd_;
    std::size_t step = (at - marks.from) / 64;
    const std::uint64_t here = step < marks.steps ? marks.endBits[step] & below((at - marks.from) % 64) : 0;
    const std::uint64_t behind = step > 0 ? marks.endBits[step - 1] : 0;
    if ((here | behind) != 0) {
      const std::uint64_t bits = here != 0 ? here : behind;
      step -= here == 0;
      return marks.from + 64 * step + 63 - static_cast<std::size_t>(std::countl_zero(bits));
    }
    if (step <= 1) return lastEnd_;
    step -= 2;
    std::uint64_t bits = marks.endBits[step];
    while (bits == 0) {
      if (step == 0) return lastEnd_;
      bits = marks.endBits[--step];
    }
    return marks.from + 64 * step + 63 - static_cast<std::size_t>(std::countl_zero(bits));
  }
  // The first field end at or after `at` within the chunk, noEnd when
  // none; the step of `at` and the next looked at as above.
  static std::size_t nextEndFrom(const ChunkMarks& marks, std::size_t at) {
    std::size_t step = (at - marks.from) / 64;
    const std::uint64_t here = marks.endBits[step] & ~below((at - marks.from) % 64);
    const std::uint64_t next = step + 1 < marks.steps ? marks.endBits[step + 1] : 0;
    if ((here | next) != 0) {
      const std::uint64_t bits = here != 0 ? here : next;
      step += here == 0;
      return marks.from + 64 * step + static_cast<std::size_t>(std::countr_zero(bits));
    }
    for (step += 2; step < marks.steps; ++step) {
      if (marks.endBits[step] != 0)
        return marks.from + 64 * step + static_cast<std::size_t>(std::countr_zero(marks.endBits[step]));
    }
    return noEnd;
  }
  // The field that holds the byte at `at`, where the word may begin: noEnd
  // when it passes (the word is not at `offset` of its text, or passOver
  // lets it go), else where it begins.
  std::size_t judge(const ChunkMarks& marks, std::size_t at) {
    if (at < from_ + offset_) return noEnd;
    const std::size_t first = at - offset_;
    if (!wordAt(bytes_ + at, word_)) return noEnd;
    if constexpr (requires { passOver_.atSight(bytes_); }) {
      // Only a field whose text begins at `first` holds the word where it is
      // sought; any other passes all the same.
      if (passOver_.atSight(bytes_ + first)) return noEnd;
    }
    const std::size_t before = lastEndBefore(marks, at);
    if (before != noEnd && before >= first) return noEnd;  // the field begins behind `first`
    std::size_t begins = startAfter(before);
    if (begins > first || bytes_[first] == ' ') return noEnd;
    for (std::size_t blank = begins; blank < first; ++blank) {
      if (bytes_[blank] != ' ') return noEnd;  // its text begins before `first`
    }
    const std::size_t stop = nextEndFrom(marks, at);
    opened_ = stop == noEnd;
    if (opened_) return begins;  // judged where it ends, in the next chunk
    // Trailing blanks cannot take away the word's own characters, so the
    // untrimmed field tells.
    if (stop - first < offset_ + word_.size()) return noEnd;
    if (passOver_(trimField(bytes_ + first, stop - first, longest_))) return noEnd;
    return begins;
  }
  // Counts the chunk's ends up to `end` (noEnd: none of them) as passed;
  // from the chunk's own end, near which passing mostly stops.
  void commitTo(const ChunkMarks& marks, std::size_t end) {
    if (end == noEnd || end < marks.from) return;
    const std::size_t last = (end - marks.from) / 64;
    std::size_t after =
        static_cast<std::size_t>(std::popcount(marks.endBits[last] & ~below((end - marks.from) % 64 + 1)));
    for (std::size_t step = last + 1; step < marks.steps; ++step)
      after += static_cast<std::size_t>(std::popcount(marks.endBits[step]));
    count_ += marks.ends - after;
    lastEnd_ = end;
  }

  const char* bytes_;
  std::string_view word_;
  std::size_t offset_;
  std::size_t longest_;
  const PassOver& passOver_;
  std::size_t count_ = 0;
  std::size_t from_;
  std::size_t lastEnd_ = noEnd;  // the last end passed; the field being passed begins behind it
  bool opened_ = false;          // the field judged last goes on beyond its chunk
};

// The marks of a chunk from `at`, at most `most` steps, 32 bytes a
// comparison. Looks at the byte before each step, so not at the buffer's
// first.
__attribute__((target("avx2,popcnt,bmi"))) inline void marksAvx2(const char* bytes, std::size_t at, std::size_t end,
                                                                 std::string_view word, bool lineFeedEnds,
                                                                 std::size_t most, ChunkMarks& marks) {
  const __m256i lineFeeds = _mm256_set1_epi8(lineFeedEnds ? -1 : 0);
  const __m256i wordFirst = _mm256_set1_epi8(word.front());
  const __m256i wordLast = _mm256_set1_epi8(word.back());
  const std::size_t lastOffset = word.size() - 1;
  const std::size_t from = at;
  ChunkMarks::Tally tally;
  for (; tally.steps < most; at += 64) {
    if (at + 64 >= end) {
      tally.last = true;
      break;
    }
    const Marks32 low = marks32(bytes + at, lastOffset, wordFirst, wordLast, lineFeeds);
    const Marks32 high = marks32(bytes + at + 32, lastOffset, wordFirst, wordLast, lineFeeds);
    marks.keep(tally, joinMasks(low.ends, high.ends), joinMasks(low.other, high.other), joinMasks(low.word, high.word));
    if (tally.last) break;
  }
  marks.take(from, tally);
}

// The same, 64 bytes a comparison, each giving its bits at once.
__attribute__((target("avx512bw,popcnt,bmi"))) inline void marksAvx512(const char* bytes, std::size_t at,
                                                                       std::size_t end, std::string_view word,
                                                                       bool lineFeedEnds, std::size_t most,
                                                                       ChunkMarks& marks) {
  const std::uint64_t lineFeeds = lineFeedEnds ? ~std::uint64_t{0} : 0;
  const __m512i returnByte = _mm512_set1_epi8('\r');
  const __m512i feedByte = _mm512_set1_epi8('\n');
  const __m512i commaByte = _mm512_set1_epi8(',');
  const __m512i quoteByte = _mm512_set1_epi8('"');
  const __m512i controlTop = _mm512_set1_epi8(endOfFileMark);
  const __m512i wordFirst = _mm512_set1_epi8(word.front());
  const __m512i wordLast = _mm512_set1_epi8(word.back());
  const std::size_t lastOffset = word.size() - 1;
  const std::size_t from = at;
  ChunkMarks::Tally tally;
  // Whether the byte before the 64 is a carriage return.
  std::uint64_t returnBefore = bytes[at - 1] == '\r';
  for (; tally.steps < most; at += 64) {
    if (at + 64 >= end) {
      tally.last = true;
      break;
    }
    const __m512i v = _mm512_loadu_si512(bytes + at);
    const __m512i last = _mm512_loadu_si512(bytes + at + lastOffset);
    const std::uint64_t returns = _mm512_cmpeq_epi8_mask(v, returnByte);
    const std::uint64_t feeds = _mm512_cmpeq_epi8_mask(v, feedByte);
    // Up to 26, so that a byte 26, which ends the file, stops the bulk too.
    const std::uint64_t controls = _mm512_cmple_epu8_mask(v, controlTop);
    const std::uint64_t feedAfterReturn = feeds & (returns << 1 | returnBefore);
    returnBefore = returns >> 63;
    const std::uint64_t feedAlone = feeds & ~feedAfterReturn & lineFeeds;
    const std::uint64_t ends = _mm512_cmpeq_epi8_mask(v, commaByte) | returns | feedAlone;
    const std::uint64_t other =
        (controls & ~(returns | feedAfterReturn | feedAlone)) | _mm512_cmpeq_epi8_mask(v, quoteByte);
    const std::uint64_t candidates = _mm512_cmpeq_epi8_mask(v, wordFirst) & _mm512_cmpeq_epi8_mask(last, wordLast);
    marks.keep(tally, ends, other, candidates);
    if (tally.last) break;
  }
  marks.take(from, tally);
}

// The plain fields from `from` on; tells how many, and where the field
// after them begins. Stops at the first field it cannot pass, or near the
// end of the buffer, where the byte behind a carriage return may not be
// read yet.
// Built for the bit counts that come with the wide registers, as the marks
// are, so that a count is one instruction.
template <class PassOver, class Marks>
__attribute__((target("popcnt,bmi"))) std::size_t plainFields(const char* bytes, std::size_t from, std::size_t end,
                                                              std::string_view word, std::size_t offset,
                                                              std::size_t longest, const PassOver& passOver,
                                                              bool lineFeedEnds, std::size_t& fieldStart,
                                                              Marks marksOf) {
  fieldStart = from;
  if (from == 0 || bytes[from] == '\n') return 0;
  PlainFields<PassOver> fields(bytes, from, word, offset, longest, passOver);
  ChunkMarks marks;
  // The first chunks short and each twice the last, up to the most: where
  // passing stops soon (the fields of a new download come one at a time),
  // bytes marked beyond the stop would be marked again by the next call.
  std::size_t steps = ChunkMarks::first;
  for (std::size_t at = from; at != PlainFields<PassOver>::noEnd;) {
    marksOf(bytes, at, end, word, lineFeedEnds, steps, marks);
    at = fields.take(marks);
    steps = std::min(2 * steps, ChunkMarks::most);
  }
  fieldStart = fields.start();
  return fields.count();
}
#endif

}  // namespace qnbw::fieldPassing

namespace qnbw {

template <class PassOver>
std::size_t FieldReader::skipFieldsWithout(std::string_view word, std::size_t position, const PassOver& passOver) {
  using namespace fieldPassing;
  const char* bytes = buffer_.get();
  const std::size_t offset = position - 1;
  const std::size_t reach = offset + word.size();
  std::size_t p = pos_;
  std::size_t passed = 0;
  for (;;) {
#if defined(__x86_64__)
    // Most of a long file passes in bulk; what the bulk cannot judge, one field at a time.
    const WideSkip way = wideSkip();
    if (!word.empty() && way == WideSkip::Avx512) {
      passed += plainFields(bytes, p, end_, word, offset, longestField, passOver, lineFeedEnds_, p, marksAvx512);
    } else if (!word.empty() && way == WideSkip::Avx2) {
      passed += plainFields(bytes, p, end_, word, offset, longestField, passOver, lineFeedEnds_, p, marksAvx2);
    }
#endif
    const std::size_t stop = stopFrom(bytes, p);
    if (bytes[stop] == endOfFileMark) endAt(stop);
    if (stop >= end_) break;  // the field may go on beyond the buffer
    std::size_t start = p;
    while (bytes[start] == ' ') ++start;  // a stop is never a blank
    if (bytes[start] == '"') break;
    const char c = bytes[stop];
    std::size_t next = stop + 1;
    if (c == '\r') {
      if (next >= end_) break;  // its line feed may not be read yet
      next += bytes[next] == '\n';
    } else if (c == '\n' && lineFeedEnds_) {
      // A line feed alone ends the line; one behind a carriage return went with it.
    } else if (c != ',') {
      break;  // a line feed, byte 0 or tab inside: the usual rules decide
    }
    // Trailing blanks cannot take away the word's own characters, so the
    // untrimmed field tells.
    if (stop - start >= reach && wordAt(bytes + start + offset, word)) {
      if (!passOver(trimField(bytes + start, stop - start, longestField))) break;
    }
    p = next;
    ++passed;
  }
  pos_ = p;
  return passed;
}

}  // namespace qnbw
