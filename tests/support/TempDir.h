// For tests: a directory of their own as the current directory, files
// written and read byte for byte, and whatever a test changes of the process
// (current directory, environment) given back.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"

extern char** environ;

namespace qnbw::testing {

// The error number the action raises, 0 when it raises none.
inline int errorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const ProgramError& error) {
    return error.number();
  }
  return 0;
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names in the directory, sorted: shows leftover temporaries.
inline std::vector<std::string> namesIn(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// Runs the action as a user whom file permissions bind and returns what it
// returned (0 to 254). Root passes every permission check, and the tests run
// as root in CI: there the action runs in a child process with the ids of
// nobody (65534), so it must report through its result, not through checks
// of its own. -1 when no such process could be made.
inline int asUserBoundByPermissions(const std::function<int()>& action) {
  if (::geteuid() != 0) return action();
  constexpr uid_t nobody = 65534;
  const pid_t child = ::fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (::setgroups(0, nullptr) != 0 || ::setresgid(nobody, nobody, nobody) != 0 ||
        ::setresuid(nobody, nobody, nobody) != 0) {
      ::_exit(255);
    }
    int result = 255;
    try {
      result = action();
    } catch (...) {
    }
    ::_exit(result & 0xff);
  }
  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
}

// Each test runs in a fresh directory (dir_, without links in its path),
// which is its current directory. Afterwards the directory is gone, whatever
// permissions the test left in it, and the current directory and every
// environment variable are as they were.
class TempDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    environment_ = environmentNow();
    std::string pattern = (std::filesystem::temp_directory_path() / "qnbw-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = std::filesystem::canonical(pattern);
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    restoreEnvironment(environment_);
    std::filesystem::current_path(previous_);
    if (!dir_.empty()) removeWhatever(dir_);
  }

  void writeFile(const std::string& name, const std::string& bytes) { writeBytes(dir_ / name, bytes); }
  std::string readFile(const std::string& name) const { return readBytes(dir_ / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  std::filesystem::path dir_;
  std::filesystem::path previous_;

 private:
  using Environment = std::map<std::string, std::string>;

  static Environment environmentNow() {
    Environment variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string text = *entry;
      const std::size_t equals = text.find('=');
      if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    return variables;
  }
  static void restoreEnvironment(const Environment& saved) {
    for (const auto& [name, value] : environmentNow()) {
      if (!saved.contains(name)) ::unsetenv(name.c_str());
    }
    const Environment now = environmentNow();
    for (const auto& [name, value] : saved) {
      const auto found = now.find(name);
      if (found == now.end() || found->second != value) ::setenv(name.c_str(), value.c_str(), 1);
    }
  }
  // Directories made read-only are opened up on the way down.
  static void removeWhatever(const std::filesystem::path& dir) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, ignored);
    for (auto it = fs::recursive_directory_iterator(dir, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
      }
    }
    fs::remove_all(dir, ignored);
  }

  Environment environment_;
};

}  // namespace qnbw::testing
