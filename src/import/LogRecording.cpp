/*
 * Ties a scan's downloads to one log file and one stamp. start clears the old contents and notes
 * the file's identity, add files each download with the steps before it, and replays decides
 * whether the records may stand in for another scan.
 */
#include "import/LogRecording.h"

#include <sys/stat.h>

#include "host/InputFile.h"

namespace qnbw {

bool LogRecording::sameLog(const InputFile& log) const {
  struct stat now {};
  if (fstat(log.descriptor(), &now) != 0) return false;
  return now.st_dev == device && now.st_ino == inode && now.st_size == size &&
         now.st_mtim.tv_sec == modifiedSeconds && now.st_mtim.tv_nsec == modifiedNanoseconds;
}

bool LogRecording::replays(const InputFile& log, const EntryStamp& fileStamp) const {
  return usable && stamp == fileStamp && sameLog(log);
}

void LogRecording::start(const InputFile& log, const EntryStamp& fileStamp) {
  struct stat identity {};
  *this = LogRecording{};
  stamp = fileStamp;
  // When fstat fails, usable is false and add keeps no records.
  usable = fstat(log.descriptor(), &identity) == 0;
  device = identity.st_dev;
  inode = identity.st_ino;
  size = identity.st_size;
  modifiedSeconds = identity.st_mtim.tv_sec;
  modifiedNanoseconds = identity.st_mtim.tv_nsec;
}

void LogRecording::add(std::string_view fileItem) {
  if (usable) {
    if (records.size() < maxRecords) {
      // After steps 3 and 2, item A is stored with 5.
      records.push_back({stepsAfter, std::string(fileItem)});
    } else {
      usable = false;
      records = {};
    }
  }
  stepsAfter = 0;
}

}  // namespace qnbw
