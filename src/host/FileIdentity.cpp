/*
 * Turns the status of a file, taken by open descriptor or by DOS-style name, into an identity that
 * can be compared later. Both ways share one conversion, so their results can be compared with
 * each other.
 */
#include "host/FileIdentity.h"

#include <sys/stat.h>

#include "base/Errors.h"
#include "host/DosNames.h"

namespace qnbw {

FileIdentity identityFrom(const struct ::stat& st) {
  return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
          static_cast<std::int64_t>(st.st_size),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
          static_cast<std::int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

std::optional<FileIdentity> identityOfDescriptor(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return std::nullopt;
  return identityFrom(st);
}

std::optional<FileIdentity> identityOf(std::string_view dosName) {
  if (isBadDosName(dosName)) return std::nullopt;
  // hostPath throws for an unmapped drive or a missing directory; to the caller that is just no
  // file.
  try {
    struct stat st;
    if (::stat(hostPath(dosName).c_str(), &st) != 0) return std::nullopt;
    return identityFrom(st);
  } catch (const ProgramError&) {
    return std::nullopt;
  }
}

}  // namespace qnbw
