#include "store/DataFileContent.h"

#include <utility>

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

}  // namespace

DataFileContent readDataFileContent(std::string_view fileName, float maxRecords) {
  DataFileContent content;
  FileList list(listCapacity(maxRecords));
  content.bytes = wholeFile(fileName);
  FieldReader reader = FieldReader::fromText(content.bytes);
  const DataFileReading reading = readDataFile(reader, fileName, true, maxRecords, list);
  content.problem = reading.problem;
  content.header = reading.header;
  if (content.problem == DataFileProblem::None) content.names = std::move(list.entries());
  return content;
}

}  // namespace qnbw
