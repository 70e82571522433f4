// A file read straight through.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "host/FileIdentity.h"

namespace qnbw {

class InputFile {
 public:
  // FileNotFound, PathNotFound, ... when it cannot be opened for reading;
  // PathFileAccessError for anything but a regular file (a FIFO, a device,
  // a socket), which is never read.
  explicit InputFile(std::string_view dosName);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to n bytes; 0 at the end.
  std::size_t read(char* into, std::size_t n);
  // Back to the first byte, for a second pass over the same file.
  void rewind();
  const std::string& path() const { return path_; }
  int descriptor() const { return fd_; }
  // The file's identity as it was opened (empty when it could not be told):
  // taken once, for the readers that size their buffers by it and the checks
  // that tell later whether it was replaced.
  const std::optional<FileIdentity>& identityWhenOpened() const { return opened_; }

 private:
  std::string path_;
  int fd_ = -1;
  std::optional<FileIdentity> opened_;
};

}  // namespace qnbw
