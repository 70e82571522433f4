// For tests of screens: a headless console with scripted keys in a directory
// of the test's own, its rows as text and checked by number, and the way a
// step of a turn ended.
#pragma once

#include <functional>
#include <string>

#include "base/Errors.h"
#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "console/Screen.h"
#include "support/Rows.h"
#include "support/TempDir.h"

namespace qnbw::testing {

// The row's 80 characters without trailing blanks.
inline std::string trimmedRow(const Screen& screen, int row) { return trimmed(screen.rowText(row)); }

// How a step ended its turn: it returned, restarted the turn, or ended the
// program (with the status and message of the end).
struct TurnEnd {
  enum class Way { Returned, Restarted, Ended };
  Way way = Way::Returned;
  int status = 0;
  std::string message;
};

inline TurnEnd endOfTurn(const std::function<void()>& step) {
  try {
    step();
  } catch (const RestartTurn&) {
    return {TurnEnd::Way::Restarted, 0, {}};
  } catch (const EndProgram& end) {
    return {TurnEnd::Way::Ended, end.status, end.message};
  }
  return {};
}

// The console draws on `console`; `keys` are what it reads.
class HeadlessConsoleTest : public TempDirTest {
 protected:
  std::string row(int r) const { return trimmedRow(console.screen(), r); }
  const Cell& cell(int r, int c) const { return console.screen().at(r, c); }
  // The 25 rows without trailing blanks, one a line.
  std::string screenText() const {
    std::string text;
    for (int r = 1; r <= screenRows; ++r) text += row(r) + "\n";
    return text;
  }
  // A row that reads otherwise fails with its number and the whole screen.
  void expectRows(const Rows& rows) const {
    for (const auto& [r, text] : rows) EXPECT_EQ(row(r), text) << "row " << r << "\n" << screenText();
  }

  HeadlessBackend keys;
  Console console{keys};
};

}  // namespace qnbw::testing
