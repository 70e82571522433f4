#include "textfile/FieldReader.h"

#include <sys/stat.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "base/Errors.h"
#include "host/InputFile.h"
#include "text/FieldMarking.h"
#include "text/NumberText.h"

namespace qnbw {

namespace {

// Small enough that both halves stay in the processor's cache while the
// system copies into them and the fields are found, large enough that a
// refill is rare; no file is ever held whole.
constexpr std::size_t halfSize = 64 * 1024;
// Room behind the last byte: a carriage return as sentinel, then the
// overrun of the 64-byte steps that mark the stops.
constexpr std::size_t slack = 128;
// The nearest single to anything from here on is infinity.
constexpr double singleLimit = 0x1.ffffffp+127;

// Words of stop bits for n bytes and their sentinel, with one to spare for
// the look-ahead of nextStop.
std::size_t stopWords(std::size_t n) { return n / 64 + 3; }

// Of the bytes marked as stops, those that do end a field or are dropped
// from it; the other control codes are passed over.
bool endsOrDrops(char c) { return c == ',' || c == '\r' || c == '\n' || c == 0; }

// Leading blanks, tabs and line feeds and trailing blanks go, after the
// field is cut to its longest.
std::string_view trimField(const char* start, std::size_t length) {
  length = std::min(length, FieldReader::longestField);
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

// A small file (settings, data files) gets halves its own size: most
// readers never need the room a long log does. A file that grows while it
// is read only takes more refills.
std::size_t halfFor(const InputFile& file) {
  struct stat status {};
  if (::fstat(file.descriptor(), &status) != 0 || !S_ISREG(status.st_mode)) return halfSize;
  const auto size = static_cast<std::size_t>(status.st_size);
  if (size >= halfSize) return halfSize;
  return (size / 64 + 1) * 64;
}

}  // namespace

FieldReader::FieldReader(InputFile& file, LineEnds ends)
    : file_(&file),
      buffer_(2 * (halfFor(file) + slack)),
      stops_(stopWords(buffer_.size() / 2 - slack)),
      half_(buffer_.size() / 2 - slack),
      base_(half_ + slack) {
  pos_ = end_ = base_;
  buffer_[end_] = '\r';
  lineFeedEnds_ = ends == LineEnds::CarriageReturnOrLineFeed;
}

FieldReader FieldReader::fromText(std::string_view bytes, LineEnds ends) {
  FieldReader reader;
  reader.lineFeedEnds_ = ends == LineEnds::CarriageReturnOrLineFeed;
  const std::size_t mark = bytes.find(endOfFileMark);
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  reader.buffer_.assign(bytes.size() + slack, '\0');
  std::memcpy(reader.buffer_.data(), bytes.data(), bytes.size());
  reader.stops_.assign(stopWords(bytes.size()), 0);
  reader.end_ = bytes.size();
  reader.buffer_[reader.end_] = '\r';
  reader.ended_ = true;
  reader.noteLineEnds(bytes.data(), bytes.size());
  return reader;
}

// Looked for only until the first is found: a file without any is one
// that a reader of lines cannot use, and says so.
void FieldReader::noteLineEnds(const char* bytes, std::size_t count) {
  if (lineEndSeen_) return;
  lineEndSeen_ = std::memchr(bytes, '\r', count) != nullptr || std::memchr(bytes, '\n', count) != nullptr;
}

void FieldReader::keep(const char* bytes, std::size_t count) {
  scratch_.append(bytes, std::min(count, longestField - std::min(longestField, scratch_.size())));
}

bool FieldReader::fill() {
  if (ended_) return false;
  // Only called with every byte of the current half consumed.
  base_ = base_ == 0 ? half_ + slack : 0;
  char* into = buffer_.data() + base_;
  std::size_t count = file_->read(into, half_);
  if (count == 0) ended_ = true;
  pos_ = base_;
  end_ = base_ + count;
  buffer_[end_] = '\r';
  markedTo_ = 0;
  if (!lineEndSeen_) {
    // Until the first line end, a byte 26 is looked for at once: what
    // follows it must not count.
    const void* mark = std::memchr(into, endOfFileMark, count);
    noteLineEnds(into, mark ? static_cast<std::size_t>(static_cast<const char*>(mark) - into) : count);
  }
  return end_ > pos_;
}

void FieldReader::endAt(std::size_t at) {
  end_ = at;
  ended_ = true;
  buffer_[end_] = '\r';
  // The sentinel's bit, in a word that may be marked already.
  const std::size_t offset = end_ - base_;
  if (offset / 64 < markedTo_) stops_[offset / 64] |= std::uint64_t{1} << (offset % 64);
}

bool FieldReader::reachedEnd() {
  for (;;) {
    if (pos_ < end_) {
      if (buffer_[pos_] != endOfFileMark) return false;
      endAt(pos_);
      return true;
    }
    if (!fill()) return true;
  }
}

void FieldReader::markWords(std::size_t first, std::size_t upTo) {
  // Through the sentinel's word; a few at a time spare calls for short fields.
  constexpr std::size_t atLeast = 16;
  const std::size_t total = (end_ - base_) / 64 + 1;
  upTo = std::min(std::max(upTo, first + atLeast), total);
  char* bytes = buffer_.data() + base_;
  if (markStopBits(bytes + 64 * first, upTo - first, stops_.data() + first)) {
    const std::size_t from = std::max(pos_ - base_, 64 * first);
    const std::size_t to = std::min(end_ - base_, 64 * upTo);
    if (from < to) {
      if (const void* mark = std::memchr(bytes + from, endOfFileMark, to - from)) {
        markedTo_ = upTo;
        endAt(static_cast<std::size_t>(static_cast<const char*>(mark) - buffer_.data()));
        return;
      }
    }
  }
  markedTo_ = upTo;
}

// The first byte at or after `at` that may end a field; the sentinel
// guarantees one within the marked words.
inline std::size_t FieldReader::nextStop(std::size_t at) {
  const std::size_t offset = at - base_;
  std::size_t word = offset / 64;
  // Words behind the one asked for are never needed again.
  if (word + 2 > markedTo_) markWords(std::max(word, markedTo_), word + 2);
  const std::uint64_t here = stops_[word] & (~std::uint64_t{0} << (offset % 64));
  const std::uint64_t next = stops_[word + 1];
  if ((here | next) == 0) {
    word += 2;
    for (;;) {
      if (word >= markedTo_) markWords(word, word + 1);
      if (stops_[word] != 0) break;
      ++word;
    }
    return base_ + word * 64 + static_cast<std::size_t>(std::countr_zero(stops_[word]));
  }
  // Most fields end in this word or the next; choosing between them without
  // a branch spares a guess per field. An empty word counts 64 zeros.
  const auto inHere = static_cast<std::size_t>(std::countr_zero(here));
  const auto inNext = static_cast<std::size_t>(std::countr_zero(next));
  const std::size_t takeNext = std::size_t{0} - static_cast<std::size_t>(here == 0);
  return base_ + word * 64 + inHere + (inNext & takeNext);
}

int FieldReader::peek() {
  if (reachedEnd()) return -1;
  return static_cast<unsigned char>(buffer_[pos_]);
}

void FieldReader::skipBlanks() {
  while (peek() == ' ') ++pos_;
}

void FieldReader::consumeSeparator() {
  skipBlanks();
  const int c = peek();
  if (c == ',') {
    ++pos_;
  } else if (c == '\r') {
    ++pos_;
    if (peek() == '\n') ++pos_;
  } else if (c == '\n' && lineFeedEnds_) {
    ++pos_;
  }
}

void FieldReader::pastEnd() {
  const std::string name = file_ ? file_->path() : std::string("text");
  throw ProgramError(ErrorCode::InputPastEndOfFile, "input past end of " + name);
}

#if defined(__x86_64__)
namespace {

// The bits of two 32-byte halves' comparisons as one word.
std::uint64_t joinMasks(int low, int high) {
  return static_cast<std::uint64_t>(static_cast<unsigned>(low)) |
         static_cast<std::uint64_t>(static_cast<unsigned>(high)) << 32;
}

// Of 32 bytes at `at`: where a field ends (comma, carriage return), and
// where something needs a closer look (a quote, a place where the word may
// begin by its first and last bytes, a control byte other than a line end,
// a line feed not behind a carriage return).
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

// Passing plain fields 64 bytes at a time, from the marks of each 64 bytes:
// where fields end (a comma, a carriage return, a line feed alone where it
// ends a line), what needs a closer look (a quote, a control byte up to 26
// that is no line end), and where the word may begin by its first and last
// bytes. Fields that end within the buffer and hold nothing that needs a
// closer look are passed; one where the word may begin is looked at in
// place where it ends, and passed when it does not hold the word at
// `offset` or `passOver` lets it go. The marks come from the widest
// registers the processor has; what is done with them is the same.
class PlainFields {
 public:
  PlainFields(const char* bytes, std::size_t from, std::string_view word, std::size_t offset,
              const std::function<bool(std::string_view)>& passOver)
      : bytes_(bytes), word_(word), offset_(offset), passOver_(passOver), from_(from) {}

  // Takes the marks of the 64 bytes at `at`; false when passing stops in
  // them. Most hold nothing to look at: their ends are counted, and nothing
  // else is done in the loop, which keeps it free of calls.
  __attribute__((always_inline)) bool take(std::size_t at, std::uint64_t ends, std::uint64_t other,
                                           std::uint64_t word) {
    if (((other | word) == 0) & !open_) {
      if (ends != 0) {
        count_ += static_cast<std::size_t>(std::popcount(ends));
        lastEnd_ = at + 63 - static_cast<std::size_t>(std::countl_zero(ends));
      }
      return true;
    }
    return takeWithCloserLook(at, ends, other, word);
  }

  std::size_t count() const { return count_; }
  // Where the field after those passed begins.
  std::size_t start() const { return lastEnd_ == noEnd ? from_ : startAfter(lastEnd_); }

 private:
  static constexpr std::size_t noEnd = ~std::size_t{0};

  bool takeWithCloserLook(std::size_t at, std::uint64_t ends, std::uint64_t other, std::uint64_t word) {
    // Nothing at or behind the first byte that needs a closer look is passed in bulk.
    std::size_t limit = other != 0 ? static_cast<std::size_t>(std::countr_zero(other)) : 64;
    std::uint64_t candidates = word & below(limit);
    if (open_) {
      const std::uint64_t endsHere = ends & below(limit);
      if (endsHere == 0) return limit == 64;  // stops at the open field, or it goes on
      const auto fieldEnd = static_cast<std::size_t>(std::countr_zero(endsHere));
      if (!passes(start(), at + fieldEnd)) return false;
      open_ = false;
      candidates &= ~below(fieldEnd + 1);
    }
    while (candidates != 0) {
      const auto k = static_cast<std::size_t>(std::countr_zero(candidates));
      const std::uint64_t endsAfter = ends & ~below(k) & below(limit);
      if (endsAfter == 0) {
        // The field goes on beyond these 64 bytes: judged where it ends,
        // unless something else comes first.
        if (limit < 64) {
          limit = k;
        } else {
          open_ = true;
        }
        break;
      }
      const std::uint64_t endsBefore = ends & below(k);
      const std::size_t first =
          endsBefore != 0 ? startAfter(at + 63 - static_cast<std::size_t>(std::countl_zero(endsBefore))) : start();
      const auto fieldEnd = static_cast<std::size_t>(std::countr_zero(endsAfter));
      if (!passes(first, at + fieldEnd)) {
        limit = k;
        break;
      }
      candidates &= ~below(fieldEnd + 1);
    }
    ends &= below(limit);
    if (ends != 0) {
      count_ += static_cast<std::size_t>(std::popcount(ends));
      lastEnd_ = at + 63 - static_cast<std::size_t>(std::countl_zero(ends));
    }
    return limit == 64;
  }

  // The bits below bit n, n from 0 to 64.
  static std::uint64_t below(std::size_t n) { return n >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1; }
  // Behind an end at `at`: a line feed behind a carriage return goes with it.
  std::size_t startAfter(std::size_t at) const {
    return at + 1 + static_cast<std::size_t>(bytes_[at] == '\r' && bytes_[at + 1] == '\n');
  }
  // Whether the field from `first` to its end at `stop` may be passed.
  bool passes(std::size_t first, std::size_t stop) const {
    while (bytes_[first] == ' ') ++first;  // a stop is never a blank
    // Trailing blanks cannot take away the word's own characters, so the
    // untrimmed field tells.
    if (stop - first < offset_ + word_.size() || !wordAt(bytes_ + first + offset_, word_)) return true;
    return passOver_ && passOver_(trimField(bytes_ + first, stop - first));
  }

  const char* bytes_;
  std::string_view word_;
  std::size_t offset_;
  const std::function<bool(std::string_view)>& passOver_;
  std::size_t count_ = 0;
  std::size_t from_;
  std::size_t lastEnd_ = noEnd;  // the last end passed; the field being passed begins behind it
  // The field from start() may hold the word and goes on into the next 64 bytes.
  bool open_ = false;
};

// The plain fields from `from` on, 32 bytes a comparison; tells how many,
// and where the field after them begins. Stops at the first field it
// cannot pass, or near the end of the buffer, where the byte behind a
// carriage return may not be read yet. Looks at the byte before each one,
// so not at the buffer's first.
__attribute__((target("avx2,popcnt,bmi"))) std::size_t plainFieldsAvx2(
    const char* bytes, std::size_t from, std::size_t end, std::string_view word, std::size_t offset,
    const std::function<bool(std::string_view)>& passOver, bool lineFeedEnds, std::size_t& fieldStart) {
  fieldStart = from;
  if (from == 0 || bytes[from] == '\n') return 0;
  const __m256i lineFeeds = _mm256_set1_epi8(lineFeedEnds ? -1 : 0);
  const __m256i wordFirst = _mm256_set1_epi8(word.front());
  const __m256i wordLast = _mm256_set1_epi8(word.back());
  const std::size_t lastOffset = word.size() - 1;
  PlainFields fields(bytes, from, word, offset, passOver);
  for (std::size_t at = from; at + 64 < end; at += 64) {
    const Marks32 low = marks32(bytes + at, lastOffset, wordFirst, wordLast, lineFeeds);
    const Marks32 high = marks32(bytes + at + 32, lastOffset, wordFirst, wordLast, lineFeeds);
    if (!fields.take(at, joinMasks(low.ends, high.ends), joinMasks(low.other, high.other),
                     joinMasks(low.word, high.word)))
      break;
  }
  fieldStart = fields.start();
  return fields.count();
}

// The same, 64 bytes a comparison, each giving its bits at once.
__attribute__((target("avx512bw,popcnt,bmi"))) std::size_t plainFieldsAvx512(
    const char* bytes, std::size_t from, std::size_t end, std::string_view word, std::size_t offset,
    const std::function<bool(std::string_view)>& passOver, bool lineFeedEnds, std::size_t& fieldStart) {
  fieldStart = from;
  if (from == 0 || bytes[from] == '\n') return 0;
  const std::uint64_t lineFeeds = lineFeedEnds ? ~std::uint64_t{0} : 0;
  const __m512i returnByte = _mm512_set1_epi8('\r');
  const __m512i feedByte = _mm512_set1_epi8('\n');
  const __m512i commaByte = _mm512_set1_epi8(',');
  const __m512i quoteByte = _mm512_set1_epi8('"');
  const __m512i controlTop = _mm512_set1_epi8(endOfFileMark);
  const __m512i wordFirst = _mm512_set1_epi8(word.front());
  const __m512i wordLast = _mm512_set1_epi8(word.back());
  const std::size_t lastOffset = word.size() - 1;
  PlainFields fields(bytes, from, word, offset, passOver);
  // Whether the byte before the 64 is a carriage return.
  std::uint64_t returnBefore = bytes[from - 1] == '\r';
  for (std::size_t at = from; at + 64 < end; at += 64) {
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
    if (!fields.take(at, ends, other, candidates)) break;
  }
  fieldStart = fields.start();
  return fields.count();
}

enum class WideSkip { None, Avx2, Avx512 };
// The bit counts each variant is built with come with the registers.
bool haveBitCounts() { return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi"); }
bool haveAvx2() { return __builtin_cpu_supports("avx2") && haveBitCounts(); }
bool haveAvx512() { return __builtin_cpu_supports("avx512bw") && haveBitCounts(); }
WideSkip wideSkip = haveAvx512() ? WideSkip::Avx512 : haveAvx2() ? WideSkip::Avx2 : WideSkip::None;

}  // namespace
#endif

namespace {

// The first byte at or after `at` that may end a field (a comma, a control
// code up to 13) or ends the file (26), looked for where a field is passed
// over in place; the sentinel guarantees one, and the slack behind it the
// loads.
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

}  // namespace

std::vector<std::string_view> FieldReader::passingWays() {
  std::vector<std::string_view> ways{"fields"};
#if defined(__x86_64__)
  if (haveAvx2()) ways.push_back("avx2");
  if (haveAvx512()) ways.push_back("avx512");
#endif
  return ways;
}

void FieldReader::passInBulkBy(std::string_view way) {
#if defined(__x86_64__)
  wideSkip = way == "avx512" ? WideSkip::Avx512 : way == "avx2" ? WideSkip::Avx2 : WideSkip::None;
#else
  (void)way;
#endif
}

std::size_t FieldReader::skipFieldsWithout(std::string_view word, std::size_t position,
                                           const std::function<bool(std::string_view)>& passOver) {
  const char* bytes = buffer_.data();
  const std::size_t offset = position - 1;
  const std::size_t reach = offset + word.size();
  std::size_t p = pos_;
  std::size_t passed = 0;
  for (;;) {
#if defined(__x86_64__)
    // Most of a long file passes in bulk; what the bulk cannot judge, one field at a time.
    if (!word.empty() && wideSkip == WideSkip::Avx512) {
      passed += plainFieldsAvx512(bytes, p, end_, word, offset, passOver, lineFeedEnds_, p);
    } else if (!word.empty() && wideSkip == WideSkip::Avx2) {
      passed += plainFieldsAvx2(bytes, p, end_, word, offset, passOver, lineFeedEnds_, p);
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
      if (!passOver || !passOver(trimField(bytes + start, stop - start))) break;
    }
    p = next;
    ++passed;
  }
  pos_ = p;
  return passed;
}

std::string FieldReader::readTextField() { return std::string(readTextFieldView()); }

std::string_view FieldReader::readTextFieldView() {
  if (pos_ == end_) fill();
  // A field that lies whole in the buffer, ends at a comma or a line end
  // and holds nothing to drop is trimmed in place.
  const char* bytes = buffer_.data();
  std::size_t p = pos_;
  while (bytes[p] == ' ') ++p;  // the sentinel stops it
  if (p < end_ && bytes[p] != '"') {
    std::size_t stop = nextStop(p);
    // Tabs and the other control codes marked with the stops go on.
    while (!endsOrDrops(bytes[stop])) stop = nextStop(stop + 1);
    const char c = bytes[stop];
    // The line feed of a line end must be in the buffer too; the byte
    // behind the last one is the sentinel, never a line feed.
    if (stop < end_ && (c == ',' || (c == '\n' && lineFeedEnds_) || (c == '\r' && (stop + 1 < end_ || ended_)))) {
      pos_ = stop + 1 + static_cast<std::size_t>((c == '\r') & (bytes[stop + 1] == '\n'));
      return trimField(bytes + p, stop - p);
    }
  }
  pos_ = p;
  return slowTextField();
}

std::string_view FieldReader::slowTextField() {
  skipBlanks();
  int c = peek();
  if (c < 0) pastEnd();
  scratch_.clear();
  if (c == '"') {
    ++pos_;
    while (pos_ < end_ || fill()) {
      const char* from = buffer_.data() + pos_;
      const void* quote = std::memchr(from, '"', end_ - pos_);
      std::size_t run = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - from) : end_ - pos_;
      if (const void* mark = std::memchr(from, endOfFileMark, run)) {
        run = static_cast<std::size_t>(static_cast<const char*>(mark) - from);
        endAt(pos_ + run);
        quote = nullptr;
      }
      keep(from, run);
      pos_ += run;
      if (quote) {
        ++pos_;
        break;
      }
    }
    consumeSeparator();
    return scratch_;
  }
  bool afterLineFeed = false;
  while (pos_ < end_ || fill()) {
    const char* bytes = buffer_.data();
    // The bytes up to the next that may end the field go in one step.
    // Finding the stop may end the stream at a byte 26, here too.
    std::size_t stop = nextStop(pos_);
    if (pos_ >= end_) continue;
    stop = std::min(stop, end_);
    if (stop > pos_) {
      keep(bytes + pos_, stop - pos_);
      pos_ = stop;
      afterLineFeed = false;
      continue;
    }
    c = static_cast<unsigned char>(bytes[pos_]);
    if (c == ',') {
      ++pos_;
      break;
    }
    if (c == '\r' && !afterLineFeed) {
      ++pos_;
      if (peek() == '\n') ++pos_;
      break;
    }
    ++pos_;
    if (c == '\n' && lineFeedEnds_) break;
    afterLineFeed = c == '\n';
    // Line feeds, a carriage return right behind one, and bytes 0 are dropped.
    if (c != '\n' && c != '\r' && c != 0) keep(bytes + pos_ - 1, 1);
  }
  return trimField(scratch_.data(), scratch_.size());
}

std::string_view FieldReader::numberFieldText() {
  skipBlanks();
  if (peek() < 0) pastEnd();
  scratch_.clear();
  bool afterLineFeed = false;
  for (;;) {
    const int c = peek();
    if (c < 0 || c == ' ' || c == ',' || (c == '\r' && !afterLineFeed) || (c == '\n' && lineFeedEnds_)) break;
    ++pos_;
    afterLineFeed = c == '\n';
    // The number's reading ignores them anyway.
    if (c != '\n' && c != '\r' && scratch_.size() < longestField) scratch_ += static_cast<char>(c);
  }
  consumeSeparator();
  return scratch_;
}

double FieldReader::readDoubleField() { return textToNumber(numberFieldText()); }

float FieldReader::readSingleField() {
  const double value = textToNumber(numberFieldText());
  if (value >= singleLimit || value <= -singleLimit) {
    throw ProgramError(ErrorCode::Overflow, "number too large for a single");
  }
  return static_cast<float>(value);
}

std::int16_t FieldReader::readIntegerField() { return roundToInteger(textToNumber(numberFieldText())); }

}  // namespace qnbw
