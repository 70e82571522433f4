// The folders of src/ form layers: a file includes only headers of its own
// folder and of the folders below it, so that no change can bring back a
// cycle. The order, bottom up, is the list below. Tests keep to it too,
// also through the test foundation in tests/support that they include.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Rungs, bottom up. A folder includes the folders of the rungs below its
// own and never one of its own rung: the operations stand side by side,
// and none may reach into another.
const std::vector<std::vector<std::string>> rungs = {
    {"base"},                                       // errors, control tags, fixed names
    {"text"},                                       // text and number rules
    {"host"},                                       // the file layer, the clock
    {"textfile"},                                   // the line writer and the field reader
    {"console"},                                    // the cell model, backends, keys
    {"settings", "store"},                          // formats and orderings
    {"dos"},                                        // the command interpreter's jobs
    {"turn"},                                       // one turn's state, trap, alerts, closing
    {"passes"},                                     // loading, back-ups, merge steps
    {"import", "view", "entry", "print", "config", "commands"},  // the operations
    {"app"},                                        // loop, menu, dispatch
};

int levelOf(const std::string& folder) {
  for (std::size_t rung = 0; rung < rungs.size(); ++rung) {
    if (std::find(rungs[rung].begin(), rungs[rung].end(), folder) != rungs[rung].end()) return static_cast<int>(rung);
  }
  return -1;
}

std::string rungName(int level) {
  std::string name;
  for (const std::string& folder : rungs[static_cast<std::size_t>(level)]) name += (name.empty() ? "" : "/") + folder;
  return name;
}

bool isTestFile(const std::filesystem::path& file) {
  return file.stem().string().ends_with("_test");
}

const std::filesystem::path src = QNBW_SOURCE_DIR "/src";
const std::filesystem::path support = QNBW_SOURCE_DIR "/tests/support";

// What the quoted includes of a file name, as written ("store/FileList.h").
std::vector<std::string> quotedIncludes(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::vector<std::string> targets;
  std::string line;
  while (std::getline(in, line)) {
    const std::string directive = "#include \"";
    if (!line.starts_with(directive)) continue;
    const std::size_t end = line.find('"', directive.size());
    if (end != std::string::npos) targets.push_back(line.substr(directive.size(), end - directive.size()));
  }
  return targets;
}

std::string folderOf(const std::string& target) {
  const std::size_t slash = target.find('/');
  return slash == std::string::npos ? std::string() : target.substr(0, slash);
}

// The folders of src/ named by the includes of a source file.
std::vector<std::string> includedFolders(const std::filesystem::path& file) {
  std::vector<std::string> folders;
  for (const std::string& target : quotedIncludes(file)) {
    const std::string folder = folderOf(target);
    if (!folder.empty() && std::filesystem::is_directory(src / folder)) folders.push_back(folder);
  }
  return folders;
}

// The headers of tests/support a file includes ("TempDir.h").
std::vector<std::string> includedSupport(const std::filesystem::path& file) {
  std::vector<std::string> headers;
  for (const std::string& target : quotedIncludes(file)) {
    if (folderOf(target) == "support") headers.push_back(target.substr(std::string("support/").size()));
  }
  return headers;
}

// The highest layer a support header reaches through its includes, its own
// and those of the support headers it includes; -1 when it reaches none.
int reachOf(const std::string& header, std::set<std::string>& seen) {
  if (!seen.insert(header).second) return -1;
  int reach = -1;
  for (const std::string& folder : includedFolders(support / header)) reach = std::max(reach, levelOf(folder));
  for (const std::string& inner : includedSupport(support / header)) reach = std::max(reach, reachOf(inner, seen));
  return reach;
}
int reachOf(const std::string& header) {
  std::set<std::string> seen;
  return reachOf(header, seen);
}

TEST(Layers, EveryFolderIncludesOnlyFoldersBelowIt) {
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
    for (const std::string& included : includedFolders(file)) {
      if (included == folder) continue;
      const int includedLevel = levelOf(included);
      EXPECT_GE(includedLevel, 0) << "includes " << included << ", a folder without a layer";
      EXPECT_LT(includedLevel, level) << folder << " includes " << included << ", which is not below it"
                                      << (isTestFile(file) ? " (in a test)" : "");
    }
  }
  EXPECT_GT(files, 0);
}

// A test reaches what the support headers it includes reach. Running the
// program to its end (ProgramRun.h) reaches the loop in app/: the shared
// steps and the operations are tested in whole turns, the folders below the
// passes never.
TEST(Layers, TestsReachThroughTheirSupportOnlyWhatTheirFolderMay) {
  const int runsAllowedFrom = levelOf("passes");
  int tests = 0;
  for (const auto& item : std::filesystem::recursive_directory_iterator(src)) {
    const std::filesystem::path file = item.path();
    if (!item.is_regular_file() || file.extension() != ".cpp" || !isTestFile(file)) continue;
    const std::filesystem::path relative = std::filesystem::relative(file, src);
    const std::string folder = relative.begin()->string();
    const int level = levelOf(folder);
    SCOPED_TRACE(relative.string());
    ++tests;
    for (const std::string& header : includedSupport(file)) {
      ASSERT_TRUE(std::filesystem::exists(support / header)) << "includes support/" << header << ", which is not there";
      const int reach = reachOf(header);
      if (reach <= level) continue;
      if (reach == levelOf("app") && level >= runsAllowedFrom) continue;
      ADD_FAILURE() << "a test of " << folder << " includes support/" << header << ", which reaches "
                    << rungName(reach)
                    << (reach == levelOf("app") ? ": tests below the passes do not run the program" : "");
    }
  }
  EXPECT_GT(tests, 0);
}

// The texts of the files are built without the program: the benchmark
// builds them with its own two sources and no library of ours.
TEST(Layers, TheBuildersStandAlone) {
  EXPECT_EQ(reachOf("Builders.h"), -1);
  EXPECT_EQ(includedFolders(support / "Builders.cpp"), std::vector<std::string>{});
  EXPECT_EQ(includedSupport(support / "Builders.cpp"), std::vector<std::string>{"Builders.h"});
}

}  // namespace
