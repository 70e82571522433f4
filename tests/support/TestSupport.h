// For tests: a temporary current directory, a headless console, files
// written byte for byte, and whole program runs until they end.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "base/Errors.h"
#include "app/Program.h"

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

inline std::string trimmedRow(const Screen& screen, int row) {
  std::string text = screen.rowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// Each test runs in a directory of its own, which is its current directory.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    char pattern[] = "/tmp/qnbw-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(dir_);
  }

  void writeFile(const std::string& name, const std::string& bytes) { writeBytes(dir_ / name, bytes); }
  std::string readFile(const std::string& name) const { return readBytes(dir_ / name); }
  bool exists(const std::string& name) const { return std::filesystem::exists(dir_ / name); }

  // Runs the program until it ends (or keys run out: status 1 with the
  // keyboard message) and returns its exit status.
  int run(const std::string& commandLine = "") {
    try {
      runProgram(console, commandLine);
    } catch (const EndProgram& end) {
      endMessage = end.message;
      return end.status;
    }
  }
  bool keysRanOut() const { return endMessage == "qnbw: keyboard input ended"; }

  std::string row(int r) const { return trimmedRow(console.screen(), r); }
  const Cell& cell(int r, int c) const { return console.screen().at(r, c); }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
  HeadlessBackend keys;
  Console console{keys};
  std::string endMessage;
};

// A settings file as written by the program: the usage log in the current
// directory unless a path is given.
inline std::string settingsText(const std::string& maxRecords = "700", const std::string& extensions = "ENABLED",
                                const std::string& backUp = "NO", const std::string& naming = "no",
                                const std::string& restrictions = "", const std::string& logPath = "") {
  return "TELIX.USE\r\n" + logPath + "\r\n " + maxRecords + " \r\n 0 \r\n" + extensions + "\r\n" + backUp +
         "\r\n" + naming + "\r\n 3 \r\n" + restrictions;
}

inline std::string dataFileText(const std::string& date, const std::string& time,
                                std::initializer_list<std::string> names) {
  std::string text = "Quennelbrightwhistler v2.5\r\n " + date + " \r\n " + time + " \r\n " +
                     std::to_string(names.size()) + " \r\n";
  for (const std::string& name : names) text += name + std::string(12 - name.size(), ' ') + "\r\n";
  return text;
}

}  // namespace qnbw::testing
