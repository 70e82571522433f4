/*
 * Gathers one scan's reports, up to a limit, and tells by the log's identity and the file stamp
 * whether they can stand in for a second scan.
 */
#include "import/LogRecording.h"


#include "host/InputFile.h"

namespace qnbw {

bool LogRecording::sameLog(const InputFile& log) const {
  const std::optional<FileIdentity>& now = log.identityWhenOpened();
  return now && sameFileAndContent(*now, logIdentity);
}

bool LogRecording::replays(const InputFile& log, const EntryStamp& fileStamp) const {
  return usable && stamp == fileStamp && sameLog(log);
}

void LogRecording::start(const InputFile& log, const EntryStamp& fileStamp) {
  *this = LogRecording{};
  stamp = fileStamp;
  const std::optional<FileIdentity>& identity = log.identityWhenOpened();
  usable = identity.has_value();
  if (!usable) return;
  logIdentity = *identity;
}

void LogRecording::add(std::string_view fileItem) {
  if (usable) {
    if (records.size() < maxRecords) {
      records.push_back({stepsAfter, std::string(fileItem)});
    } else {
      // Giving up lasts until start runs again, but stepsAfter is still reset at each item.
      usable = false;
      records = {};
    }
  }
  stepsAfter = 0;
}

}  // namespace qnbw
