// The usage log's items read as downloads: which completed after a data
// file's stamp, and how many items the search for them passed over. Knows
// nothing of screens or lists; the reader above decides what a download
// becomes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "store/DataFile.h"
#include "textfile/FieldReader.h"

namespace qnbw {

// The stamp of a log item: yymmdd from positions 1-2, 4-5, 7-8 and hhmmss
// from 11-12, 14-15, 17-18.
EntryStamp itemStamp(std::string_view item);

// What a scan reports, in log order: the items looked at while searching
// for a new download, each one step of the reader's spinner (items inside
// a download are not steps); and each completed download with its
// "++ File" item, valid for the call only. Checked when compiled and
// called directly: the search reports steps item by item, and a call
// through a table for each would slow the long logs.
template <class Events>
concept LogScanEvents = requires(Events& events, std::uint64_t count, std::string_view fileItem) {
  events.scanSteps(count);
  events.completedDownload(fileItem);
};

namespace logScan {

inline bool hasAt(std::string_view item, std::size_t position, std::string_view word) {
  return item.size() >= position - 1 + word.size() && item.substr(position - 1, word.size()) == word;
}

// The digits at the six places of a date or a time (`at`, 1, 3, 4, 6 and
// 7 behind it) joined as one number; -1 when one of them is not a digit.
inline int joinedDigits(const char* at) {
  const auto digit = [&](int i) { return static_cast<unsigned>(static_cast<unsigned char>(at[i])) - '0'; };
  const unsigned d[6] = {digit(0), digit(1), digit(3), digit(4), digit(6), digit(7)};
  if ((d[0] > 9) | (d[1] > 9) | (d[2] > 9) | (d[3] > 9) | (d[4] > 9) | (d[5] > 9)) return -1;
  return static_cast<int>(((((d[0] * 10 + d[1]) * 10 + d[2]) * 10 + d[3]) * 10 + d[4]) * 10 + d[5]);
}

// The stamp as one number that orders as isNewerThan does, for dates and
// times of whole digits; -1 for any other (a data file may hold anything).
inline std::int64_t windowedKey(int date, int time) {
  const std::int64_t windowed = date > 0 && date < 800000 ? date + 1000000 : date;
  return windowed * 1000000 + time;
}
inline std::int64_t stampKey(const EntryStamp& stamp) {
  const auto digits = [](float v) { return v >= 0 && v <= 999999 && v == static_cast<float>(static_cast<int>(v)); };
  if (!digits(stamp.date) || !digits(stamp.time)) return -1;
  return windowedKey(static_cast<int>(stamp.date), static_cast<int>(stamp.time));
}

}  // namespace logScan

// Reads the log's items to its end. A "Download" item newer than the stamp
// opens a download; each "++ File" item then closed by "++ Chars per
// second" completes one, and the same download may name further files. A
// further "Download" item inside one opens another without a look at its
// stamp; any other item sends the scan back to searching. A download still
// open at the end is dropped. Raises what the reader raises.
template <LogScanEvents Events>
void scanUsageLog(FieldReader& reader, const EntryStamp& fileStamp, Events& events) {
  using logScan::hasAt;
  std::string fileItem;
  // A download opened before the file's stamp is passed over like any other
  // item. Asked of every old download, so plain digits take a short way; the
  // item holds the word behind its stamp; and so does the file's stamp,
  // compared as one number.
  const std::int64_t fileKey = logScan::stampKey(fileStamp);
  const auto openedBefore = [&](std::string_view item) {
    const int date = logScan::joinedDigits(item.data());
    const int time = logScan::joinedDigits(item.data() + 10);
    if (date < 0 || time < 0) return !isNewerThan(itemStamp(item), fileStamp);
    if (fileKey >= 0) return logScan::windowedKey(date, time) <= fileKey;
    return !isNewerThan(EntryStamp{static_cast<float>(date), static_cast<float>(time)}, fileStamp);
  };
  enum class Step { Scan, ExpectFile, ExpectClose };
  Step step = Step::Scan;
  while (!reader.atEnd()) {
    if (step == Step::Scan) {
      // Items that cannot open a download are passed over in bulk, each
      // still a step of the spinner.
      if (const std::size_t passed = reader.skipFieldsWithout("Download", 21, openedBefore)) {
        events.scanSteps(passed);
        continue;
      }
      events.scanSteps(1);
      std::string_view item = reader.readTextFieldView();
      // The event word is looked at before the stamp: both must hold, and
      // it is the cheaper test.
      if (item.size() < 21 || !hasAt(item, 21, "Download")) continue;
      if (isNewerThan(itemStamp(item), fileStamp)) step = Step::ExpectFile;
      continue;
    }

    std::string_view item = reader.readTextFieldView();
    if (hasAt(item, 21, "Download")) {
      step = Step::ExpectFile;  // a further download was opened; its stamp is not compared
      continue;
    }
    if (step == Step::ExpectFile) {
      if (hasAt(item, 21, "++ File")) {
        fileItem.assign(item);
        step = Step::ExpectClose;
      } else {
        step = Step::Scan;
      }
      continue;
    }
    if (!hasAt(item, 21, "++ Chars per second")) {
      step = Step::Scan;  // the transfer did not complete
      continue;
    }
    events.completedDownload(std::string_view(fileItem));
    step = Step::ExpectFile;
  }
}

}  // namespace qnbw
