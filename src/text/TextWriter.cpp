#include "text/TextWriter.h"

#include "text/HostFiles.h"
#include "text/NumberText.h"

namespace qnbw {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr std::size_t flushThreshold = 64 * 1024;

}  // namespace

TextWriter::TextWriter(OutputFile& file) : file_(&file) {
  // Room for a buffer's worth and the item that passes the threshold.
  buffer_.reserve(flushThreshold + 1024);
}

TextWriter::~TextWriter() {
  // Callers flush before they commit; what is left here belongs to a file
  // that is being abandoned, so a failure no longer matters.
  try {
    flush();
  } catch (...) {
  }
}

void TextWriter::put(std::string_view bytes) {
  // The column counts from the last carriage return; a plain count, since
  // data files put thousands of short texts through here.
  const std::size_t lastReturn = bytes.rfind('\r');
  const std::string_view counted = lastReturn == std::string_view::npos ? bytes : bytes.substr(lastReturn + 1);
  if (lastReturn != std::string_view::npos) column_ = 0;
  int printable = 0;
  for (const char c : counted) printable += static_cast<unsigned char>(c) >= 32;
  column_ += printable;
  buffer_ += bytes;
  if (file_ && buffer_.size() > flushThreshold) flush();
}

void TextWriter::writeText(std::string_view text) { put(text); }
void TextWriter::writeNumber(float value) { put(printedNumber(value)); }
void TextWriter::writeNumber(double value) { put(printedNumber(value)); }
void TextWriter::writeNumber(std::int16_t value) { put(printedNumber(value)); }

void TextWriter::tabTo(int column) {
  const int target = column < 1 ? 0 : column - 1;
  if (column_ > target) endLine();
  put(std::string(static_cast<std::size_t>(target - column_), ' '));
}

void TextWriter::endLine() { put("\r\n"); }

void TextWriter::writeLine(std::string_view text) {
  buffer_.append(text).append("\r\n");
  column_ = 0;
  if (file_ && buffer_.size() > flushThreshold) flush();
}

void TextWriter::flush() {
  if (!file_ || buffer_.empty()) return;
  try {
    file_->write(buffer_);
  } catch (...) {
    // The bytes are lost with the failed write; they must not be written again.
    buffer_.clear();
    throw;
  }
  buffer_.clear();
}

}  // namespace qnbw
