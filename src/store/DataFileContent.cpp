/*
 * Reads a data file into a DataFileContent and cuts bytes into lines. A file of up to
 * keptDataFileBytes is held whole and its names are parsed from that copy; a larger one is read
 * again from the start for its names and, if they are usable, once more for its lines. Both routes
 * to the lines go through DataFileLines, whose state carries over from one add to the next until
 * finish hands the lines out.
 */
#include "store/DataFileContent.h"

#include <utility>

#include "host/InputFile.h"
#include "text/FieldMarking.h"
#include "textfile/FieldReader.h"

namespace qnbw {

void DataFileLines::add(std::string_view bytes) {
  if (ended_) return;
  if (const std::size_t mark = bytes.find(endOfFileMark); mark != std::string_view::npos) {
    bytes = bytes.substr(0, mark);
    ended_ = true;
  }
  for (const char byte : bytes) {
    // A CR is held back until the next byte, which may come in a later call. Before LF it ends the
    // line; otherwise it goes into the text, so CR CR LF gives a line holding one CR.
    if (pendingReturn_) {
      pendingReturn_ = false;
      if (byte == '\n') {
        endLine();
        continue;
      }
      append('\r');
    }
    if (byte == '\r') {
      pendingReturn_ = true;
    } else {
      append(byte);
    }
  }
}

std::vector<DataFileLine> DataFileLines::finish() {
  // Half a line end is still one to the reader.
  if (pendingReturn_ || current_.length > 0) endLine();
  pendingReturn_ = false;
  return std::move(lines_);
}

void DataFileLines::append(char byte) {
  if (current_.text.size() < DataFileLine::keptText) current_.text += byte;
  // Counted even when the text is full, which is how whole() tells a cut line.
  ++current_.length;
}

void DataFileLines::endLine() {
  if (lines_.size() < DataFileLine::keptLines) lines_.push_back(std::move(current_));
  current_ = {};
}

std::vector<DataFileLine> linesOf(std::string_view bytes) {
  DataFileLines lines;
  lines.add(bytes);
  return lines.finish();
}

std::vector<DataFileLine> linesOf(const DataFileContent& content) {
  return content.bytes ? linesOf(*content.bytes) : content.lines;
}

namespace {

// The file's bytes from where it stands, when they are no more than `most`.
std::optional<std::string> bytesUpTo(InputFile& file, std::size_t most) {
  std::string bytes;
  char buffer[65536];
  while (const std::size_t got = file.read(buffer, sizeof buffer)) {
    // Exactly `most` bytes still fit. Giving up leaves the file partly read, so the caller must
    // rewind it.
    if (bytes.size() + got > most) return std::nullopt;
    bytes.append(buffer, got);
  }
  return bytes;
}

std::vector<DataFileLine> linesOfFile(InputFile& file) {
  DataFileLines lines;
  char buffer[65536];
  while (const std::size_t got = file.read(buffer, sizeof buffer)) lines.add(std::string_view(buffer, got));
  return lines.finish();
}

}  // namespace

DataFileContent readDataFileContent(std::string_view fileName, float maxRecords) {
  DataFileContent content;
  // A maximum outside the list's range throws here, before the file is opened.
  FileList list(listCapacity(maxRecords));
  InputFile file(fileName);
  content.readAs = file.identityWhenOpened();
  content.bytes = bytesUpTo(file, keptDataFileBytes);
  DataFileReading reading;
  if (content.bytes) {
    // The names are those of the bytes kept, read once.
    FieldReader reader = FieldReader::fromText(*content.bytes);
    reading = readDataFile(reader, fileName, true, maxRecords, list);
  } else {
    file.rewind();
    FieldReader reader(file);
    reading = readDataFile(reader, fileName, true, maxRecords, list);
    if (reading.problem == DataFileProblem::None) {
      file.rewind();
      content.lines = linesOfFile(file);
    }
  }
  content.problem = reading.problem;
  content.header = reading.header;
  if (content.problem == DataFileProblem::None) content.names = std::move(list.entries());
  return content;
}

}  // namespace qnbw
