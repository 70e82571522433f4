// What the first pass of an update found in the usage log, so that a
// second pass against the same stamp reports the same without reading the
// log again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "host/FileIdentity.h"
#include "import/LogScanner.h"
#include "store/DataFile.h"

namespace qnbw {

class InputFile;

struct LogRecording {
  struct Record {
    std::uint64_t stepsBefore = 0;  // scan steps since the record before
    std::string fileItem;
  };
  static constexpr std::size_t maxRecords = 20000;  // beyond it the log is read again

  bool usable = false;
  EntryStamp stamp;
  std::vector<Record> records;
  std::uint64_t stepsAfter = 0;  // since the last record; while recording, so far
  bool withoutLineEnds = false;  // the log held bytes but no line end
  // The log must be the same file, unchanged.
  FileIdentity logIdentity;

  // Starts afresh for a scan of this log against this stamp; a log whose
  // identity cannot be had is not recorded.
  void start(const InputFile& log, const EntryStamp& fileStamp);
  // A completed download after the steps since the last; beyond
  // maxRecords the recording is given up.
  void add(std::string_view fileItem);

  // The same file as recorded, with the same content.
  bool sameLog(const InputFile& log) const;
  // True when a scan of this log against this stamp would report what was recorded.
  bool replays(const InputFile& log, const EntryStamp& fileStamp) const;
  // Reports the recorded steps and downloads as the scan reported them.
  template <LogScanEvents Events>
  void replay(Events& events) const {
    for (const Record& record : records) {
      events.scanSteps(record.stepsBefore);
      events.completedDownload(std::string_view(record.fileItem));
    }
    events.scanSteps(stepsAfter);
  }
};

// Passes a scan's reports on to `next` and records them, from the start.
template <LogScanEvents Next>
class LogRecorder {
 public:
  LogRecorder(LogRecording& recording, const InputFile& log, const EntryStamp& fileStamp, Next& next)
      : recording_(recording), next_(next) {
    recording_.start(log, fileStamp);
  }
  void scanSteps(std::uint64_t count) {
    recording_.stepsAfter += count;
    next_.scanSteps(count);
  }
  void completedDownload(std::string_view fileItem) {
    recording_.add(fileItem);
    next_.completedDownload(fileItem);
  }

 private:
  LogRecording& recording_;
  Next& next_;
};

}  // namespace qnbw
