// Reading the fields of a text file: comma and line-end separated, quoted
// texts, blanks trimmed, byte 26 or the physical end ending the stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qnbw {

class InputFile;

class FieldReader {
 public:
  // Streams the file through a buffer of its own; the file must outlive the reader.
  explicit FieldReader(InputFile& file);
  // Reads the bytes given (tests, typed lines).
  static FieldReader fromText(std::string_view bytes);

  // The next field as text. InputPastEndOfFile when the stream has ended.
  std::string readTextField();
  // The same field as a view into the reader's buffer, valid until the next
  // read: the fast path for long files.
  std::string_view readTextFieldView();
  float readSingleField();
  double readDoubleField();
  // Overflow outside -32768 to 32767.
  std::int16_t readIntegerField();
  // True when no byte remains or the next byte is 26; consumes nothing.
  bool atEnd();

 private:
  FieldReader() = default;
  std::string_view numberFieldText();
  bool fill();  // false at the physical end

  InputFile* file_ = nullptr;
  std::vector<char> buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool physicalEnd_ = false;
  std::string scratch_;
};

}  // namespace qnbw
