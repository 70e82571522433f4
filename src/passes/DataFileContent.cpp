#include "passes/DataFileContent.h"

#include <optional>
#include <utility>

#include "base/Errors.h"
#include "host/InputFile.h"
#include "textfile/FieldReader.h"

namespace qnbw {

namespace {

std::string wholeFile(std::string_view fileName) {
  InputFile file(fileName);
  std::string bytes;
  char buffer[65536];
  while (const std::size_t got = file.read(buffer, sizeof buffer)) bytes.append(buffer, got);
  return bytes;
}

// Every line of the program's text files ends in CR LF, the last one
// included: a file whose last line has none was cut short on its way to
// the disk. What follows a byte 26 is no part of the file.
bool endsInsideALine(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\x1a'));
  return bytes.empty() || bytes.back() != '\n';
}

}  // namespace

DataFileContent readDataFileContent(std::string_view fileName, float maxRecords) {
  DataFileContent content;
  FileList list(listCapacity(maxRecords));
  content.bytes = wholeFile(fileName);
  FieldReader reader = FieldReader::fromText(content.bytes);
  std::optional<DataFileHeader> header;
  try {
    header = readDataFileHeader(reader);
  } catch (const ProgramError& error) {
    if (error.code != ErrorCode::InputPastEndOfFile) throw;
    content.problem = DataFileProblem::CutShort;
    return content;
  }
  if (!header) {
    content.problem = DataFileProblem::NotOurs;
    return content;
  }
  content.header = *header;
  if (endsInsideALine(content.bytes)) {
    content.problem = DataFileProblem::CutShort;
    return content;
  }
  if (!readDataFileNames(reader, list, maxRecords)) {
    content.problem = DataFileProblem::OverCapacity;
    return content;
  }
  content.names = std::move(list.entries());
  return content;
}

}  // namespace qnbw
