// The data files ALPHA.QBW and EXTEN.QBW: their layout, loading one into
// the name list with its checks, and writing one back.
#pragma once

#include <compare>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace qnbw {

struct ProgramState;
class FileList;
class OutputFile;

// The moment of the last recorded download: date yymmdd, time hhmmss.
struct EntryStamp {
  float date = 0;
  float time = 0;
  // Field order makes this compare by date, then by time.
  auto operator<=>(const EntryStamp&) const = default;
};

struct DataFileHeader {
  std::string headerText;  // the text to write back: always the product's own
  EntryStamp stamp;
  float storedCount = 0;  // never trusted
};

// Where the spinner of a load turns.
enum class LoadProgress {
  FirstFile,         // row 3, under the working screen's "Working ... "
  UpdateSecondPass,  // "Working ..." at the cursor
  ManualSecondPass,  // "Reading <file>", then "Working ..." on a row of its own
};

// Fills the state's list with the file's names. Does not return when the
// file is incompatible or holds more names than the capacity; a missing
// file goes to the trap.
DataFileHeader loadDataFile(ProgramState& state, std::string_view fileName, LoadProgress progress);

// Replaces the file whole: header text, date, time, count and the names.
// afterCount runs once the count line is written.
void writeDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                   const std::function<void()>& afterCount = {});
// The same content, written but not yet put in the old file's place: that
// happens at commit(), and not at all if the file is dropped first.
std::unique_ptr<OutputFile> prepareDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                                            const std::function<void()>& afterCount = {});

// The alert for a file with more names than the capacity; never returns.
[[noreturn]] void capacityAlert(ProgramState& state, std::string_view fileName);

}  // namespace qnbw
