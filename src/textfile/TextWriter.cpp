#include "textfile/TextWriter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "host/OutputFile.h"
#include "text/FieldMarking.h"
#include "text/NumberText.h"
#include "textfile/PlainText.h"

namespace qnbw {

namespace {

// Bytes gathered before they go to the file in one write.
constexpr std::size_t flushThreshold = 64 * 1024;

// True when the field reader reads the text, written as it is, back as
// itself up to its trailing blanks.
bool readsBackPlain(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  const std::string_view core = text.substr(0, end);
  if (core.empty()) return true;
  if (core.front() == ' ' || core.front() == '\t' || core.front() == '"') return false;
  return core.find_first_of(std::string_view(",\r\n\0", 4)) == std::string_view::npos;
}

std::string without(std::string_view text, char left) {
  std::string kept;
  kept.reserve(text.size());
  for (const char c : text) {
    if (c != left) kept += c;
  }
  return kept;
}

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
  flushWhenFull();
}

void TextWriter::flushWhenFull() {
  if (file_ && buffer_.size() > flushThreshold) flush();
}

void TextWriter::writeText(std::string_view text) { put(text); }

void TextWriter::writeTextField(std::string_view text) {
  if (plainAtOnce(text)) {
    buffer_ += text;
    column_ += static_cast<int>(text.size());
    flushWhenFull();
    return;
  }
  if (text.find(endOfFileMark) != std::string_view::npos) {
    writeTextField(without(text, endOfFileMark));
    return;
  }
  if (readsBackPlain(text)) {
    put(text);
    return;
  }
  const std::string unquoted = without(text, '"');
  if (readsBackPlain(unquoted)) {
    put(unquoted);
    return;
  }
  put("\"" + unquoted + "\"");
}

void TextWriter::writeTextFieldLine(std::string_view text) {
  if (!plainAtOnce(text)) {
    writeTextField(text);
    endLine();
    return;
  }
  // One growth of the buffer for the name and its line end.
  const std::size_t at = buffer_.size();
  buffer_.resize(at + text.size() + 2);
  std::memcpy(buffer_.data() + at, text.data(), text.size());
  buffer_[at + text.size()] = '\r';
  buffer_[at + text.size() + 1] = '\n';
  column_ = 0;
  flushWhenFull();
}

void TextWriter::writeTextFieldLines(const char* texts, std::size_t count, std::size_t width) {
  const std::size_t line = width + 2;
  for (std::size_t next = 0; next < count;) {
    // Up to the line that takes the buffer past the threshold, where the
    // lines one at a time would flush it.
    const std::size_t size = buffer_.size();
    const std::size_t room = size < flushThreshold ? (flushThreshold - size) / line + 1 : 1;
    const std::size_t batch = std::min(count - next, room);
    buffer_.resize(size + batch * line);
    char* out = buffer_.data() + size;
    std::size_t done = 0;
    for (; done < batch; ++done) {
      const std::string_view text(texts + (next + done) * width, width);
      if (!plainAtOnce(text)) break;
      std::memcpy(out, text.data(), width);
      out[width] = '\r';
      out[width + 1] = '\n';
      out += line;
    }
    buffer_.resize(static_cast<std::size_t>(out - buffer_.data()));
    if (done > 0) column_ = 0;
    next += done;
    flushWhenFull();
    if (done < batch) {
      writeTextFieldLine(std::string_view(texts + next * width, width));
      ++next;
    }
  }
}

void TextWriter::writeNumber(float value) { put(printedNumber(value)); }
void TextWriter::writeNumber(double value) { put(printedNumber(value)); }
void TextWriter::writeNumber(std::int16_t value) { put(printedNumber(value)); }

void TextWriter::tabTo(int column) {
  const int target = column < 1 ? 0 : column - 1;
  if (column_ > target) endLine();
  put(std::string(static_cast<std::size_t>(target - column_), ' '));
}

void TextWriter::endLine() {
  buffer_ += "\r\n";
  column_ = 0;
  flushWhenFull();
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
