// The data files ALPHA.QBW and EXTEN.QBW: their layout, read into the name
// list and written back.
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qnbw {

class FieldReader;
class FileList;
struct FileNameEntry;
class OutputFile;

// The moment of the last recorded download: date yymmdd, time hhmmss.
struct EntryStamp {
  float date = 0;
  float time = 0;
  // Field order makes this compare by date, then by time.
  auto operator<=>(const EntryStamp&) const = default;
};

// True when moment a is after moment b. Two-digit years are read in a
// window (80-99 are 1980-1999, 00-79 are 2000-2079), so that the records go
// on past 1999; a date of 0 is before every date. Inline: the log's scan
// asks it of every old download.
inline bool isNewerThan(const EntryStamp& a, const EntryStamp& b) {
  const auto windowed = [](float date) {
    return date > 0 && date < 800000 ? static_cast<double>(date) + 1000000.0 : static_cast<double>(date);
  };
  const double aDate = windowed(a.date);
  const double bDate = windowed(b.date);
  if (aDate != bDate) return aDate > bDate;
  return a.time > b.time;
}

// The later of two moments, in that window.
inline EntryStamp laterStamp(const EntryStamp& a, const EntryStamp& b) { return isNewerThan(b, a) ? b : a; }

// What a data file's header holds that counts: its first line is only
// tested, and its stored count is never trusted.
struct DataFileHeader {
  EntryStamp stamp;
  float storedCount = 0;  // line 4: only a check compares it with the names
};

// Why a data file cannot be used. One that ends inside its header is
// damaged beyond that: its reading raises InputPastEndOfFile.
enum class DataFileProblem {
  None,
  NotOurs,       // its first line does not begin with the product's name
  OverCapacity,  // it holds more names than the maximum number of records
};

// Told how many names were counted since it was last told; gives how many
// more may be counted before it must be told again.
using NameSteps = std::function<std::uint64_t(std::uint64_t)>;

struct DataFileReading {
  DataFileProblem problem = DataFileProblem::None;
  DataFileHeader header;
};

// The one reading of a data file, which every reader goes through, so that
// what one takes all take: lines 1 to 4 (the first one tested unless
// testHeader is off), then the name lines up to the end of the file, a last
// one without its line end included, into the list, which is emptied
// first. With a problem the names are not to be used. A file that ends
// inside its header raises InputPastEndOfFile with cutShortText's words.
// started runs once the header has passed, steps as readDataFileNames says.
DataFileReading readDataFile(FieldReader& reader, std::string_view fileName, bool testHeader, float maxRecords,
                             FileList& list, const std::function<void()>& started = {}, const NameSteps& steps = {});

// What every reader says of a data file that ends inside its header.
std::string cutShortText(std::string_view fileName);
// Runs `read` over the header of the data file: should the file end inside
// it, InputPastEndOfFile is raised with cutShortText's words, whichever
// reader it is.
void readHeaderOf(std::string_view fileName, const std::function<void()>& read);

// Lines 1 to 4. An empty result for a file that is not one of ours (its
// first line does not begin with the product's name).
std::optional<DataFileHeader> readDataFileHeader(FieldReader& reader);
// Lines 1 to 4 without that test: the first line is read and not looked at.
DataFileHeader readDataFileFields(FieldReader& reader);

// The name lines up to the end of the file, in file order, into the list,
// which is emptied first. steps is told of the names counted so far, each
// counted before it is read, some at a time and all of them before the
// reading ends or fails. False, with the names read so far, once a name
// would go past maxRecords (that name is counted, not read).
bool readDataFileNames(FieldReader& reader, FileList& list, float maxRecords, const NameSteps& steps = {});

// The bytes of a data file with the stamp and the names, as it is written.
std::string dataFileBytes(const EntryStamp& stamp, const std::vector<FileNameEntry>& names);

// Replaces the file whole: header text, date, time, count and the names.
// afterCount runs once the count line is written.
void writeDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                   const std::function<void()>& afterCount = {});
// The same content, written but not yet put in the old file's place: that
// happens at commit(), and not at all if the file is dropped first.
std::unique_ptr<OutputFile> prepareDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                                            const std::function<void()>& afterCount = {});

}  // namespace qnbw
