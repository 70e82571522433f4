// The data files ALPHA.QBW and EXTEN.QBW: their layout, read into the name
// list and written back.
#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace qnbw {

class FieldReader;
class FileList;
class OutputFile;

// The moment of the last recorded download: date yymmdd, time hhmmss.
struct EntryStamp {
  float date = 0;
  float time = 0;
  // Field order makes this compare by date, then by time.
  auto operator<=>(const EntryStamp&) const = default;
};

// What a data file's header holds that counts: its first line is only
// tested, and its stored count is never trusted.
struct DataFileHeader {
  EntryStamp stamp;
};

// Lines 1 to 4. An empty result for a file that is not one of ours (its
// first line does not begin with the product's name).
std::optional<DataFileHeader> readDataFileHeader(FieldReader& reader);
// Lines 1 to 4 without that test: the first line is read and not looked at.
DataFileHeader readDataFileFields(FieldReader& reader);

// The name lines up to the end of the file, in file order, into the list,
// which is emptied first. beforeEach runs before each name is counted.
// False, with the names read so far, once a name would go past maxRecords
// (that name is not read).
bool readDataFileNames(FieldReader& reader, FileList& list, float maxRecords,
                       const std::function<void()>& beforeEach = {});

// Replaces the file whole: header text, date, time, count and the names.
// afterCount runs once the count line is written.
void writeDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                   const std::function<void()>& afterCount = {});
// The same content, written but not yet put in the old file's place: that
// happens at commit(), and not at all if the file is dropped first.
std::unique_ptr<OutputFile> prepareDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                                            const std::function<void()>& afterCount = {});

}  // namespace qnbw
