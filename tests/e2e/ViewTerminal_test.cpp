// The list display and the filename search of the real binary in a terminal
// emulator (tmux): the pages and prompts as the user sees them, the keys as
// a terminal sends them, and the settings file the search writes.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TerminalTestFixture.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;

std::string dataFile(const std::vector<std::string>& names) {
  std::string text = "Quennelbrightwhistler v2.5\r\n 920415 \r\n 143015 \r\n " + std::to_string(names.size()) + " \r\n";
  for (const std::string& name : names) text += name + std::string(12 - name.size(), ' ') + "\r\n";
  return text;
}

// A001.ZIP, A002.ZIP, ... in alphabetical order.
std::vector<std::string> numberedNames(int count, const std::string& prefix) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) {
    const std::string digits = std::to_string(i);
    names.push_back(prefix + std::string(3 - digits.size(), '0') + digits + ".ZIP");
  }
  return names;
}

std::string settings(const std::string& sortByExtension, const std::string& matchLength) {
  return "TELIX.USE\r\nC:\\TELIX\r\n 700 \r\n 0 \r\n" + sortByExtension + "\r\nNO\r\nno\r\n " + matchLength +
         " \r\n-QWK\r\n-GIF\r\n";
}

const std::string lastEntry = "Date of Last Entry: 4-15-92 at 2:30 p.m.";

// Row 24 of the display: a prompt from column 1, the last entry up to column 80.
std::string displayPromptRow(const std::string& prompt) {
  return prompt + std::string(80 - prompt.size() - lastEntry.size(), ' ') + lastEntry;
}

class ViewTerminalTest : public TerminalFixture {
 protected:
  // A row with its colour changes, every trailing blank kept.
  std::string rowWithEscapes(int r) const {
    const std::string text = session_->captureEscapesWithBlanks();
    std::size_t start = 0;
    for (int i = 1; i < r; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
  }
};

TEST_F(ViewTerminalTest, PagingThroughBothListsWithEAndM) {
  writeFile("SETUP.QBW", settings("ENABLED", "3"));
  writeFile("ALPHA.QBW", dataFile(numberedNames(100, "A")));
  writeFile("EXTEN.QBW", dataFile(numberedNames(100, "E")));
  start();
  expectMainMenu();
  session_->sendText("2");
  expectRows({{6, "View which list?"}, {11, "Input choice: (Default = 1)"}});
  session_->sendKeys({"Enter"});

  const auto title = [](const std::string& countText) {
    return " Quennelbrightwhistler 2.5" + std::string(53 - countText.size(), ' ') + countText;
  };
  const std::string gap(10, ' ');
  expectRows({{1, title("100 Records Sorted Alphabetically")},
              {2, ""},
              {3, "1  A001.ZIP" + gap + "21 A021.ZIP" + gap + "41 A041.ZIP" + gap + "61 A061.ZIP"},
              {22, "20 A020.ZIP" + gap + "40 A040.ZIP" + gap + "60 A060.ZIP" + gap + "80 A080.ZIP"},
              {23, ""},
              {24, displayPromptRow("(M)ain, (E)xt list, or <Space>: ")}});
  expectCursor(24, 33);
  // The bar is black on cyan across all 80 columns, then white on black.
  const std::string bar = rowWithEscapes(1);
  EXPECT_EQ(bar.rfind("\x1b[30m\x1b[46m", 0), 0u) << bar;
  EXPECT_EQ(bar.find('\x1b', 6), std::string::npos) << bar;

  session_->sendText(" ");
  expectRows({{1, title("100 Records Sorted Alphabetically")},
              {3, "81 A081.ZIP"},
              {22, "100 A100.ZIP"},
              {24, displayPromptRow("(E)xtension List or <Space>: ")}});
  expectCursor(24, 30);

  session_->sendText("e");
  expectRows({{1, title("100 Records Sorted by Extension")},
              {3, "1  E001.ZIP" + gap + "21 E021.ZIP" + gap + "41 E041.ZIP" + gap + "61 E061.ZIP"},
              {24, displayPromptRow("(M)ain Menu or <Space>: ")}});
  expectCursor(24, 25);
  session_->sendText(" ");
  expectRows({{3, "81 E081.ZIP"}, {24, displayPromptRow("Hit any key: ")}});
  expectCursor(24, 14);
  session_->sendText("x");
  expectMainMenu();

  // M at a page prompt of the alphabetical list.
  session_->sendText("2");
  expectRows({{6, "View which list?"}});
  session_->sendText("1");
  expectRows({{24, displayPromptRow("(M)ain, (E)xt list, or <Space>: ")}});
  session_->sendText("M");
  quit();
}

TEST_F(ViewTerminalTest, SearchWithAPagePromptAndS) {
  std::vector<std::string> names = numberedNames(100, "A");
  names.push_back("B.ZIP");
  writeFile("SETUP.QBW", settings("DISABLED", "3"));
  writeFile("ALPHA.QBW", dataFile(names));
  start();
  expectMainMenu();
  session_->sendText("5");
  const std::string prompt = "Input argument to search for, or (N)arrow/Broaden search:";
  expectRows({{1, std::string(20, ' ') + " Quennelbrightwhistler Filename Search"},
              {7, "argument's first 3 characters.  Or you may use the asterisk"},
              {10, prompt}});
  expectCursor(10, 59);

  session_->sendText("a*");
  session_->sendKeys({"Enter"});
  const std::string gap(10, ' ');
  expectRows({{1, " Quennelbrightwhistler Filename Search to match A*"},
              {2, ""},
              {3, "1  A001.ZIP" + gap + "21 A021.ZIP" + gap + "41 A041.ZIP" + gap + "61 A061.ZIP"},
              {22, "20 A020.ZIP" + gap + "40 A040.ZIP" + gap + "60 A060.ZIP" + gap + "80 A080.ZIP"},
              {24, "(S)earch Menu, (M)ain Menu, or any other key:" + std::string(15, ' ') + "100 records qualify."}});
  expectCursor(24, 47);
  // The bar is as wide as its text.
  const std::string bar = rowWithEscapes(1);
  EXPECT_EQ(bar, "\x1b[30m\x1b[46m Quennelbrightwhistler Filename Search to match A* \x1b[37m\x1b[40m" +
                     std::string(29, ' '));

  session_->sendText("S");
  expectRows({{1, std::string(20, ' ') + " Quennelbrightwhistler Filename Search"}, {10, prompt}, {24, ""}});
  expectCursor(10, 59);

  // The same list, unchanged, for the next search: the ten names from A050.
  session_->sendText("A050.ZIP");
  session_->sendKeys({"Enter"});
  expectRows({{1, " Quennelbrightwhistler Filename Search to match 1st 3 characters of A050.ZIP"},
              {3, "1  A050.ZIP"},
              {12, "10 A059.ZIP"},
              {13, ""},
              {24, "End of list.  (M)ain Menu, or any other key for another search:"}});
  expectCursor(24, 65);
  // The whole argument itself in black on white.
  EXPECT_NE(rowWithEscapes(3).find("\x1b[30m\x1b[47mA050.ZIP\x1b[37m\x1b[40m"), std::string::npos)
      << rowWithEscapes(3);
  session_->sendText("m");
  quit();
}

TEST_F(ViewTerminalTest, ANewLeadingCharacterCountLandsInTheSettingsFile) {
  writeFile("SETUP.QBW", settings("DISABLED", "3"));
  writeFile("ALPHA.QBW", dataFile(numberedNames(20, "A")));
  start();
  expectMainMenu();
  session_->sendText("5");
  expectRows({{10, "Input argument to search for, or (N)arrow/Broaden search:"}});
  session_->sendText("n");
  session_->sendKeys({"Enter"});
  const std::string question = "How many leading characters must match for a record to be displayed?";
  expectRows({{11, ""}, {12, question}});
  expectCursor(12, 70);
  session_->sendText("13");
  session_->sendKeys({"Enter"});
  expectRows({{14, "The maximum is 12 and the minimum is 1."}, {16, question}});
  EXPECT_EQ(readFile("SETUP.QBW"), settings("DISABLED", "3"));
  session_->sendText("7");
  session_->sendKeys({"Enter"});
  expectRows({{7, "argument's first 7 characters.  Or you may use the asterisk"},
              {10, "Input argument to search for, or (N)arrow/Broaden search:"}});
  // Every other line as it was, the restrictions included.
  EXPECT_EQ(readFile("SETUP.QBW"), settings("DISABLED", "7"));
  // The old content went with the save, before the screen came back.
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_)) {
    const std::string name = entry.path().filename().string();
    EXPECT_TRUE(name == "SETUP.QBW" || name == "ALPHA.QBW") << "left behind: " << name;
  }
  session_->sendKeys({"Enter"});
  quit();
}

}  // namespace
}  // namespace qnbw
