// The real binary in terminals of other sizes than 80 x 25 (tmux): too small
// a terminal acts on no key, a larger one shows the screen in its middle on
// the screen's own black, and the last screen stays at column 1.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TerminalTestFixture.h"
#include "support/Builders.h"

namespace qnbw {
namespace {

using testing::dataFileText;
using testing::settingsText;

const std::string menuTitle = " Quennelbrightwhistler 2.5                           Telix Usage Log Compatible";
const std::string menuPrompt = std::string(33, ' ') + "Enter choice:";
const std::string tooSmall = "qnbw needs a terminal of at least 80 columns and 24 rows";

// A001.ZIP to A100.ZIP.
std::vector<std::string> hundredNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 100; ++i) {
    const std::string digits = std::to_string(i);
    names.push_back("A" + std::string(3 - digits.size(), '0') + digits + ".ZIP");
  }
  return names;
}

class TerminalSizeTest : public TerminalFixture {
 protected:
  void SetUp() override {
    TerminalFixture::SetUp();
    if (IsSkipped()) return;
    writeFile("SETUP.QBW", settingsText());
    writeFile("ALPHA.QBW", dataFileText("920415", "143015", hundredNames()));
    writeFile("EXTEN.QBW", dataFileText("920415", "143015", hundredNames()));
  }
  // Shrunk below 80 x 24: the message, and a key then rings the bell, which
  // shows that the program has read it, and does nothing else.
  void shrinkAndPress(const std::string& key) {
    session_->resize(79, 24);
    expectRows({{1, tooSmall}, {2, ""}});
    ASSERT_FALSE(session_->bellRang());
    session_->sendKeys({key});
    ASSERT_TRUE(TmuxSession::waitUntil([&] { return session_->bellRang(); }, patience)) << session_->screenText();
    expectRows({{1, tooSmall}, {2, ""}});
    EXPECT_EQ(session_->exitStatus(), std::nullopt);
  }
};

// Enter at the main menu would end the program.
TEST_F(TerminalSizeTest, AtTheMainMenuAKeyIsDroppedWhileTheTerminalIsTooSmall) {
  start();
  expectMainMenu();
  ASSERT_NO_FATAL_FAILURE(shrinkAndPress("Enter"));
  session_->resize(80, 25);
  expectMainMenu();
  expectCursor(21, 47);
  quit();
}

TEST_F(TerminalSizeTest, AtAPagePromptSpaceWaitsForTheScreenToBeSeen) {
  start();
  expectMainMenu();
  session_->sendText("2");
  expectRows({{11, "Input choice: (Default = 1)"}});
  session_->sendKeys({"Enter"});
  const std::string firstRow = "1  A001.ZIP" + std::string(10, ' ') + "21 A021.ZIP";
  expectRows({{3, firstRow + std::string(10, ' ') + "41 A041.ZIP" + std::string(10, ' ') + "61 A061.ZIP"}});
  ASSERT_NO_FATAL_FAILURE(shrinkAndPress("Space"));
  session_->resize(80, 24);
  expectRows({{3, firstRow + std::string(10, ' ') + "41 A041.ZIP" + std::string(10, ' ') + "61 A061.ZIP"}});
  expectCursor(24, 33);
  session_->sendKeys({"Space"});
  expectRows({{3, "81 A081.ZIP"}});
  session_->sendText("M");
  session_->resize(80, 25);
  quit();
}

// What was typed before stays, what was typed while nothing could be seen
// is not in the line.
TEST_F(TerminalSizeTest, ATypedLineSurvivesATooSmallTerminal) {
  start();
  expectMainMenu();
  session_->sendText("31");
  expectRows({{7, "Enter name of Telix usage log:"}});
  session_->sendText("my");
  expectRows({{7, "Enter name of Telix usage log: my"}});
  ASSERT_NO_FATAL_FAILURE(shrinkAndPress("x"));
  session_->resize(80, 25);
  expectRows({{7, "Enter name of Telix usage log: my"}});
  expectCursor(7, 34);
  session_->sendText("log.use");
  session_->sendKeys({"Enter"});
  expectRows({{4, "Current usage log name: MYLOG.USE"}, {14, "Enter path where MYLOG.USE may be found:"}});
  session_->sendKeys({"Enter"});
  expectRows({{21, "(C)hange or hit <Enter> to continue:"}});
  session_->sendKeys({"Enter"});
  expectRows({{16, "Input choice: (Hit <Enter> for main menu)"}});
  session_->sendKeys({"Enter"});
  session_->sendText("n");
  quit();
}

// On a larger terminal the screen sits in the middle, every cell around it
// black; each resize draws it again in the middle of the new size.
TEST_F(TerminalSizeTest, ALargerTerminalShowsTheScreenInItsMiddle) {
  start({}, {}, PaneSize{120, 40});
  // 40 rows: 7 above the 25 and 8 below; 120 columns: 20 each side.
  const auto centred = [](const std::string& text) { return text.empty() ? "" : std::string(20, ' ') + text; };
  expectRows({{1, ""}, {7, ""}, {8, centred(menuTitle)}, {12, centred(std::string(30, ' ') + "1. Update Data With")},
              {28, centred(menuPrompt)}, {29, ""}, {40, ""}});
  expectCursor(28, 67);
  // Around the screen, blanks on black where the terminal would show its
  // own colour: set once at the top, changed only for the title bar.
  const std::string black = "\x1b[37m\x1b[40m";
  const std::string bar = "\x1b[30m\x1b[46m" + menuTitle + " " + black;
  std::vector<std::string> rows = pane_->rowsWithEscapes();
  ASSERT_GE(rows.size(), 40u);
  EXPECT_EQ(rows[0], black + std::string(120, ' '));
  EXPECT_EQ(rows[7], std::string(20, ' ') + bar + std::string(20, ' '));
  for (std::size_t r = 1; r < 40; ++r) {
    if (r == 7) continue;
    EXPECT_EQ(rows[r].find('\x1b'), std::string::npos) << "row " << r + 1;
  }
  EXPECT_EQ(rows[39], std::string(120, ' '));

  // 80 x 24: back to the top-left corner, 24 rows of it.
  session_->resize(80, 24);
  expectRows({{1, menuTitle}, {21, menuPrompt}, {24, ""}});
  expectCursor(21, 47);
  // 101 x 30: 2 rows above and 3 below, 10 columns left and 11 right.
  session_->resize(101, 30);
  expectRows({{1, ""}, {2, ""}, {3, std::string(10, ' ') + menuTitle}, {23, std::string(10, ' ') + menuPrompt}});
  expectCursor(23, 57);
  rows = pane_->rowsWithEscapes();
  ASSERT_GE(rows.size(), 30u);
  EXPECT_EQ(rows[0], black + std::string(101, ' '));
  EXPECT_EQ(rows[2], std::string(10, ' ') + bar + std::string(11, ' '));
  EXPECT_EQ(rows[29], std::string(101, ' '));

  // The last screen goes to the terminal's own screen from column 1, as
  // text printed there does.
  session_->resize(120, 40);
  expectRows({{8, centred(menuTitle)}});
  session_->sendText("7");
  EXPECT_EQ(session_->waitForExit(patience), 0);
  expectRows({{1, std::string(21, ' ') + "Thanks for using Quennelbrightwhistler"},
              {4, std::string(24, ' ') + "Quennelbrightwhistler  version 2.5"},
              {14, ""}});
  pane_->expectTerminalRestored();
}

}  // namespace
}  // namespace qnbw
