// The fixture of the end-to-end tests of the screens: the real binary in a
// tmux pane in the test's directory, rows and cursor waited for and then
// checked, the main menu and the way out of it.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Tmux.h"
#include "support/Rows.h"

namespace qnbw {

// Sanitizer builds on a busy machine can be slow to draw.
inline constexpr auto patience = std::chrono::seconds(10);

using testing::Rows;

// What tmux knows of the pane beyond its text: the cursor, the alternate
// screen, trailing blanks with their colours.
class PaneState {
 public:
  explicit PaneState(const TmuxSession& session) : session_(session) {}

  std::string format(const std::string& text) const { return session_.format(text); }
  // Row and column from 1.
  std::pair<int, int> cursor() const {
    const std::string xy = format("#{cursor_x},#{cursor_y}");
    const std::size_t comma = xy.find(',');
    if (comma == std::string::npos) return {0, 0};
    return {std::stoi(xy.substr(comma + 1)) + 1, std::stoi(xy.substr(0, comma)) + 1};
  }
  bool cursorAt(int row, int column) const {
    return TmuxSession::waitUntil([&] { return cursor() == std::pair{row, column}; }, patience);
  }
  // The terminal given back: the main screen again. (tmux hides the cursor
  // of a pane whose program has ended, so the cursor cannot tell.)
  void expectTerminalRestored() const { EXPECT_EQ(format("#{alternate_on}"), "0\n"); }
  // The rows with their colour changes and every trailing blank.
  std::vector<std::string> rowsWithEscapes() const {
    const std::string text = session_.captureEscapesWithBlanks();
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < text.size()) {
      std::size_t end = text.find('\n', start);
      if (end == std::string::npos) end = text.size();
      rows.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return rows;
  }

 private:
  const TmuxSession& session_;
};

class TerminalFixture : public TmuxTest {
 protected:
  void TearDown() override {
    pane_.reset();
    session_.reset();
    TmuxTest::TearDown();
  }

  // environment: extra "NAME=value" entries for the program.
  void start(const std::vector<std::string>& args = {}, const std::vector<std::string>& environment = {},
             PaneSize size = {}) {
    std::vector<std::string> argv = {QNBW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    launch(argv, environment, size);
  }
  // Starts argv (the program, or what runs it) in the test's directory.
  void launch(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
              PaneSize size = {}) {
    pane_.reset();
    session_.reset();
    session_ = std::make_unique<TmuxSession>(argv, dir_.string(), environment, size);
    pane_ = std::make_unique<PaneState>(*session_);
  }

  // Waits until the rows read as given, then checks each, so that a
  // failure names the rows that differ.
  void expectRows(const Rows& rows) const {
    const auto matches = [&] {
      const std::vector<std::string> shown = session_->capture();
      for (const auto& [r, text] : rows) {
        if (shown[r - 1] != text) return false;
      }
      return true;
    };
    if (TmuxSession::waitUntil(matches, patience)) return;
    const std::vector<std::string> shown = session_->capture();
    for (const auto& [r, text] : rows) EXPECT_EQ(shown[r - 1], text) << "row " << r;
    ADD_FAILURE() << "the screen:\n" << session_->screenText();
  }
  void expectCursor(int row, int column) const {
    EXPECT_TRUE(pane_->cursorAt(row, column))
        << "cursor at " << pane_->cursor().first << "," << pane_->cursor().second << "\n"
        << session_->screenText();
  }
  // The menu's title bar and prompt, the cursor after the prompt.
  virtual void expectMainMenu() const {
    expectRows({{1, " Quennelbrightwhistler 2.5                           Telix Usage Log Compatible"},
                {21, std::string(33, ' ') + "Enter choice:"}});
    expectCursor(21, 47);
  }
  // From the main menu: "7", status 0.
  virtual void quit() {
    expectMainMenu();
    session_->sendText("7");
    EXPECT_EQ(session_->waitForExit(patience), 0) << session_->screenText();
  }

  std::unique_ptr<TmuxSession> session_;
  std::unique_ptr<PaneState> pane_;
};

}  // namespace qnbw
