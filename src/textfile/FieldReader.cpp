#include "textfile/FieldReader.h"


#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "base/Errors.h"
#include "host/InputFile.h"
#include "text/FieldMarking.h"
#include "text/NumberText.h"

namespace qnbw {

namespace {

constexpr std::size_t halfSize = FieldReader::longRead;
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

// A small file (settings, data files) gets halves its own size: most
// readers never need the room a long log does. A file that grows while it
// is read only takes more refills.
std::size_t halfFor(const InputFile& file, std::size_t atMost) {
  atMost = (std::min(atMost, halfSize) + 63) / 64 * 64;
  const std::optional<FileIdentity>& opened = file.identityWhenOpened();
  if (!opened) return atMost;
  const auto size = static_cast<std::size_t>(opened->size);
  if (size >= atMost) return atMost;
  return (size / 64 + 1) * 64;
}

}  // namespace

FieldReader::FieldReader(InputFile& file, LineEnds ends) : FieldReader(file, ends, halfSize) {}

FieldReader::FieldReader(InputFile& file, LineEnds ends, std::size_t readAtMost)
    : file_(&file), half_(halfFor(file, std::max<std::size_t>(readAtMost, 64))), base_(half_ + slack) {
  buffer_.reset(new char[2 * (half_ + slack)]);
  stops_.assign(stopWords(half_), 0);
  pos_ = end_ = base_;
  clearBehindEnd();
  lineFeedEnds_ = ends == LineEnds::CarriageReturnOrLineFeed;
}

FieldReader FieldReader::fromText(std::string_view bytes, LineEnds ends) {
  FieldReader reader;
  reader.lineFeedEnds_ = ends == LineEnds::CarriageReturnOrLineFeed;
  const std::size_t mark = bytes.find(endOfFileMark);
  if (mark != std::string_view::npos) bytes = bytes.substr(0, mark);
  reader.buffer_.reset(new char[bytes.size() + slack]());
  std::memcpy(reader.buffer_.get(), bytes.data(), bytes.size());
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

// The sentinel, then zeros through the slack: the marking's 64-byte steps
// and the wide loads read that far past the last byte, never further.
void FieldReader::clearBehindEnd() {
  std::memset(buffer_.get() + end_, 0, slack);
  buffer_[end_] = '\r';
}

bool FieldReader::fill() {
  if (ended_) return false;
  // Only called with every byte of the current half consumed.
  base_ = base_ == 0 ? half_ + slack : 0;
  char* into = buffer_.get() + base_;
  std::size_t count = file_->read(into, half_);
  if (count == 0) ended_ = true;
  pos_ = base_;
  end_ = base_ + count;
  clearBehindEnd();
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
  char* bytes = buffer_.get() + base_;
  if (markStopBits(bytes + 64 * first, upTo - first, stops_.data() + first)) {
    const std::size_t from = std::max(pos_ - base_, 64 * first);
    const std::size_t to = std::min(end_ - base_, 64 * upTo);
    if (from < to) {
      if (const void* mark = std::memchr(bytes + from, endOfFileMark, to - from)) {
        markedTo_ = upTo;
        endAt(static_cast<std::size_t>(static_cast<const char*>(mark) - buffer_.get()));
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

std::vector<std::string_view> FieldReader::passingWays() {
  std::vector<std::string_view> ways{"fields"};
#if defined(__x86_64__)
  if (fieldPassing::haveAvx2()) ways.push_back("avx2");
  if (fieldPassing::haveAvx512()) ways.push_back("avx512");
#endif
  return ways;
}

void FieldReader::passInBulkBy(std::string_view way) {
#if defined(__x86_64__)
  using fieldPassing::WideSkip;
  fieldPassing::wideSkip() = way == "avx512" ? WideSkip::Avx512 : way == "avx2" ? WideSkip::Avx2 : WideSkip::None;
#else
  (void)way;
#endif
}

std::string FieldReader::readTextField() { return std::string(readTextFieldView()); }

std::string_view FieldReader::readTextFieldView() {
  if (pos_ == end_) fill();
  // A field that lies whole in the buffer, ends at a comma or a line end
  // and holds nothing to drop is trimmed in place.
  const char* bytes = buffer_.get();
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
      return fieldPassing::trimField(bytes + p, stop - p, longestField);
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
      const char* from = buffer_.get() + pos_;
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
    const char* bytes = buffer_.get();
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
  return fieldPassing::trimField(scratch_.data(), scratch_.size(), longestField);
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
