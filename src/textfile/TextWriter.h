// Writing lines to a text file: items one behind the other, CRLF line ends,
// the current column for tabTo.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qnbw {

class OutputFile;

class TextWriter {
 public:
  // Writes into the file; the caller commits or closes the file.
  explicit TextWriter(OutputFile& file);
  // Collects the bytes in memory (tests, and texts built before writing).
  TextWriter() = default;
  ~TextWriter();
  TextWriter(const TextWriter&) = delete;
  TextWriter& operator=(const TextWriter&) = delete;

  void writeText(std::string_view text);
  // A text that a file keeps as a field, so that the field reader gives it
  // back (trailing blanks aside, as a name's padding): as it is, unless the
  // plain reading would split it at a comma or line end, drop its bytes 0
  // or its leading blanks, or take it for a quoted one; then in double
  // quotes, with any double quotes of its own left out, as a quoted field
  // ends at the next. A byte 26, which would end the file, is left out.
  void writeTextField(std::string_view text);
  // The field and a line end: the lines of a data file's names.
  void writeTextFieldLine(std::string_view text);
  // The same for `count` texts of `width` bytes each, back to back from
  // `texts`: a data file's names, thousands of them, the plain ones copied
  // in runs. The bytes go to the file where one at a time would send them,
  // so that no more than one line beyond the threshold is ever gathered.
  void writeTextFieldLines(const char* texts, std::size_t count, std::size_t width);
  void writeNumber(float value);
  void writeNumber(double value);
  void writeNumber(std::int16_t value);
  // The next character stands in column c (from 1); a line end first when
  // the line is already past it.
  void tabTo(int column);
  void endLine();
  // Hands buffered bytes to the file; DiskFull when they do not fit.
  void flush();

  // Characters of code 32 or more since the last line end.
  int column() const { return column_; }
  // The bytes collected so far (in-memory writer only).
  const std::string& text() const { return buffer_; }

 private:
  void put(std::string_view bytes);
  void flushWhenFull();

  OutputFile* file_ = nullptr;
  std::string buffer_;
  int column_ = 0;
};

}  // namespace qnbw
