// The usage log's items read as downloads: which completed after a data
// file's stamp, and how many items the search for them passed over. Knows
// nothing of screens or lists; the reader above decides what a download
// becomes.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The six digits of a date or a time (`at`, 1, 3, 4, 6 and 7 behind it)
// as one word, the first digit highest and the bytes between them cleared,
// so that the words order as the numbers do; 0 when one is not a digit.
// Eight bytes at once: the log's stamps are read in place, a million of
// them in a long log.
inline std::uint64_t placedDigits(const char* at) {
  constexpr std::uint64_t places = 0xFFFF00FFFF00FFFF;
  constexpr std::uint64_t highs = 0x8080008080008080;
  constexpr std::uint64_t lows = 0x7F7F7F7F7F7F7F7F;
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  word &= places;
  // High bits where a byte is 128 or more, above '9' or below '0'; the low
  // seven bits added to carry nothing into the next byte.
  const std::uint64_t low = word & lows;
  const std::uint64_t notDigit =
      (word | (low + 0x4646464646464646) | ~(low + 0x5050505050505050)) & highs;
  if (notDigit != 0) return 0;
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// A stamp as two such words, the date's with its top bit set where the
// window puts the year after 1999: ordered as isNewerThan orders them.
// A date of 0 when the short way cannot tell (a byte that is not a digit,
// or a date of all zeros, which the window leaves before every other).
struct PlacedStamp {
  std::uint64_t date = 0;
  std::uint64_t time = 0;
};
inline PlacedStamp windowed(std::uint64_t date, std::uint64_t time) {
  constexpr std::uint64_t zeros = 0x3030003030003030;
  if (date <= zeros || time == 0) return {};
  const std::uint64_t after1999 = (date >> 56) < '8';
  return {date | after1999 << 63, time};
}
inline PlacedStamp placedStamp(const char* item) { return windowed(placedDigits(item), placedDigits(item + 10)); }

// The same of a data file's stamp, so that an item is compared with it as
// two words; a date of 0 when its date or time is not whole digits (a data
// file may hold anything). Its date of all zeros is placed as it is.
inline PlacedStamp placedFileStamp(const EntryStamp& stamp) {
  const auto digits = [](float v) { return v >= 0 && v <= 999999 && v == static_cast<float>(static_cast<int>(v)); };
  if (!digits(stamp.date) || !digits(stamp.time)) return {};
  const auto placed = [](int n) {
    const char text[8] = {static_cast<char>('0' + n / 100000), static_cast<char>('0' + n / 10000 % 10), '-',
                          static_cast<char>('0' + n / 1000 % 10),   static_cast<char>('0' + n / 100 % 10),
                          '-', static_cast<char>('0' + n / 10 % 10),     static_cast<char>('0' + n % 10)};
    return placedDigits(text);
  };
  const int date = static_cast<int>(stamp.date);
  const std::uint64_t after1999 = date > 0 && date < 800000;
  return {placed(date) | after1999 << 63, placed(static_cast<int>(stamp.time))};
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
  // item. Asked of every old download, so plain digits take a short way: the
  // item holds the word behind its stamp, whose digits are compared in place
  // as two words with the file's; any other stamp by the general rule.
  const logScan::PlacedStamp filePlaced = logScan::placedFileStamp(fileStamp);
  // 1 when the item's stamp, digits in place, is at or before the file's; 0
  // when after; -1 when the short way cannot tell.
  const auto placedBefore = [&](const char* item) {
    if (filePlaced.date == 0) return -1;
    const logScan::PlacedStamp placed = logScan::placedStamp(item);
    if (placed.date == 0) return -1;
    return static_cast<int>(placed.date < filePlaced.date ||
                            (placed.date == filePlaced.date && placed.time <= filePlaced.time));
  };
  const auto openedBefore = [&](std::string_view item) {
    if (const int before = placedBefore(item.data()); before >= 0) return before == 1;
    return !isNewerThan(itemStamp(item), fileStamp);
  };
  // The same at sight, from the stamp's bytes alone, for the reader to pass
  // an old download without looking for the item's end: the short way reads
  // no byte past the stamp.
  struct OldDownloads {
    const decltype(openedBefore)& judged;
    const decltype(placedBefore)& placed;
    bool operator()(std::string_view item) const { return judged(item); }
    bool atSight(const char* item) const { return placed(item) == 1; }
  };
  const OldDownloads oldDownloads{openedBefore, placedBefore};
  enum class Step { Scan, ExpectFile, ExpectClose };
  Step step = Step::Scan;
  while (!reader.atEnd()) {
    if (step == Step::Scan) {
      // Items that cannot open a download are passed over in bulk, each
      // still a step of the spinner.
      if (const std::size_t passed = reader.skipFieldsWithout("Download", 21, oldDownloads)) {
        events.scanSteps(passed);
        continue;
      }
      events.scanSteps(1);
      std::string_view item = reader.readTextFieldView();
      // The event word is looked at before the stamp: both must hold, and
      // it is the cheaper test.
      if (item.size() < 21 || !hasAt(item, 21, "Download")) continue;
      if (!openedBefore(item)) step = Step::ExpectFile;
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
