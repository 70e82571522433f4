// For the file layer's tests: a directory of the test's own and what is in it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace qnbw::testing {

using Names = std::vector<std::string>;

class FileLayerTest : public TempDirTest {
 protected:
  // The names in the directory, sorted: shows leftover temporaries.
  static Names names(const std::filesystem::path& where = ".") {
    Names out;
    for (const auto& entry : std::filesystem::directory_iterator(where)) out.push_back(entry.path().filename());
    std::sort(out.begin(), out.end());
    return out;
  }
  static int errorOf(void (*action)()) { return errorNumberOf(action); }
  // The hidden temporary of a Replace of the file: ".NAME.qnbw-" and six characters.
  static bool isTemporaryOf(const std::string& name, const std::string& file) {
    const std::string stem = "." + file + ".qnbw-";
    return name.size() == stem.size() + 6 && name.starts_with(stem);
  }
};

}  // namespace qnbw::testing
