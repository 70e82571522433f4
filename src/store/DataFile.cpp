/*
 * Reads and writes a text file of four header lines followed by one name per line. Either header
 * reader leaves its reader at the first name, so one of them must run before readDataFileNames on
 * the same reader. Writing puts the whole content into an OutputFile first; writeDataFile commits
 * it at once, while prepareDataFile leaves that to its caller.
 */
#include "store/DataFile.h"

#include <string>

#include "base/Errors.h"
#include "base/Names.h"
#include "store/FileList.h"
#include "textfile/FieldReader.h"
#include "host/OutputFile.h"
#include "text/TextOps.h"
#include "textfile/TextWriter.h"

namespace qnbw {

namespace {

// The header text a data file is written with.
std::string productHeaderText() { return std::string(productTag) + " v" + std::string(versionText); }

DataFileHeader readStampAndCount(FieldReader& reader) {
  DataFileHeader header;
  header.stamp.date = reader.readSingleField();
  header.stamp.time = reader.readSingleField();
  reader.readSingleField();  // the stored count
  return header;
}

}  // namespace

std::optional<DataFileHeader> readDataFileHeader(FieldReader& reader) {
  const std::string firstLine = reader.readTextField();
  // Only the first 21 characters are compared, so a version after the tag is ignored and a shorter
  // line fails.
  if (leftPart(firstLine, 21) != productTag) return std::nullopt;
  return readStampAndCount(reader);
}

DataFileHeader readDataFileFields(FieldReader& reader) {
  reader.readTextField();
  return readStampAndCount(reader);
}

bool readDataFileNames(FieldReader& reader, FileList& list, float maxRecords,
                       const std::function<void()>& beforeEach) {
  list.truncate(0);
  int count = 0;
  while (!reader.atEnd()) {
    if (beforeEach) beforeEach();
    ++count;
    // beforeEach has already run for the refused name: with three names and a maximum of 2 it runs
    // three times, but two names are kept.
    if (count > maxRecords) return false;
    list.append(FileNameEntry(reader.readTextFieldView()));
  }
  return true;
}

std::unique_ptr<OutputFile> prepareDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                                            const std::function<void()>& afterCount) {
  auto file = std::make_unique<OutputFile>(fileName, OutputFile::Mode::Replace);
  TextWriter writer(*file);
  writer.writeText(productHeaderText());
  writer.endLine();
  writer.writeNumber(stamp.date);
  writer.endLine();
  writer.writeNumber(stamp.time);
  writer.endLine();
  writer.writeNumber(static_cast<float>(list.count()));
  writer.endLine();
  if (afterCount) afterCount();
  for (const FileNameEntry& entry : list.entries()) {
    writer.writeTextField(entry.text());
    writer.endLine();
  }
  // The writer ends with this function while the file lives on, so its text must be handed over
  // before the caller's commit().
  writer.flush();
  return file;
}

void writeDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                   const std::function<void()>& afterCount) {
  prepareDataFile(fileName, stamp, list, afterCount)->commit();
}

}  // namespace qnbw
