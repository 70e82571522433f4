// The files of a test's directory, to compare before and after a run.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "support/TempDir.h"

namespace qnbw::e2e {

// By name, with their bytes.
using Files = std::map<std::string, std::string>;

// The directory's files: regular ones with their bytes, any other kind by
// its name alone (a pipe is never read).
inline Files filesIn(const std::filesystem::path& dir) {
  Files files;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    files[name] = entry.is_regular_file() ? testing::readBytes(entry.path()) : "(not a file)";
  }
  return files;
}

}  // namespace qnbw::e2e
