// For the file layer's tests: a directory of the test's own and what is in it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace qnbw::testing {

using Names = std::vector<std::string>;

class FileLayerTest : public TempDirTest {
 protected:
  // The current directory's names unless told another.
  static Names names(const std::filesystem::path& where = ".") { return namesIn(where); }
  static int errorOf(void (*action)()) { return errorNumberOf(action); }
  // The hidden temporary of a Replace of the file: ".NAME.qnbw-" and six characters.
  static bool isTemporaryOf(const std::string& name, const std::string& file) {
    const std::string stem = "." + file + ".qnbw-";
    return name.size() == stem.size() + 6 && name.starts_with(stem);
  }
};

}  // namespace qnbw::testing
