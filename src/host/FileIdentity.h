// What tells one content of a file from another without reading it: every
// writer of the program replaces a file whole, under a new inode, so a file
// that has the same identity as before has not been written meanwhile.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

struct stat;

namespace qnbw {

struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t modified = 0;  // nanoseconds
  std::int64_t changed = 0;   // nanoseconds, of the inode
  bool operator==(const FileIdentity&) const = default;
};

// The same file with the same content: a link made to it, or taken away,
// changes the time of its inode alone.
inline bool sameFileAndContent(const FileIdentity& a, const FileIdentity& b) {
  return a.device == b.device && a.inode == b.inode && a.size == b.size && a.modified == b.modified;
}

// The identity a status taken of the file gives.
FileIdentity identityFrom(const struct ::stat& st);
// The identity of the file open on the descriptor; empty when it cannot be told.
std::optional<FileIdentity> identityOfDescriptor(int fd);
// The identity of the file a DOS-style name finds now; empty when there is none.
std::optional<FileIdentity> identityOf(std::string_view dosName);

}  // namespace qnbw
