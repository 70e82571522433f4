// The folders of src/ form layers: a file includes only headers of its own
// folder and of the folders below it, so that no change can bring back a
// cycle. The order, bottom up, is the list below.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> layers = {
    "base",                                     // errors, control tags, fixed names
    "text",                                     // text and number rules, file layer
    "console",                                  // the cell model, backends, keys
    "settings", "store",                        // formats and orderings
    "shell",                                    // what the operations share
    "import", "view", "entry", "print", "config",  // the operations
    "app",                                      // loop, menu, dispatch
};

int levelOf(const std::string& folder) {
  const auto at = std::find(layers.begin(), layers.end(), folder);
  return at == layers.end() ? -1 : static_cast<int>(at - layers.begin());
}

bool isTestFile(const std::filesystem::path& file) {
  return file.stem().string().ends_with("_test");
}

// The folders of src/ named by the includes of a source file.
std::vector<std::string> includedFolders(const std::filesystem::path& file, const std::filesystem::path& src) {
  std::ifstream in(file);
  std::vector<std::string> folders;
  std::string line;
  while (std::getline(in, line)) {
    const std::string directive = "#include \"";
    if (!line.starts_with(directive)) continue;
    const std::string target = line.substr(directive.size());
    const std::size_t slash = target.find('/');
    if (slash == std::string::npos) continue;
    const std::string folder = target.substr(0, slash);
    if (std::filesystem::is_directory(src / folder)) folders.push_back(folder);
  }
  return folders;
}

TEST(Layers, EveryFolderIncludesOnlyFoldersBelowIt) {
  const std::filesystem::path src = QNBW_SOURCE_DIR "/src";
  int files = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(src)) {
    if (!item.is_regular_file()) continue;
    const std::filesystem::path file = item.path();
    const std::string extension = file.extension().string();
    if (extension != ".h" && extension != ".cpp") continue;
    const std::filesystem::path relative = std::filesystem::relative(file, src);
    if (relative.begin() == relative.end() || std::next(relative.begin()) == relative.end()) continue;
    const std::string folder = relative.begin()->string();
    SCOPED_TRACE(relative.string());
    const int level = levelOf(folder);
    ASSERT_GE(level, 0) << "a folder without a layer: add it to the list";
    ++files;
    for (const std::string& included : includedFolders(file, src)) {
      if (included == folder) continue;
      const int includedLevel = levelOf(included);
      EXPECT_GE(includedLevel, 0) << "includes " << included << ", a folder without a layer";
      EXPECT_LT(includedLevel, level) << folder << " includes " << included << ", which is not below it"
                                      << (isTestFile(file) ? " (in a test)" : "");
    }
  }
  EXPECT_GT(files, 0);
}

}  // namespace
