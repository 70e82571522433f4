// Reading the fields of a text file: comma and line-end separated, quoted
// texts, blanks trimmed, byte 26 or the physical end ending the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "text/FieldMarking.h"
#include "textfile/PlainText.h"

namespace qnbw {

class InputFile;

class FieldReader {
 public:
  // The program's own files end their lines in CR LF, and a line feed alone
  // is dropped from a field; a log that went through a tool converting line
  // ends may end them in LF alone, which then ends a line too.
  enum class LineEnds { CarriageReturn, CarriageReturnOrLineFeed };
  // Longer than any field a reader of the program's files or of the log can
  // use (a path, a name, a log item); the characters of a field beyond it are
  // passed over, never held, whatever the file holds.
  static constexpr std::size_t longestField = 64 * 1024;
  // What a long file is read in, into each of two halves: small enough that
  // both stay in the processor's second-level cache while the system copies
  // into them and the fields are found, large enough that a refill is rare
  // (half the size took 2 to 3 ms more over a log of 490 MB); no file is
  // ever held whole.
  static constexpr std::size_t longRead = 128 * 1024;

  // Streams the file through a buffer of its own; the file must outlive the reader.
  explicit FieldReader(InputFile& file, LineEnds ends = LineEnds::CarriageReturn);
  // The same, reading at most `readAtMost` bytes at a time: for a reader
  // that needs only the first lines of a file.
  FieldReader(InputFile& file, LineEnds ends, std::size_t readAtMost);
  // Reads the bytes given (tests, typed lines).
  static FieldReader fromText(std::string_view bytes, LineEnds ends = LineEnds::CarriageReturn);

  // The next field as text. InputPastEndOfFile when the stream has ended.
  std::string readTextField();
  // The same field as a view into the reader's buffer, valid until the next
  // read of a field (atEnd keeps it): the fast path for long files.
  std::string_view readTextFieldView();
  // Number fields; text that is not a number gives 0. InputPastEndOfFile as
  // above; Overflow beyond a double's range, and for a single beyond its own.
  float readSingleField();
  double readDoubleField();
  // Overflow outside -32768 to 32767.
  std::int16_t readIntegerField();
  // Passes over whole text fields that certainly do not hold `word` at
  // `position` (from 1) of their text, and those that hold it but that
  // `passOver` (given the field's text, as a read would give it) lets go;
  // tells how many it passed. It stops before any field it cannot judge in
  // place (quoted, holding other control bytes, or reaching the end of the
  // buffer); the next read takes that one as usual. For long files searched
  // for one kind of field.
  // `passOver` is any callable taking a std::string_view; it is compiled
  // into the loops that pass the fields. It may also judge at sight:
  // `passOver.atSight(text)`, given where the text of a field holding the
  // word would begin (`position` - 1 bytes before it, all there), is true
  // only when passOver would let go a field whose text begins there, from
  // the bytes up to the word. That field then passes without its end being
  // looked for: a long log's old downloads.
  struct KeepEveryField {
    bool operator()(std::string_view) const { return false; }
  };
  template <class PassOver = KeepEveryField>
  std::size_t skipFieldsWithout(std::string_view word, std::size_t position, const PassOver& passOver = {});
  // Takes whole lines of exactly twelve bytes that a read would give as
  // they stand (plainAtOnce: the first no blank; no comma, quote or control
  // code), each ended by CR LF, as the program writes its names: each line's bytes
  // go to `take`, which returns false to leave that line unread. Stops at
  // any other line and where the buffer's bytes end, for the usual reads to
  // go on; tells how many it took.
  template <class Take>
  std::size_t takePlainNameLines(const Take& take);
  // The ways of passing fields in bulk that this processor has, one field
  // at a time ("fields") first and the widest registers last, which every
  // reader takes unless told; so that each can be held to the others.
  static std::vector<std::string_view> passingWays();
  static void passInBulkBy(std::string_view way);
  // True when no byte remains or the next byte is 26; consumes nothing.
  bool atEnd() { return (pos_ == end_ || buffer_[pos_] == endOfFileMark) && reachedEnd(); }
  // True once a carriage return or a line feed was among the bytes read in.
  bool lineEndSeen() const { return lineEndSeen_; }

 private:
  FieldReader() = default;
  std::string_view slowTextField();
  // Appends to the field being read, up to longestField characters.
  void keep(const char* bytes, std::size_t count);
  void noteLineEnds(const char* bytes, std::size_t count);
  std::string_view numberFieldText();
  // The next byte without consuming it, -1 when the stream has ended.
  int peek();
  // True when the stream has ended at pos_: refills as needed, and a byte 26
  // found there ends it.
  bool reachedEnd();
  // The stream ends at a byte 26 found at `at`.
  void endAt(std::size_t at);
  void skipBlanks();
  // Behind a quoted text or a number: blanks, then a comma or a line end.
  void consumeSeparator();
  [[noreturn]] void pastEnd();
  bool fill();  // false when the stream has ended
  void clearBehindEnd();
  // Marks the words of stop bits from `first` to `upTo` (a few more when
  // there are), and ends the stream at a byte 26 among them.
  void markWords(std::size_t first, std::size_t upTo);
  std::size_t nextStop(std::size_t at);

  InputFile* file_ = nullptr;
  // Two halves read in turn, so that a view handed out stays valid while
  // the next bytes come in (atEnd may read ahead). Each half has room
  // behind its end for a sentinel and for wide loads. Left unset where the
  // file's bytes go (a long log's two halves are 128 KiB each): only the
  // room behind the bytes read in is cleared, which is all that is looked at.
  std::unique_ptr<char[]> buffer_;
  // One bit per byte of the current half: set where a field may end. Marked
  // only as far as a read of a field needs them, from the word it needs:
  // fields passed over in bulk are never marked.
  std::vector<std::uint64_t> stops_;
  std::size_t markedTo_ = 0;  // words of the half marked, from base_
  std::size_t half_ = 0;
  std::size_t base_ = 0;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  // Nothing follows end_: the physical end or a byte 26 was reached. A byte
  // 26 is found where a read or a pass over fields comes to it.
  bool ended_ = false;
  bool lineFeedEnds_ = false;
  bool lineEndSeen_ = false;
  std::string scratch_;
};

template <class Take>
std::size_t FieldReader::takePlainNameLines(const Take& take) {
  const char* bytes = buffer_.get();
  std::size_t p = pos_, taken = 0;
  // The line feed must be in the buffer too.
  while (p + 14 <= end_ && bytes[p + 12] == '\r' && bytes[p + 13] == '\n' &&
         plainAtOnce(std::string_view(bytes + p, 12))) {
    if (!take(std::string_view(bytes + p, 12))) break;
    p += 14;
    ++taken;
  }
  pos_ = p;
  return taken;
}

}  // namespace qnbw

#include "textfile/FieldPassing.h"
