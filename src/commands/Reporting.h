// What a command tells the shell: its exit status and its lines, and the
// lines for the problems that every command meets alike.
#pragma once

#include <string>
#include <string_view>

#include "store/DataFileContent.h"

namespace qnbw {

struct Settings;

inline constexpr int statusDone = 0;
// nothing matched, a name or a --set value refused, or --check found a problem
inline constexpr int statusNoneOrRefused = 1;
// the command line wrongly made, a file missing, damaged or not ours, or any other error
inline constexpr int statusFailed = 2;

struct CommandResult {
  int status = statusDone;
  std::string out;  // standard output: results, one a line
  std::string err;  // standard error: problems, one a line
};

// Adds the line and its line end.
void addLine(std::string& lines, std::string_view line);

// A command that ends with one line on standard error and status 2.
CommandResult failedWith(std::string_view line);

// The settings of the current directory; a missing SETUP.QBW raises the
// error that every start raises, with the line for a new user.
Settings commandSettings();

// The line that refuses a data file that cannot be used.
std::string refusalLine(std::string_view fileName, DataFileProblem problem, float maxRecords);

}  // namespace qnbw
