#include "store/DataFile.h"

#include <algorithm>
#include <string>

#include "base/Errors.h"
#include "base/Names.h"
#include "host/OutputFile.h"
#include "store/FileList.h"
#include "text/TextOps.h"
#include "textfile/FieldReader.h"
#include "textfile/TextWriter.h"

namespace qnbw {

namespace {

// The header text a data file is written with.
std::string productHeaderText() { return std::string(productTag) + " v" + std::string(versionText); }

DataFileHeader readStampAndCount(FieldReader& reader) {
  DataFileHeader header;
  header.stamp.date = reader.readSingleField();
  header.stamp.time = reader.readSingleField();
  header.storedCount = reader.readSingleField();
  return header;
}

void writeLines(TextWriter& writer, const EntryStamp& stamp, const std::vector<FileNameEntry>& names,
                const std::function<void()>& afterCount) {
  writer.writeText(productHeaderText());
  writer.endLine();
  writer.writeNumber(stamp.date);
  writer.endLine();
  writer.writeNumber(stamp.time);
  writer.endLine();
  writer.writeNumber(static_cast<float>(names.size()));
  writer.endLine();
  if (afterCount) afterCount();
  static_assert(sizeof(FileNameEntry) == entryWidth, "the names lie back to back, twelve bytes each");
  writer.writeTextFieldLines(reinterpret_cast<const char*>(names.data()), names.size(), entryWidth);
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

bool readDataFileNames(FieldReader& reader, FileList& list, float maxRecords, const NameSteps& steps) {
  list.truncate(0);
  // The names' steps are handed on in batches as large as the listener
  // allows, and before anything can follow them (the end, a full list, an
  // error): a fraction of the calls of one at a time.
  std::uint64_t pending = 0, due = 1;
  const auto handOn = [&] {
    if (pending > 0 && steps) due = std::max<std::uint64_t>(1, steps(pending));
    pending = 0;
  };
  int count = 0;
  try {
    while (!reader.atEnd()) {
      // Names alone on their lines, as the program writes them, in bulk up
      // to the next hand-on and the capacity; any other line as below.
      const auto takeName = [&](std::string_view name) {
        if (pending >= due || static_cast<float>(count + 1) > maxRecords) return false;
        ++pending;
        ++count;
        list.append(FileNameEntry(name));
        return true;
      };
      if (reader.takePlainNameLines(takeName) != 0) {
        if (pending >= due) handOn();
        continue;
      }
      ++pending;
      ++count;
      if (count > maxRecords) {
        handOn();
        return false;
      }
      list.append(FileNameEntry(reader.readTextFieldView()));
      if (pending >= due) handOn();
    }
  } catch (...) {
    handOn();
    throw;
  }
  handOn();
  return true;
}

DataFileReading readDataFile(FieldReader& reader, std::string_view fileName, bool testHeader, float maxRecords,
                             FileList& list, const std::function<void()>& started, const NameSteps& steps) {
  DataFileReading reading;
  std::optional<DataFileHeader> header;
  readHeaderOf(fileName, [&] { header = testHeader ? readDataFileHeader(reader) : readDataFileFields(reader); });
  if (!header) {
    reading.problem = DataFileProblem::NotOurs;
    return reading;
  }
  reading.header = *header;
  if (started) started();
  if (!readDataFileNames(reader, list, maxRecords, steps)) reading.problem = DataFileProblem::OverCapacity;
  return reading;
}

std::string cutShortText(std::string_view fileName) {
  return std::string(fileName) + " is cut short: it ends inside its header; check that the data files are in "
                                 "their proper form";
}

void readHeaderOf(std::string_view fileName, const std::function<void()>& read) {
  try {
    read();
  } catch (const ProgramError& error) {
    if (error.code != ErrorCode::InputPastEndOfFile) throw;
    throw ProgramError(ErrorCode::InputPastEndOfFile, cutShortText(fileName));
  }
}

std::string dataFileBytes(const EntryStamp& stamp, const std::vector<FileNameEntry>& names) {
  TextWriter writer;
  writeLines(writer, stamp, names, {});
  return writer.text();
}

std::unique_ptr<OutputFile> prepareDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                                            const std::function<void()>& afterCount) {
  auto file = std::make_unique<OutputFile>(fileName, OutputFile::Mode::Replace);
  TextWriter writer(*file);
  writeLines(writer, stamp, list.entries(), afterCount);
  writer.flush();
  return file;
}

void writeDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                   const std::function<void()>& afterCount) {
  prepareDataFile(fileName, stamp, list, afterCount)->commit();
}

}  // namespace qnbw
