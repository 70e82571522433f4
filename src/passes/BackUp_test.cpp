#include "passes/BackUp.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/FileIdentity.h"
#include "host/OutputFile.h"
#include "support/Builders.h"
#include "support/HeadlessConsole.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

using testing::dataFileText;

class BackUpTest : public testing::HeadlessConsoleTest {
 protected:
  void SetUp() override {
    HeadlessConsoleTest::SetUp();
    writeFile("ALPHA.QBW", alpha);
    writeFile("EXTEN.QBW", exten);
  }
  ProgramState& stateWith(const std::string& backUp, const std::string& naming, float menuChoice = 1) {
    state_.emplace(console);
    state_->menuChoice = menuChoice;
    state_->settings.backUpOldData = backUp;
    state_->settings.backUpNaming = naming;
    return *state_;
  }

  const std::string alpha = dataFileText("940315", "142201", {"A.ZIP", "B.ZIP"});
  // The two files differ in content, so a copy taken from the wrong one fails the comparison.
  const std::string exten = dataFileText("940315", "142201", {"B.ARC", "A.ZIP"});
  std::optional<ProgramState> state_;
};

TEST_F(BackUpTest, OnlyYesTurnsItOn) {
  for (const char* setting : {"NO", "yes", ""}) {
    SCOPED_TRACE(setting);
    ProgramState& state = stateWith(setting, "yes");
    backUpDataFile(state, DataFileKind::Alpha);
    EXPECT_EQ(row(1), "");
    EXPECT_EQ(console.cursorRow(), 1);
    EXPECT_FALSE(exists("ALPHA.BAK"));
    EXPECT_FALSE(state.backUp.alphaBackedUp);
  }
}

TEST_F(BackUpTest, FixedNamesAreCopiedSilentlyOnce) {
  writeFile("ALPHA.BAK", "an older back-up");
  ProgramState& state = stateWith("YES", "no");
  backUpDataFile(state, DataFileKind::Alpha);
  backUpDataFile(state, DataFileKind::Exten);
  EXPECT_EQ(readFile("ALPHA.BAK"), alpha);
  EXPECT_EQ(readFile("EXTEN.BAK"), exten);
  EXPECT_EQ(row(1), "        1 file(s) copied");
  EXPECT_EQ(row(2), "        1 file(s) copied");
  EXPECT_TRUE(state.backUp.alphaBackedUp);
  EXPECT_TRUE(state.backUp.extenBackedUp);

  // once marked, a file is not copied again in the same operation
  writeFile("ALPHA.QBW", "changed");
  backUpDataFile(state, DataFileKind::Alpha);
  EXPECT_EQ(readFile("ALPHA.BAK"), alpha);
  EXPECT_EQ(row(3), "");
}

TEST_F(BackUpTest, TheReplyDecides) {
  struct Case {
    const char* typed;
    const char* file;  // the back-up made, or none
  };
  const Case cases[] = {
      {"n\r", nullptr},    // no back-up, whatever the case
      {"N\r", nullptr},
      {"NO\r", "NO"},      // not "N": a name
      {"\r", "ALPHA.BAK"}, // the default
      {"MY.BAK\r", "MY.BAK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    console.clearScreen();
    console.moveCursor(4, 1);
    for (const char* name : {"NO", "ALPHA.BAK", "MY.BAK"}) std::filesystem::remove(dir_ / name);
    keys.type(c.typed);
    ProgramState& state = stateWith("YES", "yes");
    backUpDataFile(state, DataFileKind::Alpha);
    const std::string reply(c.typed, std::string(c.typed).size() - 1);
    EXPECT_EQ(console.screen().rowText(5).substr(0, 38 + reply.size()),
              "Enter back-up filename for ALPHA.QBW: " + reply);
    EXPECT_EQ(row(6), "(N)o back-up (Default = ALPHA.BAK)");
    EXPECT_EQ(row(7), c.file ? "        1 file(s) copied" : "");
    EXPECT_EQ(console.cursorRow(), c.file ? 8 : 7);
    if (c.file) {
      EXPECT_EQ(readFile(c.file), alpha);
    }
    EXPECT_EQ(state.backUp.alphaBackedUp, c.file != nullptr);
    for (const char* name : {"NO", "ALPHA.BAK", "MY.BAK"}) {
      EXPECT_EQ(exists(name), c.file && std::string(c.file) == name) << name;
    }
  }
}

TEST_F(BackUpTest, ThePromptTakesTheReplyTwoColumnsBehindTheColon) {
  ProgramState& state = stateWith("YES", "yes");
  console.moveCursor(10, 1);
  keys.type("X");  // the keys run out while the reply is being typed
  EXPECT_THROW(backUpDataFile(state, DataFileKind::Exten), EndProgram);
  EXPECT_EQ(row(11), "Enter back-up filename for EXTEN.QBW: X");
  EXPECT_EQ(row(12), "(N)o back-up (Default = EXTEN.BAK)");
  EXPECT_EQ(console.cursorRow(), 11);
  EXPECT_EQ(console.cursorColumn(), 40);
}

TEST_F(BackUpTest, ABadNameIsAskedForAgainOnTheTrapsScreen) {
  struct Case {
    const char* what;
    float menuChoice;
    const char* typed;
    const char* file;
    int errorRow;  // where "ERROR: Bad file name." stands
    int beeps;     // one for every bad name
  };
  const Case cases[] = {
      {"update, then no back-up", 1, "A*B\rN\r", nullptr, 3, 1},
      {"update, then a good name", 1, "A*B\rGOOD.BAK\r", "GOOD.BAK", 3, 1},
      {"update, then the default", 1, "A*B\r\r", "ALPHA.BAK", 3, 1},
      {"update, twice bad", 1, "A*B\rC?D\rn\r", nullptr, 3, 2},
      // a manual entry keeps the screen: the text follows it after two line ends
      {"manual entry", 4, "A*B\rN\r", nullptr, 9, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.clearScreen();
    console.moveCursor(4, 1);
    for (const char* name : {"ALPHA.BAK", "GOOD.BAK"}) std::filesystem::remove(dir_ / name);
    keys = HeadlessBackend(c.typed);
    ProgramState& state = stateWith("YES", "yes", c.menuChoice);
    backUpDataFile(state, DataFileKind::Alpha);
    const int r = c.errorRow;
    EXPECT_EQ(row(r), "ERROR: Bad file name.");
    EXPECT_EQ(row(r + 1), "");
    EXPECT_EQ(row(r + 2), "");
    EXPECT_EQ(row(r + 3).substr(0, 23), "Enter back-up filename:");
    EXPECT_EQ(row(r + 4), "(N)o back-up (Default = <filename>.BAK)");
    EXPECT_EQ(row(r + 5), c.file ? "        1 file(s) copied" : "");
    if (c.menuChoice == 4) {
      EXPECT_EQ(row(5), "Enter back-up filename for ALPHA.QBW: A*B");
    }
    EXPECT_EQ(keys.beeps(), c.beeps);
    EXPECT_FALSE(keys.keysLeft());
    if (c.file) {
      EXPECT_EQ(readFile(c.file), alpha);
    }
    EXPECT_EQ(exists("ALPHA.BAK"), c.file && std::string(c.file) == "ALPHA.BAK");
  }
}

// Keys that end at either question of an unattended run: the default name,
// as the commands take it, and a line that says so. Without /U the end of
// the keys ends the run.
TEST_F(BackUpTest, NoKeyboardTakesTheDefaultNameOnlyUnattended) {
  for (const char* typed : {"", "ALPHA", "A*B\r", "A*B\rGO"}) {
    SCOPED_TRACE(typed);
    std::filesystem::remove(dir_ / "ALPHA.BAK");
    keys = HeadlessBackend(typed);
    ProgramState& asked = stateWith("YES", "yes");
    EXPECT_THROW(backUpDataFile(asked, DataFileKind::Alpha), NoKeyboard);
    EXPECT_FALSE(exists("ALPHA.BAK"));

    keys = HeadlessBackend(typed);
    state_.emplace(console, unattendedRun);
    state_->menuChoice = 1;
    state_->settings.backUpOldData = "YES";
    state_->settings.backUpNaming = "yes";
    backUpDataFile(*state_, DataFileKind::Alpha);
    EXPECT_EQ(readFile("ALPHA.BAK"), alpha);
    EXPECT_EQ(state_->unansweredNotes,
              std::vector<std::string>{"qnbw: ALPHA.QBW backed up as ALPHA.BAK: no keyboard to ask for a back-up name"});
    EXPECT_TRUE(state_->backUp.alphaBackedUp);
  }
}

TEST_F(BackUpTest, TheReplyOnTheTrapsScreenStandsAtColumn25) {
  ProgramState& state = stateWith("YES", "yes");
  keys.type("A*B\rN\r");
  backUpDataFile(state, DataFileKind::Alpha);
  EXPECT_EQ(row(6), "Enter back-up filename: N");
  EXPECT_EQ(row(7), "(N)o back-up (Default = <filename>.BAK)");
  EXPECT_EQ(console.cursorRow(), 8);
  EXPECT_EQ(keys.beeps(), 1);
  EXPECT_EQ(state.backUp.backUpName, "N");
}

TEST_F(BackUpTest, OtherErrorsGoToTheTrap) {
  ProgramState& state = stateWith("YES", "yes");
  keys.type("NOWHERE\\X.BAK\r");
  EXPECT_EQ(testing::errorNumberOf([&] { backUpDataFile(state, DataFileKind::Alpha); }), 76);
  EXPECT_FALSE(state.backUp.alphaBackedUp);
}

// A data file the turn read is kept as its back-up for the commit, with the
// copy's screen and nothing on disk before it; where the file is not the
// one read, or is the back-up's name itself, the copy is tried at once, as
// before, with its own messages.
TEST_F(BackUpTest, TheFileReadIsKeptForTheCommitWhereALinkCanKeepIt) {
  struct Case {
    const char* what;
    const char* typed;
    bool edited;           // the file changed since it was read
    const char* shown;     // the back-up's line
    const char* copiedTo;  // where the copy goes at once; none: kept for the commit
  };
  const char* copied = "        1 file(s) copied";
  const Case cases[] = {
      {"the default name", "\r", false, copied, nullptr},
      {"a name typed", "MY.BAK\r", false, copied, nullptr},
      {"the file written since", "\r", true, copied, "ALPHA.BAK"},
      {"the file itself", "alpha.qbw\r", false, "File cannot be copied onto itself", "ALPHA.QBW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console.clearScreen();
    console.moveCursor(4, 1);
    for (const char* name : {"ALPHA.BAK", "MY.BAK"}) std::filesystem::remove(dir_ / name);
    writeFile("ALPHA.QBW", alpha);
    ProgramState& state = stateWith("YES", "yes");
    state.dataFileWork["ALPHA.QBW"].readAs = identityOf("ALPHA.QBW");
    if (c.edited) writeFile("ALPHA.QBW", alpha + "more");
    keys.type(c.typed);
    backUpDataFile(state, DataFileKind::Alpha);
    EXPECT_EQ(row(7), c.shown);
    EXPECT_TRUE(state.backUp.alphaBackedUp);
    if (c.copiedTo) {
      EXPECT_TRUE(state.pendingBackUps.empty());
      EXPECT_EQ(readFile(c.copiedTo), c.edited ? alpha + "more" : alpha);
      continue;
    }
    ASSERT_EQ(state.pendingBackUps.size(), 1u);
    const std::string name = state.backUp.backUpName;
    EXPECT_FALSE(exists(name));  // not even the empty file the name's test made
    OutputFile fresh("ALPHA.QBW", OutputFile::Mode::Replace);
    fresh.write("new");
    OutputFile* const set[] = {state.pendingBackUps.front().get(), &fresh};
    commitTogether(set);
    EXPECT_EQ(readFile(name), alpha);
    EXPECT_EQ(readFile("ALPHA.QBW"), "new");
  }
}

}  // namespace
}  // namespace qnbw
