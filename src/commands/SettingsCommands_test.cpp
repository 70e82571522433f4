/*
 * Runs the settings commands through the shell's entry point in a temporary directory and checks
 * the status, both outputs and the bytes of SETUP.QBW afterwards. The expected file is built by
 * the same SetupFile that wrote the starting one, with just the fields altered that the command
 * should alter, so an unwanted change elsewhere fails too. Four questions are asked: what each
 * setting takes and refuses, what stops a command whole, whether printed settings go back
 * unaltered, and whether a failed write spares the file.
 */
#include "commands/SettingsCommands.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commands/Commands.h"
#include "support/Builders.h"
#include "support/HostCallFaults.h"
#include "support/Rows.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using Words = std::vector<std::string>;

// The settings file of these tests: two restrictions.
struct SetupFile : testing::SetupFile {
  // Each restriction is a line of its own with its CR LF, and an empty text means none, as some
  // cases set it.
  SetupFile() { restrictions = "-QWK\r\n-GIF\r\n"; }
};

// Makes the temporary directory stand for drive C and puts HOME inside it, so that both DOS paths
// and ~ lead to places the tests control.
class SettingsCommandsTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    // Makes C:\TELIX, the path in the starting file, a directory that is found; home/telix does
    // the same for ~/telix.
    std::filesystem::create_directories(dir_ / "TELIX");
    std::filesystem::create_directories(dir_ / "home" / "telix");
    ::setenv("QNBW_DRIVE_C", dir_.c_str(), 1);
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
  }
  // Goes the way the shell goes, so an error raised inside comes back as status 2 and a line
  // instead of an exception.
  static CommandResult set(const Words& words) {
    return runShellCommand(*commandNamed("--set"), words, [] { return std::chrono::milliseconds(0); });
  }
  static CommandResult settings() { return runShellCommand(*commandNamed("--settings"), {}, {}); }
  std::string home() const { return (dir_ / "home").string(); }
};

// Each setting with each of its limits and refusals, from the same file.
TEST_F(SettingsCommandsTest, EachSettingWithTheScreensChecks) {
  struct Case {
    Words words;
    int status;
    std::string out;  // the lines of the settings set
    std::string err;  // the lines about them
    // Makes the expected file from the starting one; null where the file must stay as it is, be it
    // after a refusal or for a value already there.
    std::function<void(SetupFile&)> change;
  };
  // The common end of the notes about a log directory that is not found; those rows still have
  // status 0 and a changed file.
  const std::string found = "; log-path is set to it all the same\n";
  // Limits come in pairs, one inside and one outside: capacity 100 and 99, 5461 and 5462,
  // match-length 1 and 0, 12 and 13. A capacity out of range is replaced with status 0, 99 by 700
  // and 5462 by 5461, whereas a match length out of range is refused with status 1.
  const Case cases[] = {
      {{"log-name=my.log"}, 0, "log-name=MY.LOG\n", "", [](SetupFile& f) { f.name = "MY.LOG"; }},
      {{"log-name=TWELVECHAR.X"}, 0, "log-name=TWELVECHAR.X\n", "", [](SetupFile& f) { f.name = "TWELVECHAR.X"; }},
      {{"log-name=THIRTEEN.CHRS"}, 1, "",
       "qnbw: log-name=THIRTEEN.CHRS: not a valid filename: at most 12 characters\n", nullptr},
      {{"log-name=h\xc3\xa9.use"}, 0, "log-name=H\xc3\xa9.USE\n", "",  // é, byte 130 of code page 437
       [](SetupFile& f) { f.name = "H\x82.USE"; }},
      {{"log-name=TAB\t.USE"}, 1, "", "qnbw: log-name=TAB\\x09.USE: a file name holds no such character\n", nullptr},
      {{"log-name="}, 0, "log-name=TELIX.USE\n", "", nullptr},  // the screen's default, as it is
      {{"log-path=c:\\telix\\"}, 0, "log-path=C:\\TELIX\n", "", nullptr},
      {{"log-path=c:\\telix\\dl"}, 0, "log-path=C:\\TELIX\\DL\n", "qnbw: the directory C:\\TELIX\\DL cannot be found" + found,
       [](SetupFile& f) { f.path = "C:\\TELIX\\DL"; }},
      {{"log-path=Q:\\TELIX"}, 0, "log-path=Q:\\TELIX\n", "qnbw: the directory Q:\\TELIX cannot be found" + found,
       [](SetupFile& f) { f.path = "Q:\\TELIX"; }},
      {{"log-path=~/telix/"}, 0, "log-path=" + home() + "/telix\n", "",
       [this](SetupFile& f) { f.path = home() + "/telix"; }},
      {{"log-path=~/Logs"}, 0, "log-path=" + home() + "/Logs\n", "qnbw: the directory " + home() + "/Logs cannot be found" + found,
       [this](SetupFile& f) { f.path = home() + "/Logs"; }},
      {{"log-path=" + dir_.string() + "/Telix"}, 0, "log-path=" + dir_.string() + "/Telix\n", "",
       [this](SetupFile& f) { f.path = dir_.string() + "/Telix"; }},  // found whatever its case, kept as typed
      {{"log-path="}, 0, "log-path=\n", "", [](SetupFile& f) { f.path = ""; }},
      {{"capacity=1000"}, 0, "capacity=1000\n", "", [](SetupFile& f) { f.maxRecords = "1000"; }},
      {{"capacity=750.9"}, 0, "capacity=750\n", "", [](SetupFile& f) { f.maxRecords = "750"; }},
      {{"capacity=100"}, 0, "capacity=100\n", "", [](SetupFile& f) { f.maxRecords = "100"; }},
      {{"capacity=5461"}, 0, "capacity=5461\n", "", [](SetupFile& f) { f.maxRecords = "5461"; }},
      {{"capacity=99"}, 0, "capacity=700\n", "qnbw: capacity=99 is too low; the capacity is set at 700\n", nullptr},
      {{"capacity=0"}, 0, "capacity=700\n", "qnbw: capacity=0 is too low; the capacity is set at 700\n", nullptr},
      {{"capacity=-5"}, 0, "capacity=700\n", "qnbw: capacity=-5 is too low; the capacity is set at 700\n", nullptr},
      {{"capacity=5462"}, 0, "capacity=5461\n",
       "qnbw: capacity=5462 is too high; the capacity is set at 5461, the most a data file holds\n",
       [](SetupFile& f) { f.maxRecords = "5461"; }},
      {{"capacity=1e300"}, 0, "capacity=5461\n",
       "qnbw: capacity=1e300 is too high; the capacity is set at 5461, the most a data file holds\n",
       [](SetupFile& f) { f.maxRecords = "5461"; }},
      {{"capacity=12x"}, 1, "", "qnbw: capacity=12x: not a number; the capacity is 100 to 5461 names\n", nullptr},
      {{"capacity="}, 1, "", "qnbw: capacity=: not a number; the capacity is 100 to 5461 names\n", nullptr},
      {{"capacity=1e999"}, 1, "", "qnbw: capacity=1e999: not a number; the capacity is 100 to 5461 names\n", nullptr},
      {{"sort-by-extension=disabled"}, 0, "sort-by-extension=disabled\n", "",
       [](SetupFile& f) { f.sort = "DISABLED"; }},
      {{"sort-by-extension=ENABLED"}, 0, "sort-by-extension=enabled\n", "", nullptr},
      {{"sort-by-extension=off"}, 1, "", "qnbw: sort-by-extension=off: takes enabled or disabled\n", nullptr},
      {{"back-up=no"}, 0, "back-up=no\n", "", [](SetupFile& f) { f.backUp = "NO"; }},
      {{"back-up=Yes"}, 0, "back-up=yes\n", "", nullptr},
      {{"back-up=1"}, 1, "", "qnbw: back-up=1: takes yes or no\n", nullptr},
      {{"back-up-name=ask"}, 0, "back-up-name=ask\n", "", [](SetupFile& f) { f.naming = "yes"; }},
      {{"back-up-name=fixed"}, 0, "back-up-name=fixed\n", "", nullptr},
      {{"back-up-name=no"}, 1, "",
       "qnbw: back-up-name=no: takes fixed (ALPHA.BAK and EXTEN.BAK) or ask (at each update)\n", nullptr},
      {{"format=12-column"}, 0, "format=12-column\n", "", [](SetupFile& f) { f.format = "1"; }},
      {{"format=STANDARD"}, 0, "format=standard\n", "", nullptr},
      {{"format=1"}, 1, "", "qnbw: format=1: takes standard or 12-column\n", nullptr},
      {{"match-length=12"}, 0, "match-length=12\n", "", [](SetupFile& f) { f.matchLength = "12"; }},
      {{"match-length=1"}, 0, "match-length=1\n", "", [](SetupFile& f) { f.matchLength = "1"; }},
      {{"match-length=2.7"}, 0, "match-length=2\n", "", [](SetupFile& f) { f.matchLength = "2"; }},
      {{"match-length=0"}, 1, "", "qnbw: match-length=0: the maximum is 12 and the minimum is 1\n", nullptr},
      {{"match-length=13"}, 1, "", "qnbw: match-length=13: the maximum is 12 and the minimum is 1\n", nullptr},
      {{"restrictions=+zip,+ARC"}, 0, "restrictions=+ZIP,+ARC\n", "",
       [](SetupFile& f) { f.restrictions = "+ZIP\r\n+ARC\r\n"; }},
      {{"restrictions=-QWK, -GIF"}, 0, "restrictions=-QWK,-GIF\n", "", nullptr},
      {{"restrictions="}, 0, "restrictions=\n", "", [](SetupFile& f) { f.restrictions = ""; }},
      {{"restrictions=-A,-B,-C,-D,-E,-F,-G,-H,-I,-J"}, 0, "restrictions=-A,-B,-C,-D,-E,-F,-G,-H,-I,-J\n", "",
       [](SetupFile& f) { f.restrictions = "-A\r\n-B\r\n-C\r\n-D\r\n-E\r\n-F\r\n-G\r\n-H\r\n-I\r\n-J\r\n"; }},
      {{"restrictions=-A,-B,-C,-D,-E,-F,-G,-H,-I,-J,-K"}, 1, "",
       "qnbw: restrictions=-A,-B,-C,-D,-E,-F,-G,-H,-I,-J,-K: at most 10 restrictions\n", nullptr},
      {{"restrictions=QWK"}, 1, "",
       "qnbw: restrictions=QWK: QWK must begin with either a plus sign or a minus sign\n", nullptr},
      {{"restrictions=+ZIPX"}, 1, "",
       "qnbw: restrictions=+ZIPX: +ZIPX is illegal: a sign and 1 to 3 characters, none of them . \\ * or a blank\n",
       nullptr},
      {{"restrictions=+"}, 1, "",
       "qnbw: restrictions=+: + is illegal: a sign and 1 to 3 characters, none of them . \\ * or a blank\n", nullptr},
      {{"restrictions=+Z*P"}, 1, "",
       "qnbw: restrictions=+Z*P: +Z*P is illegal: a sign and 1 to 3 characters, none of them . \\ * or a blank\n",
       nullptr},
      {{"restrictions=+ZIP,-QWK"}, 1, "",
       "qnbw: restrictions=+ZIP,-QWK: all of one sign: + records only the extensions listed, - never records them\n",
       nullptr},
      {{"restrictions=-A,,-B"}, 1, "",
       "qnbw: restrictions=-A,,-B: an empty one must begin with either a plus sign or a minus sign\n", nullptr},
      {{"restrictions=-A,"}, 1, "", "qnbw: restrictions=-A,: an empty one after the last comma\n", nullptr},
      // Several at once: the refused one alone is left out.
      {{"capacity=900", "format=wide", "log-name=x.use"}, 1, "capacity=900\nlog-name=X.USE\n",
       "qnbw: format=wide: takes standard or 12-column\n",
       [](SetupFile& f) {
         f.maxRecords = "900";
         f.name = "X.USE";
       }},
  };
  for (const Case& c : cases) {
    // Names the words in the failure message, since the checks below are the same lines for each
    // row.
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const SetupFile before;
    writeFile("SETUP.QBW", before.text());
    const CommandResult r = set(c.words);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    SetupFile after;
    if (c.change) c.change(after);
    EXPECT_EQ(readFile("SETUP.QBW"), after.text());
  }
}

// Three reasons to stop with status 2 and no output: a word badly made, no file, and a file cut
// short.
TEST_F(SettingsCommandsTest, ACommandWronglyMadeOrAFileThatCannotBeReadChangesNothing) {
  const std::string hint = "; qnbw --help lists the settings\n";
  struct Case {
    Words words;
    std::string err;
  };
  // In the rows with two words the first is good by itself; that nothing is set shows the words
  // are all examined before one is applied.
  const Case cases[] = {
      {{"capacity"}, "qnbw: --set takes NAME=VALUE, as in qnbw --set capacity=1000, not capacity" + hint},
      {{"format=standard", "colour=red"}, "qnbw: no setting is called colour" + hint},
      {{"=700"}, "qnbw: no setting is called \"\"" + hint},
      {{"Capacity=700"}, "qnbw: no setting is called Capacity" + hint},
      {{"capacity=800", "capacity=900"}, "qnbw: capacity is given twice" + hint},
  };
  // Written once for the whole loop, since each row must leave it as it is.
  writeFile("SETUP.QBW", SetupFile().text());
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const CommandResult r = set(c.words);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(readFile("SETUP.QBW"), SetupFile().text());
  }

  std::filesystem::remove(dir_ / "SETUP.QBW");
  // Both commands run while the list is built, before the first check; set goes first, so a file
  // it made would show in the second.
  for (const CommandResult& r : {set({"capacity=900"}), settings()}) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qnbw: error 53: no SETUP.QBW in " + dir_.string() + "; qnbw-init creates a new set of files\n");
  }
  EXPECT_FALSE(exists("SETUP.QBW"));

  // Ends after its third line, so the settings that follow are lacking.
  const std::string cut = "TELIX.USE\r\nC:\\TELIX\r\n 700 \r\n";
  writeFile("SETUP.QBW", cut);
  for (const CommandResult& r : {set({"capacity=900"}), settings()}) {
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // Only the error's number is held to; the words after it may change.
    EXPECT_TRUE(r.err.starts_with("qnbw: error 62: ")) << r.err;
  }
  EXPECT_EQ(readFile("SETUP.QBW"), cut);
}

// What --settings prints, --set takes back and leaves every byte as it
// was: the program's own files, and those a hand or DOS left stranger.
TEST_F(SettingsCommandsTest, SettingsIntoSetIsTheSameFile) {
  SetupFile plain;
  // Holds what --set would refuse or alter if it were checked: a name over 12 characters, a
  // capacity it would cut to 750, a match length under 1. The file stays the same because a value
  // equal to the printed one never reaches those checks.
  SetupFile odd;
  odd.name = "A-NAME-TOO-LONG.USE";
  odd.path = "";
  odd.maxRecords = "750.5";
  odd.format = "5";
  odd.sort = "maybe";
  odd.backUp = "yes";
  odd.naming = "NO";
  odd.matchLength = "0";
  // The second holds a byte beyond ASCII, which must survive the way out to the shell's text and
  // back.
  odd.restrictions = "+ZIP\r\n+A\x90\r\n";
  // Takes the other choice of each two-way setting, with a path that is not a DOS one and no
  // restrictions.
  SetupFile twelve;
  twelve.format = "1";
  twelve.sort = "DISABLED";
  twelve.backUp = "NO";
  twelve.naming = "yes";
  twelve.path = "/home/Me/Telix";
  twelve.restrictions = "";
  for (const SetupFile& file : {plain, odd, twelve}) {
    SCOPED_TRACE(file.text());
    writeFile("SETUP.QBW", file.text());
    const CommandResult printed = settings();
    ASSERT_EQ(printed.status, 0);
    EXPECT_EQ(printed.err, "");
    const Words lines = testing::rowsOf(printed.out);
    // One for each row of settingRules; a setting added there changes this number.
    ASSERT_EQ(lines.size(), 9u);
    const CommandResult back = set(lines);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.err, "");
    // Values left alone are still printed, so the two outputs agree line for line.
    EXPECT_EQ(back.out, printed.out);
    EXPECT_EQ(readFile("SETUP.QBW"), file.text());
  }
  writeFile("SETUP.QBW", plain.text());
  // The text is spelled out, because the round trip alone would also pass if printing and taking
  // shared the same mistake.
  EXPECT_EQ(settings().out,
            "log-name=TELIX.USE\nlog-path=C:\\TELIX\ncapacity=700\nsort-by-extension=enabled\nback-up=yes\n"
            "back-up-name=fixed\nformat=standard\nmatch-length=3\nrestrictions=-QWK,-GIF\n");
}

// The save replaces SETUP.QBW whole or not at all, whichever call fails.
TEST_F(SettingsCommandsTest, AFailedWriteLeavesTheFileAsItWas) {
  // Each step of the save fails in turn, on a file written afresh.
  for (const char* op : {"write", "flush", "close", "rename"}) {
    SCOPED_TRACE(op);
    writeFile("SETUP.QBW", SetupFile().text());
    // Declared outside the block, since the result is checked after the faults are gone.
    CommandResult r;
    {
      // Lives only in this block, so that reading the file back below does not meet the faults.
      testing::HostCallFaults faults;
      faults.fail(op, "SETUP.QBW", EIO);
      r = set({"capacity=900"});
    }
    EXPECT_EQ(r.status, 2);
    // The line capacity=900 had been prepared, but must not appear when the save fails.
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(r.err.starts_with("qnbw: error ")) << r.err;
    EXPECT_EQ(readFile("SETUP.QBW"), SetupFile().text());
  }
}

}  // namespace
}  // namespace qnbw
