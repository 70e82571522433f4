// The shell's commands on the real binary without a terminal: what each
// prints on standard output and standard error, its status, and the files
// it leaves; the quiet update; the wait for another writer's lock.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Files.h"
#include "PlainRun.h"
#include "Processes.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;

using Lines = std::vector<std::string>;

// The names of the lists the commands are tried on, in both orders.
const Lines alphaNames{"A B.ZIP", "BAR.ARC", "FOO.ZIP", "FOOBAR.ZIP", "GO/U.ZIP", "README", "README.TXT", "ZTC100.ARC"};
// A blank before the dot leaves "A B.ZIP" an empty extension, the first of all.
const Lines extenNames{"README", "A B.ZIP", "BAR.ARC", "ZTC100.ARC", "README.TXT", "FOO.ZIP", "FOOBAR.ZIP", "GO/U.ZIP"};
const std::string alphaFile = dataFileText("880529", "4110", alphaNames);
const std::string extenFile = dataFileText("880529", "4110", extenNames);
const std::string emptyFile = dataFileText("0", "0", {});

// A log with two downloads that neither list holds: a run that took the
// command line for an update would record them.
std::string newDownloads() {
  return testing::downloadRecord("88-06-01", "10:00:00", {"D:\\DL\\NEW1.ZIP", "D:\\DL\\NEW2.ARC"});
}

class CommandsTest : public testing::TempDirTest {
 protected:
  void install(const std::string& settings = settingsText(), const std::string& alpha = alphaFile,
               const std::string& exten = extenFile) {
    writeFile("SETUP.QBW", settings);
    writeFile("ALPHA.QBW", alpha);
    writeFile("EXTEN.QBW", exten);
    writeFile("TELIX.USE", newDownloads());
  }
  PlainResult qnbw(const std::vector<std::string>& args, const std::vector<std::string>& environment = {}) {
    std::vector<std::string> argv{QNBW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    PlainResult r = runPlain(dir_, argv, "", std::chrono::seconds(20), environment);
    // No screen and no control sequence, whatever a name holds.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
    return r;
  }
};

TEST_F(CommandsTest, FindTakesWholeNamesStarsAndQuestionMarksWhateverTheCase) {
  install();
  struct Case {
    Lines patterns;
    Lines found;
  };
  const Case cases[] = {
      {{"foo.zip"}, {"FOO.ZIP"}},
      {{"FOO.ZIP"}, {"FOO.ZIP"}},
      {{"Readme"}, {"README"}},
      {{"FOO"}, {}},
      {{"OO.ZIP"}, {}},
      {{"*"}, alphaNames},
      {{"*.zip"}, {"A B.ZIP", "FOO.ZIP", "FOOBAR.ZIP", "GO/U.ZIP"}},
      {{"foo*"}, {"FOO.ZIP", "FOOBAR.ZIP"}},
      {{"*bar*"}, {"BAR.ARC", "FOOBAR.ZIP"}},
      {{"f*p"}, {"FOO.ZIP", "FOOBAR.ZIP"}},
      {{"?OO.ZIP"}, {"FOO.ZIP"}},
      {{"FO?.ZIP"}, {"FOO.ZIP"}},
      {{"FOO.ZI?"}, {"FOO.ZIP"}},
      {{"README.???"}, {"README.TXT"}},
      {{"README?"}, {}},
      {{"a b.zip"}, {"A B.ZIP"}},
      // Several patterns: the names of any, alphabetically, each once.
      {{"ZTC*", "readme", "*.ARC"}, {"BAR.ARC", "README", "ZTC100.ARC"}},
      {{"*.ZIP", "FOO.ZIP"}, {"A B.ZIP", "FOO.ZIP", "FOOBAR.ZIP", "GO/U.ZIP"}},
      {{"nothing", "*.EXE"}, {}},
      // A "/U" in a pattern is part of the pattern, never the update.
      {{"*/U*"}, {"GO/U.ZIP"}},
      {{"/U"}, {}},
      // A name is never a path: the directory's own files are not looked at.
      {{"SETUP.QBW"}, {}},
      {{"../*"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.patterns));
    std::vector<std::string> args{"--find"};
    args.insert(args.end(), c.patterns.begin(), c.patterns.end());
    const PlainResult r = qnbw(args);
    EXPECT_EQ(r.out, linesOf(c.found));
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.status, c.found.empty() ? 1 : 0);
  }
  EXPECT_EQ(readFile("ALPHA.QBW"), alphaFile);
  EXPECT_EQ(readFile("EXTEN.QBW"), extenFile);
}

TEST_F(CommandsTest, ListInEitherOrder) {
  install();
  PlainResult r = qnbw({"--list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, linesOf(alphaNames));
  EXPECT_EQ(r.err, "");
  r = qnbw({"--list", "--by-extension"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, linesOf(extenNames));

  // Without the extension list EXTEN.QBW is not kept: the order is made
  // from ALPHA.QBW's names.
  install(settingsText("700", "DISABLED"), alphaFile, emptyFile);
  r = qnbw({"--list", "--by-extension"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, linesOf(extenNames));

  install(settingsText(), emptyFile, emptyFile);
  r = qnbw({"--list"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
}

TEST_F(CommandsTest, NamesArePrintedAsTheScreensShowThem) {
  install(settingsText(), dataFileText("0", "0", {"CAF\x82.TXT", "\x1b[2J.ZIP"}), emptyFile);
  const PlainResult r = qnbw({"--list"});
  EXPECT_EQ(r.out, "CAF\xc3\xa9.TXT\n\xe2\x86\x90[2J.ZIP\n");
  EXPECT_EQ(qnbw({"--find", "caf\xc3\xa9.txt"}).out, "CAF\xc3\xa9.TXT\n");
}

TEST_F(CommandsTest, AddRecordsWhatTheManualEntryWouldAndSaysWhyOfEachOther) {
  // Back-ups asked for at each update: a command takes the default names.
  const std::string settings = settingsText("700", "ENABLED", "YES", "yes", "-QWK\r\n");
  install(settings);
  const PlainResult r = qnbw({"--add", "new.zip", "readme.", ".PROFILE", "A*.ZIP", "X\\Y", "/tmp/a.zip",
                              "THISNAMEISLONG.ZIP", "mail.qwk", "foo.zip", "", "caf\xe2\x82\xac", "New.Zip", "dir"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, linesOf({"NEW.ZIP", "DIR"}));
  EXPECT_EQ(r.err, linesOf({
                       "qnbw: readme.: already recorded",
                       "qnbw: .PROFILE: that filename is illegal",
                       "qnbw: A*.ZIP: that filename is illegal",
                       "qnbw: X\\Y: that filename is illegal",
                       "qnbw: /tmp/a.zip: that filename is illegal",
                       "qnbw: THISNAMEISLONG.ZIP: too many characters in filename",
                       "qnbw: mail.qwk: restricted from entry",
                       "qnbw: foo.zip: already recorded",
                       "qnbw: \"\": that filename is illegal",
                       "qnbw: caf\xe2\x82\xac: that filename is illegal",
                   }));
  // Both files in their orders, with their stamps; the old ones backed up.
  Lines alpha = alphaNames;
  alpha.insert(alpha.begin() + 2, "DIR");
  alpha.insert(alpha.begin() + 6, "NEW.ZIP");
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", alpha));
  Lines exten = extenNames;
  exten.insert(exten.begin(), "DIR");
  exten.push_back("NEW.ZIP");
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880529", "4110", exten));
  EXPECT_EQ(readFile("ALPHA.BAK"), alphaFile);
  EXPECT_EQ(readFile("EXTEN.BAK"), extenFile);

  const PlainResult again = qnbw({"--add", "OTHER.ARC"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "OTHER.ARC\n");
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(readFile("ALPHA.BAK"), dataFileText("880529", "4110", alpha));
}

TEST_F(CommandsTest, AddStopsAtTheCapacityAndKeepsOnlyWhatTheSettingsSay) {
  install(settingsText("3", "DISABLED"), dataFileText("880529", "4110", {"A.ZIP"}), "not looked at");
  const PlainResult r = qnbw({"--add", "B.ZIP", "C.ZIP", "D.ZIP"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, linesOf({"B.ZIP", "C.ZIP"}));
  EXPECT_EQ(r.err, "qnbw: D.ZIP: no more room; the data file capacity is 3 records\n");
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"A.ZIP", "B.ZIP", "C.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), "not looked at");
  EXPECT_FALSE(exists("ALPHA.BAK"));  // back-ups off
}

TEST_F(CommandsTest, RemoveTakesNamesOutOfBothFiles) {
  install(settingsText("700", "ENABLED", "YES", "no"));
  const PlainResult r = qnbw({"--remove", "foo.zip", "GO/U.ZIP", "NOTHERE.ZIP", "readme.", "FOO.ZIP", "", "*"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, linesOf({"FOO.ZIP", "GO/U.ZIP", "README"}));
  EXPECT_EQ(r.err, linesOf({"qnbw: NOTHERE.ZIP: not recorded", "qnbw: \"\": not recorded", "qnbw: *: not recorded"}));
  Lines alpha = alphaNames, exten = extenNames;
  for (Lines* names : {&alpha, &exten}) {
    std::erase_if(*names, [](const std::string& n) { return n == "FOO.ZIP" || n == "GO/U.ZIP" || n == "README"; });
  }
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", alpha));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880529", "4110", exten));
  EXPECT_EQ(readFile("ALPHA.BAK"), alphaFile);
  EXPECT_EQ(readFile("EXTEN.BAK"), extenFile);

  const PlainResult none = qnbw({"--remove", "FOO.ZIP"});
  EXPECT_EQ(none.status, 1);
  EXPECT_EQ(none.out, "");
  EXPECT_EQ(none.err, "qnbw: FOO.ZIP: not recorded\n");
  EXPECT_EQ(readFile("ALPHA.BAK"), alphaFile);  // nothing rewritten, nothing backed up
}

// A name of 12 characters fills its entry, padding and all.
TEST_F(CommandsTest, RemoveTakesOutANameOfTwelveCharacters) {
  const std::string both = dataFileText("0", "0", {"A.ZIP", "ABCDEFGH.ZIP"});
  install(settingsText(), both, both);
  const PlainResult r = qnbw({"--remove", "abcdefgh.zip"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "ABCDEFGH.ZIP\n");
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("0", "0", {"A.ZIP"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("0", "0", {"A.ZIP"}));
  EXPECT_EQ(qnbw({"--remove", "ABCDEFGH.ZIPX"}).err, "qnbw: ABCDEFGH.ZIPX: not recorded\n");
}

// A last name line without its line end is read, as the screens read it.
TEST_F(CommandsTest, ALastLineWithoutItsLineEndIsRead) {
  install(settingsText(), alphaFile.substr(0, alphaFile.size() - 2), extenFile.substr(0, extenFile.size() - 4));
  EXPECT_EQ(qnbw({"--list"}).out, linesOf(alphaNames));
  EXPECT_EQ(qnbw({"--list", "--by-extension"}).out, linesOf(extenNames));
  EXPECT_EQ(qnbw({"--find", "ZTC*"}).out, "ZTC100.ARC\n");
  const PlainResult r = qnbw({"--add", "NEW.ZIP"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(qnbw({"--list", "--by-extension"}).out.find("GO/U.ZIP\nNEW.ZIP\n"), std::string::npos);
}

// A file missing, another program's, cut short or too full ends every
// command with status 2 and its line, and every file stays as it was.
TEST_F(CommandsTest, AFileThatCannotBeUsedEndsEveryCommandWithStatus2) {
  struct Case {
    const char* what;
    std::string file;  // the file made bad
    std::string bytes;  // empty: none
    std::string line;
  };
  const std::string over = dataFileText("0", "0", {"A", "B", "C", "D"});
  const Case cases[] = {
      {"no settings", "SETUP.QBW", "",
       "qnbw: error 53: no SETUP.QBW in " + dir_.string() + "; qnbw-init creates a new set of files"},
      {"no ALPHA.QBW", "ALPHA.QBW", "", "qnbw: error 53: open ALPHA.QBW: No such file or directory"},
      {"another program's", "ALPHA.QBW", "Some other program\r\n 0 \r\n 0 \r\n 0 \r\n",
       "qnbw: ALPHA.QBW is not compatible with version 2.5: it is not a data file of this program"},
      {"header cut short", "ALPHA.QBW", "Quennelbrightwhistler v2.5\r\n 880529 \r\n",
       "qnbw: error 62: ALPHA.QBW is cut short: it ends inside its header; check that the data files are in their "
       "proper form"},
      {"too full", "ALPHA.QBW", over,
       "qnbw: ALPHA.QBW contains more than the data file capacity of 3 records; choose Configuration Setup to "
       "increase it"},
      {"capacity impossible", "SETUP.QBW", settingsText("6000"),
       "qnbw: error 9: the maximum number of records  6000 is outside 1 to 5461"},
  };
  const std::vector<Lines> commands = {
      {"--find", "*"}, {"--list"}, {"--list", "--by-extension"}, {"--add", "NEW.ZIP"}, {"--remove", "FOO.ZIP"}};
  for (const Case& c : cases) {
    for (const Lines& command : commands) {
      SCOPED_TRACE(std::string(c.what) + " " + ::testing::PrintToString(command));
      for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
      install(settingsText("3", "DISABLED", "YES"), dataFileText("0", "0", {"A", "FOO.ZIP"}), emptyFile);
      if (c.bytes.empty()) {
        fs::remove(dir_ / c.file);
      } else {
        writeFile(c.file, c.bytes);
      }
      const Files before = filesIn(dir_);
      const PlainResult r = qnbw(command);
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.line + "\n");
      EXPECT_EQ(filesIn(dir_), before);
    }
  }
}

TEST_F(CommandsTest, ACommandLineWronglyMadeEndsWithStatus2AndTheWayToHelp) {
  install();
  struct Case {
    Lines args;
    std::string line;
  };
  // The whole table of them is the reading's own test; here the binary's
  // status and streams, and that no update runs.
  const std::string help = "; qnbw --help lists the commands\n";
  const Case cases[] = {
      {{"--find"}, "qnbw: --find needs a pattern, as in qnbw --find '*.ZIP'" + help},
      {{"--list", "--by-name"}, "qnbw: --list takes nothing after it but --by-extension" + help},
      {{"--help", "/U"}, "qnbw: --help takes nothing after it" + help},
      {{"--HELP"}, "qnbw: unknown command --HELP; did you mean --help?\n"},
      {{"--"}, "qnbw: unknown command --" + help},
      {{"-q"}, "qnbw: -q goes with /U, as in qnbw /U -q\n"},
      {{"/U", "--find", "x"}, "qnbw: --find does not go with /U: it is a command of its own, as in qnbw --find '*.ZIP'\n"},
      {{"/U", "--quite"}, "qnbw: unknown option --quite; did you mean --quiet?\n"},
      {{"/U", "--set", "capacity=900"}, "qnbw: --set does not go with /U: it is a command of its own, as in qnbw --set capacity=1000\n"},
  };
  const Files before = filesIn(dir_);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.args));
    const PlainResult r = qnbw(c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.line);
  }
  EXPECT_EQ(filesIn(dir_), before);  // no update ran
}

TEST_F(CommandsTest, AQuietUpdatePrintsOnlyTheNamesItRecorded) {
  install(settingsText(), emptyFile, emptyFile);
  PlainResult r = qnbw({"/U", "--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "NEW1.ZIP\nNEW2.ARC\n");
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880601", "100000", {"NEW1.ZIP", "NEW2.ARC"}));

  // Nothing new: nothing at all, so that cron has nothing to mail.
  r = qnbw({"--quiet", "/u"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");

  // Only the extension list behind: the names it recorded there.
  writeFile("EXTEN.QBW", emptyFile);
  r = qnbw({"-Q", "/U"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "NEW1.ZIP\nNEW2.ARC\n");
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880601", "100000", {"NEW2.ARC", "NEW1.ZIP"}));

  // A name downloaded again that both files hold is not new to the list.
  const std::string holdingOne = dataFileText("880101", "0", {"NEW1.ZIP"});
  install(settingsText(), holdingOne, holdingOne);
  r = qnbw({"/U", "--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "NEW2.ARC\n");

  // A problem goes to standard error with its status, the screen nowhere.
  fs::remove(dir_ / "TELIX.USE");
  r = qnbw({"/U", "--quiet"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(r.err.starts_with("qnbw: error 53: ")) << r.err;

  // Without the switch the quiet word is wrongly made: no menu waits for
  // keys that cron never types.
  install(settingsText(), emptyFile, emptyFile);
  r = runPlain(dir_, {QNBW_BINARY, "-q"}, "7");
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "qnbw: -q goes with /U, as in qnbw /U -q\n");
  r = qnbw({"/U"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Data update completed.  Download filenames retrieved: 2"), std::string::npos) << r.out;
}

// The settings read and changed from the shell, as a script would.
TEST_F(CommandsTest, SettingsPrintedGoBackAndAreChangedWithTheScreensChecks) {
  install(settingsText("700", "ENABLED", "YES", "no", "-QWK\r\n", "C:\\TELIX"));
  const std::string before = readFile("SETUP.QBW");
  const PlainResult printed = qnbw({"--settings"});
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.err, "");
  EXPECT_EQ(printed.out,
            "log-name=TELIX.USE\nlog-path=C:\\TELIX\ncapacity=700\nsort-by-extension=enabled\nback-up=yes\n"
            "back-up-name=fixed\nformat=standard\nmatch-length=3\nrestrictions=-QWK\n");
  Lines lines{"--set"};
  for (const std::string& line : rowsOf(printed.out)) lines.push_back(line);
  const PlainResult back = qnbw(lines);
  EXPECT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out, printed.out);
  EXPECT_EQ(readFile("SETUP.QBW"), before);

  // A HOME of its own, as cron sets one: the ~ of log-path leads there.
  fs::create_directories(dir_ / "home" / "telix");
  const std::vector<std::string> cron = {"HOME=" + (dir_ / "home").string()};
  PlainResult r = qnbw({"--set", "capacity=50", "log-path=~/telix", "format=12-column", "restrictions=+zip,+arc"}, cron);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "capacity=700\nlog-path=" + (dir_ / "home" / "telix").string() +
                       "\nformat=12-column\nrestrictions=+ZIP,+ARC\n");
  EXPECT_EQ(r.err, "qnbw: capacity=50 is too low; the capacity is set at 700\n");
  r = qnbw({"--set", "capacity=9000", "log-path=~/Gone", "back-up=perhaps"}, cron);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "capacity=5461\nlog-path=" + (dir_ / "home" / "Gone").string() + "\n");
  EXPECT_EQ(r.err, "qnbw: capacity=9000 is too high; the capacity is set at 5461, the most a data file holds\n"
                   "qnbw: the directory " + (dir_ / "home" / "Gone").string() +
                   " cannot be found; log-path is set to it all the same\n"
                   "qnbw: back-up=perhaps: takes yes or no\n");
  EXPECT_EQ(readFile("SETUP.QBW"), "TELIX.USE\r\n" + (dir_ / "home" / "Gone").string() +
                                       "\r\n 5461 \r\n 1 \r\nENABLED\r\nYES\r\nno\r\n 3 \r\n+ZIP\r\n+ARC\r\n");

  const std::string now = readFile("SETUP.QBW");
  r = qnbw({"--set", "capacity"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "qnbw: --set takes NAME=VALUE, as in qnbw --set capacity=1000, not capacity; "
                   "qnbw --help lists the settings\n");
  EXPECT_EQ(readFile("SETUP.QBW"), now);
}

// The directory's lock, held here by another open of the directory, as
// another program would hold it.
TEST_F(CommandsTest, AWriterGivesUpOnAnotherProgramsLockAfterItsWaitAndChangesNothing) {
  install(settingsText("700", "ENABLED", "YES"));
  const Files before = filesIn(dir_);
  DirectoryHeld held(dir_);
  for (const Lines& command : {Lines{"--add", "NEW.ZIP"}, Lines{"--remove", "FOO.ZIP"}, Lines{"--set", "capacity=900"}}) {
    SCOPED_TRACE(command[0]);
    const PlainResult r = qnbw(command, {"QNBW_LOCK_WAIT=0.2"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "qnbw: another program is changing the files in " + dir_.string() +
                         "; gave up after 0.2 s, nothing was changed\n");
    EXPECT_EQ(filesIn(dir_), before);
  }
  // Readers need no lock.
  EXPECT_EQ(qnbw({"--find", "FOO.ZIP"}, {"QNBW_LOCK_WAIT=0"}).out, "FOO.ZIP\n");
  const PlainResult wrong = qnbw({"--add", "NEW.ZIP"}, {"QNBW_LOCK_WAIT=soon"});
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "qnbw: QNBW_LOCK_WAIT=soon is not a number of seconds from 0 to 86400\n");
}

// Started without waiting for its end; its output goes nowhere.
pid_t start(const fs::path& dir, const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> argv{const_cast<char*>(QNBW_BINARY)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, QNBW_BINARY, &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

bool ended(pid_t pid) {
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid;
}

int statusOf(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST_F(CommandsTest, AWriterWaitsWhileTheLockIsHeldAndGoesOnOnceItIsFree) {
  install();
  DirectoryHeld held(dir_);
  const pid_t pid = start(dir_, {"--add", "NEW.ZIP"});
  ASSERT_GT(pid, 0);
  // Its handlers are set just before the command runs; the command cannot
  // end while the lock is held.
  EXPECT_TRUE(waitUntil([&] { return catchesSignal(pid, SIGTERM); }, std::chrono::seconds(20)));
  EXPECT_FALSE(waitUntil([&] { return ended(pid); }, std::chrono::milliseconds(300)));
  EXPECT_EQ(readFile("ALPHA.QBW"), alphaFile);
  held.release();
  EXPECT_EQ(statusOf(pid), 0);
  EXPECT_EQ(qnbw({"--find", "NEW.ZIP"}).out, "NEW.ZIP\n");
}

// Writers started together: each merges into the files as the one before
// left them, so that every name of every one is in both files.
TEST_F(CommandsTest, WritersAtTheSameMomentLoseNothing) {
  install(settingsText("700", "ENABLED", "YES"));
  const std::vector<Lines> commands = {
      {"--add", "W0.ZIP", "W1.ZIP", "W2.ZIP"}, {"--add", "W3.ZIP", "W4.ARC"}, {"--remove", "README", "BAR.ARC"},
      {"--add", "W5.ZIP"},                     {"--add", "W6.ARC", "W7.ZIP"}, {"--remove", "ZTC100.ARC"},
      {"--add", "W8.ARC", "W9.ARC"},           {"--add", "WA.ZIP"},
  };
  std::vector<pid_t> writers;
  for (const Lines& command : commands) writers.push_back(start(dir_, command));
  for (const pid_t pid : writers) EXPECT_EQ(statusOf(pid), 0);

  Lines expected = {"A B.ZIP", "FOO.ZIP", "FOOBAR.ZIP", "GO/U.ZIP", "README.TXT", "W0.ZIP", "W1.ZIP", "W2.ZIP",
                    "W3.ZIP",  "W4.ARC",  "W5.ZIP",     "W6.ARC",   "W7.ZIP",     "W8.ARC", "W9.ARC", "WA.ZIP"};
  EXPECT_EQ(qnbw({"--list"}).out, linesOf(expected));
  Lines exten = rowsOf(qnbw({"--list", "--by-extension"}).out);
  if (!exten.empty() && exten.back().empty()) exten.pop_back();
  std::sort(exten.begin(), exten.end());
  EXPECT_EQ(exten, expected);
}

// Standard error stays one short line that no terminal obeys, whatever an
// argument holds: a long one is cut with its length, a C1 control escaped.
TEST_F(CommandsTest, ARefusedArgumentIsShownShortAndSafe) {
  install();
  const std::string huge(131000, 'N');
  PlainResult r = qnbw({"--add", huge});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qnbw: " + std::string(80, 'N') + "... (131000 characters): too many characters in filename\n");
  r = qnbw({"--add", "A\xc2\x9b" "2J.ZIP"});  // U+009B, a control sequence's introducer
  EXPECT_EQ(r.err.find("\xc2\x9b"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("A\\xc2\\x9b2J.ZIP"), std::string::npos) << r.err;
  r = qnbw({"--" + huge});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err.substr(0, 200);
  EXPECT_LT(r.err.size(), 200u);
}

}  // namespace
}  // namespace qnbw::e2e
