// For tests of whole turns: the program run on a headless console until it
// ends. Only tests of the passes and the folders above them include this;
// the lower folders' tests keep to the other headers here.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/Program.h"
#include "base/Errors.h"
#include "console/Console.h"
#include "support/Builders.h"
#include "support/HeadlessConsole.h"

namespace qnbw::testing {

struct ProgramEnd {
  int status = -1;
  std::string message;
  std::vector<std::string> recorded;  // what a quiet update prints
};

// Runs the program until it ends (keys running out end it with status 1
// and the keyboard message).
inline ProgramEnd runToEnd(Console& console, RunMode mode = interactiveRun) {
  try {
    runProgram(console, mode);
  } catch (const EndProgram& end) {
    return {end.status, end.message, end.recorded};
  }
}

class ProgramTest : public HeadlessConsoleTest {
 protected:
  // Runs the program on `console` until it ends and returns its exit status.
  int run(RunMode mode = interactiveRun) {
    const ProgramEnd end = runToEnd(console, mode);
    endMessage = end.message;
    recorded = end.recorded;
    return end.status;
  }
  // The end's first line; a note may follow it.
  bool keysRanOut() const { return endMessage.substr(0, endMessage.find('\n')) == "qnbw: keyboard input ended"; }

  // The builders, also by their short names inside the tests.
  template <typename... Texts>
  static std::string settingsText(const Texts&... texts) {
    return testing::settingsText(texts...);
  }
  static std::string dataFileText(const std::string& date, const std::string& time,
                                  const std::vector<std::string>& names) {
    return testing::dataFileText(date, time, names);
  }

  std::string endMessage;
  std::vector<std::string> recorded;
};

}  // namespace qnbw::testing
