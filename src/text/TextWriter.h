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
  void writeNumber(float value);
  void writeNumber(double value);
  void writeNumber(std::int16_t value);
  // The next character stands in column c (from 1); a line end first when
  // the line is already past it.
  void tabTo(int column);
  void endLine();
  // writeText and endLine in one: the column is 0 behind it, whatever the
  // text; data files write thousands of lines so.
  void writeLine(std::string_view text);
  // Hands buffered bytes to the file; DiskFull when they do not fit.
  void flush();

  // Characters of code 32 or more since the last line end.
  int column() const { return column_; }
  // The bytes collected so far (in-memory writer only).
  const std::string& text() const { return buffer_; }

 private:
  void put(std::string_view bytes);

  OutputFile* file_ = nullptr;
  std::string buffer_;
  int column_ = 0;
};

}  // namespace qnbw
