/*
 * Runs loads against small data files written for the purpose and compares the names in the list,
 * the rows on a headless screen and the bytes left on disk. A test writes its file, builds a
 * program state with the fixture and then loads. Keys for an alert have to be typed before the
 * load, since the alert waits for them inside the call. Alerts do not return to the loader, so
 * those tests catch the end of the turn instead.
 */
#include "passes/Loading.h"

#include <algorithm>
#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "store/FileList.h"
#include "support/Builders.h"
#include "support/Entries.h"
#include "support/HeadlessConsole.h"
#include "support/HostCallFaults.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

using testing::dataFileText;

class DataFileTest : public testing::HeadlessConsoleTest {
 protected:
  // Builds the state anew, destroying the one before, so use only the reference from the latest
  // call. The capacity goes into both the settings, which the loader checks against, and the list,
  // which is sized by it; the two must agree.
  ProgramState& stateWith(RunMode mode = interactiveRun, float capacity = 700) {
    state_.emplace(console, mode);
    state_->settings.maxRecords = capacity;
    state_->list.emplace(static_cast<int>(capacity));
    console.workingScreen();
    return *state_;
  }
  std::vector<std::string> names() const { return testing::textsOf(state_->list->entries()); }
  std::optional<ProgramState> state_;
};

TEST_F(DataFileTest, LoadsNamesAndIgnoresTheStoredCount) {
  // The count line says 9 but five names follow, and the lines decide. The names also show the
  // trimming: blanks in front are dropped, short names are padded to 12 characters, and the 16
  // letters from A to P are cut to the first 12.
  writeFile("ALPHA.QBW",
            "Quennelbrightwhistler v2.5\r\n 940315 \r\n 142201 \r\n 9 \r\nA.ZIP\r\n  B.ZIP  \r\n"
            "ABCDEFGHIJKLMNOP\r\nC.ZIP       \r\nD.ZIP\r\n");
  ProgramState& state = stateWith();
  DataFileHeader header = loadDataFile(state, "ALPHA.QBW", LoadProgress::FirstFile);
  EXPECT_EQ(header.stamp.date, 940315.0f);
  EXPECT_EQ(header.stamp.time, 142201.0f);
  EXPECT_EQ(names(), (std::vector<std::string>{"A.ZIP       ", "B.ZIP       ", "ABCDEFGHIJKL", "C.ZIP       ",
                                                "D.ZIP       "}));
  // Writing back puts the file in its proper form: the count becomes 5, taken from the list, and
  // the names are stored padded.
  writeDataFile("ALPHA.QBW", header.stamp, state.fileList());
  EXPECT_EQ(readFile("ALPHA.QBW"),
            "Quennelbrightwhistler v2.5\r\n 940315 \r\n 142201 \r\n 5 \r\nA.ZIP       \r\nB.ZIP       \r\n"
            "ABCDEFGHIJKL\r\nC.ZIP       \r\nD.ZIP       \r\n");
  // the progress text and spinner are wiped
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(console.cursorRow(), 4);
}

TEST_F(DataFileTest, FilesOfTheOriginalLoadUnchanged) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> names;
  };
  // Departures from the usual form that must still load. Byte 26 ends the text without making a
  // name, the date and time may share a line because they are read as fields, and the 2.4 in the
  // first line is accepted. An empty line at the end is not skipped: it becomes a name of 12
  // blanks.
  const Case cases[] = {
      {"empty", dataFileText("0", "0", {}), {}},
      {"byte 26 at the end", dataFileText("920415", "93015", {"FOO.ZIP"}) + "\x1a", {"FOO.ZIP     "}},
      {"both numbers on one line", "Quennelbrightwhistler v2.4\r\n 920415  93015 \r\n 1 \r\nFOO.ZIP\r\n",
       {"FOO.ZIP     "}},
      {"no line end after the last name", "Quennelbrightwhistler v2.5\r\n 0 \r\n 0 \r\n 1 \r\nFOO.ZIP",
       {"FOO.ZIP     "}},
      {"one extra empty line", dataFileText("0", "0", {"FOO.ZIP"}) + "\r\n", {"FOO.ZIP     ", "            "}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("ALPHA.QBW", c.bytes);
    ProgramState& state = stateWith();
    loadDataFile(state, "ALPHA.QBW", LoadProgress::FirstFile);
    EXPECT_EQ(names(), c.names);
  }
}

TEST_F(DataFileTest, AnotherVersionLoadsAndIsWrittenBackAsOurs) {
  // The header test accepts any version behind the product's name; the version is not kept, so the
  // file is written back with the current one.
  writeFile("ALPHA.QBW", "Quennelbrightwhistler v1.0\r\n 0 \r\n 0 \r\n 0 \r\n");
  ProgramState& state = stateWith();
  DataFileHeader header = loadDataFile(state, "ALPHA.QBW", LoadProgress::FirstFile);
  writeDataFile("ALPHA.QBW", header.stamp, state.fileList());
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("0", "0", {}));
}

TEST_F(DataFileTest, IncompatibleFileScreen) {
  for (const RunMode mode : {interactiveRun, unattendedRun}) {
    SCOPED_TRACE(mode.unattended ? "/U" : "the menu");
    // The first line lacks the last letter of the product's name, which is enough to fail the
    // header test.
    writeFile("ALPHA.QBW", "Quennelbrightwhistle\r\n 0 \r\n 0 \r\n 0 \r\n");
    ProgramState& state = stateWith(mode);
    keys.type("\r");
    // The alert ends the turn from inside the load; endOfTurn turns that into a value, a restart
    // for the menu and an end with status 1 for the unattended run.
    const testing::TurnEnd end = testing::endOfTurn([&] { loadDataFile(state, "ALPHA.QBW", LoadProgress::FirstFile); });
    EXPECT_EQ(row(1), "The current data file is not compatible with version 2.5.");
    EXPECT_EQ(row(2), "Select Configuration Setup from the main menu to");
    EXPECT_EQ(row(3), "configure the data file.");
    EXPECT_EQ(row(4), "");
    if (!mode.unattended) {
      EXPECT_EQ(end.way, testing::TurnEnd::Way::Restarted);
      EXPECT_EQ(row(5), "Hit <Enter>");
    } else {
      EXPECT_EQ(end.way, testing::TurnEnd::Way::Ended);
      EXPECT_EQ(end.status, 1);
      EXPECT_EQ(end.message, incompatibleFileLine("ALPHA.QBW"));
      EXPECT_EQ(console.cursorRow(), 6);
      // A new backend drops key input the unattended run may have left unread.
      keys = HeadlessBackend();
    }
    EXPECT_EQ(readFile("ALPHA.QBW"), "Quennelbrightwhistle\r\n 0 \r\n 0 \r\n 0 \r\n");
  }
}

TEST_F(DataFileTest, CapacityAlertAtTheFirstNameTooMany) {
  std::string file = dataFileText("0", "0", {});
  // With 701 names a capacity of 701 is exactly full and loads; with 700 the last name is the one
  // too many.
  for (int i = 0; i < 701; ++i) file += "N" + std::to_string(i) + ".ZIP\r\n";
  writeFile("ALPHA.QBW", file);
  ProgramState& state = stateWith(interactiveRun, 701);
  state.settings.maxRecords = 701;
  loadDataFile(state, "ALPHA.QBW", LoadProgress::FirstFile);
  EXPECT_EQ(state.fileList().count(), 701);

  ProgramState& smaller = stateWith(interactiveRun, 700);
  keys.type("x");
  EXPECT_THROW(loadDataFile(smaller, "ALPHA.QBW", LoadProgress::FirstFile), RestartTurn);
  // The names up to the capacity are already in the list when the alert comes; the 701st is not
  // added.
  EXPECT_EQ(smaller.fileList().count(), 700);
  // The title has 27 characters, so 26 blanks before it and 27 after fill the 80 columns.
  EXPECT_EQ(console.screen().rowText(1), std::string(26, ' ') + "Quennelbrightwhistler Alert" + std::string(27, ' '));
  EXPECT_EQ(cell(1, 80).bg, 3);
  EXPECT_EQ(row(6), "Your current data file capacity is 700 records.");
  EXPECT_EQ(row(7), "ALPHA.QBW contains more than that maximum.");
  EXPECT_EQ(row(9), "Choose Configuration Setup from the Main Menu to increase the capacity.");
  EXPECT_EQ(row(11), "Hit any key to continue:");
  EXPECT_EQ(keys.beeps(), 1);
}

TEST_F(DataFileTest, SpinnerOfTheSecondPasses) {
  writeFile("EXTEN.QBW", dataFileText("0", "0", {"A.ZIP"}));
  ProgramState& state = stateWith();
  console.moveCursor(10, 1);
  loadDataFile(state, "EXTEN.QBW", LoadProgress::UpdateSecondPass);
  EXPECT_EQ(row(10), "");  // "Working ...|" wiped by 14 blanks
  EXPECT_EQ(console.cursorRow(), 11);

  console.clearScreen();
  // From row 5 a line end leads to row 6 for "Reading", whose own line end leads to 7. One more
  // puts "Working ..." on row 8, and after the wipe the cursor goes to 9.
  console.moveCursor(5, 1);
  loadDataFile(state, "EXTEN.QBW", LoadProgress::ManualSecondPass);
  EXPECT_EQ(row(6), "Reading EXTEN.QBW");
  EXPECT_EQ(row(7), "");
  EXPECT_EQ(row(8), "");
  EXPECT_EQ(console.cursorRow(), 9);
}

TEST_F(DataFileTest, FirstGlyphOfEveryLoadIsTheBar) {
  writeFile("ALPHA.QBW", dataFileText("0", "0", {"A.ZIP"}));
  ProgramState& state = stateWith();
  state.spinnerCounter = 200;  // left by an earlier load: every load starts afresh
  loadDataFile(state, "ALPHA.QBW", LoadProgress::FirstFile);
  // One name makes one step, so the counter goes from 0 to 1. Without the reset, which only the
  // display style omits, it would have gone on from 200.
  EXPECT_EQ(state.spinnerCounter, 1);
}

TEST_F(DataFileTest, SpinnerOfALongLoadAsOneStepPerName) {
  // The names' steps reach the screen in batches; each load leaves what a
  // step per name leaves, a load cut short by the capacity too.
  for (const int count : {1, 79, 80, 1023, 1024, 1025, 2049, 3000}) {
    for (const LoadProgress progress : {LoadProgress::FirstFile, LoadProgress::Display}) {
      SCOPED_TRACE(std::to_string(count) + (progress == LoadProgress::Display ? " display" : " first file"));
      std::string file = dataFileText("0", "0", {});
      for (int i = 0; i < count; ++i) file += "N" + std::to_string(i) + ".ZIP\r\n";
      writeFile("ALPHA.QBW", file);
      // The list is filled exactly in all cases but the last, where 3000 names meet a capacity of
      // 2500.
      const int capacity = count == 3000 ? 2500 : count;
      console.clearScreen();
      ProgramState& state = stateWith(interactiveRun, static_cast<float>(capacity));
      state.spinnerCounter = 7;
      // A second console serves as the model: it takes the steps one at a time, and the load must
      // end up like it.
      HeadlessBackend oneKeys;
      Console one{oneKeys};
      one.workingScreen();
      // The display goes on from the 7 set above; the first-file load resets its counter, so the
      // model begins at 0.
      std::int16_t oneCounter = progress == LoadProgress::Display ? 7 : 0;
      const bool display = progress == LoadProgress::Display;
      // The name that breaks the capacity still takes its step before the alert: 3000 names with
      // room for 2500 make 2501 steps.
      for (int i = 0; i < std::min(count, capacity + 1); ++i) one.spinnerStep(oneCounter, 3, display);
      if (count > capacity) {
        keys.type("x");
        EXPECT_THROW(readIntoList(state, "ALPHA.QBW", progress), RestartTurn);
        // The alert has drawn over the screen by now, so only the counter can be compared.
        EXPECT_EQ(state.spinnerCounter, oneCounter);
        continue;
      }
      // Called directly, because loadDataFile would wipe the progress text that is compared below.
      readIntoList(state, "ALPHA.QBW", progress);
      EXPECT_EQ(state.fileList().count(), count);
      EXPECT_EQ(state.spinnerCounter, oneCounter);
      EXPECT_EQ(console.screen().rowText(3), one.screen().rowText(3));
      EXPECT_EQ(console.cursorRow(), one.cursorRow());
      EXPECT_EQ(console.cursorColumn(), one.cursorColumn());
    }
  }
}

TEST_F(DataFileTest, AFullDiskLeavesTheOldFileWhole) {
  const std::string old = dataFileText("940315", "142201", {"A.ZIP", "B.ZIP"});
  writeFile("ALPHA.QBW", old);
  ProgramState& state = stateWith();
  loadDataFile(state, "ALPHA.QBW", LoadProgress::FirstFile);
  // The list now differs from the file, so a write that got through would change the bytes.
  state.fileList().append(FileNameEntry("C.ZIP"));
  testing::HostCallFaults faults;
  faults.failWritesAfter(40, ENOSPC);
  // The host's ENOSPC has to reach the caller as the program's error 61.
  EXPECT_EQ(testing::errorNumberOf([&] { writeDataFile("ALPHA.QBW", EntryStamp{950101, 0}, state.fileList()); }), 61);
  EXPECT_EQ(readFile("ALPHA.QBW"), old);
  int files = 0;
  // Counts whatever is in the test's directory, so a leftover under any name would raise the
  // number above one.
  for (auto& entry : std::filesystem::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);  // no temporary is left behind
}

}  // namespace
}  // namespace qnbw
