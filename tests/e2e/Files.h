// The files of a test's directory, to compare before and after a run, and
// the directory's lock held as another program would hold it.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "support/DirectoryHeld.h"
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

using testing::DirectoryHeld;

}  // namespace qnbw::e2e
