// The real binary with no terminal: keys from standard input, the final
// screen's text on standard output, and the exit status a script sees.
#include <csignal>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PlainRun.h"
#include "Processes.h"
#include "support/Builders.h"
#include "support/Rows.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::logLine;

// The text of a data file with no records. The update tests find it in the .BAK files after a
// first run, and the over-capacity case appends names to it.
const std::string emptyData = dataFileText("0", "0", {});

using testing::Rows;

// Each test works in the fixture's own directory dir_: it puts the files there, runs the program
// once or more and compares screen rows, standard error and files. Until install() is called the
// directory holds no settings or data files, which some tests rely on.
class PlainTest : public testing::TempDirTest {
 protected:
  void install() {
    PlainResult init = runPlain(dir_, {QNBW_INIT_BINARY}, "");
    // A failed assertion leaves only install(), not the test that called it, so the initializer's
    // error text is printed here.
    ASSERT_EQ(init.status, 0) << init.err;
  }
  // With empty keys the program finds its standard input already at its end. A run that hangs is
  // killed after runPlain's default 20 seconds and gives status 128 + 9 = 137, so the tests'
  // status checks catch it too.
  PlainResult qnbw(const std::string& keys, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{QNBW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runPlain(dir_, argv, keys);
  }
  static void expectPlainText(const PlainResult& r) {
    // Escape, bell and carriage return belong to a terminal; only standard output is checked, not
    // standard error.
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find('\a'), std::string::npos);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
  }
  // The final screen's rows (numbered from 1) read as given.
  static void expectRows(const PlainResult& r, const Rows& expected) {
    const std::vector<std::string> rows = rowsOf(r.out);
    for (const auto& [number, text] : expected) {
      // Keeps the index below within the rows. Only the upper bound is checked, so numbers must
      // start at 1.
      ASSERT_LE(static_cast<std::size_t>(number), rows.size()) << "row " << number << " of\n" << r.out;
      EXPECT_EQ(rows[number - 1], text) << "row " << number << " of\n" << r.out;
    }
  }
};

// One call with two downloaded files, the first upper case and the second lower case, both with a
// directory path. An update is expected to store them as ZTC100.ARC and README.TXT.
std::string logText() {
  const std::string d = "88-05-29";
  return logLine(d, "00:16:25", testing::connectedEvent("Joe's BBS")) +
         logLine(d, "00:16:25", testing::settingsEvent()) +
         logLine(d, "00:17:17", testing::downloadEvent("Telink")) +
         logLine(d, "00:17:19", testing::fileEvent("D:\\DL\\ZTC100.ARC")) +
         logLine(d, "00:41:09", testing::charsPerSecondEvent("165")) +
         logLine(d, "00:41:10", testing::fileEvent("D:\\DL\\readme.txt")) +
         logLine(d, "00:41:12", testing::charsPerSecondEvent("165")) +
         logLine(d, "01:23:11", testing::hangupEvent());
}

TEST_F(PlainTest, QuitShowsTheClosingScreenAndEndsWithStatus0) {
  PlainResult r = qnbw("7");
  EXPECT_EQ(r.status, 0);
  expectPlainText(r);
  expectRows(r, {{1, std::string(21, ' ') + "Thanks for using Quennelbrightwhistler"},
                 {4, std::string(24, ' ') + "Quennelbrightwhistler  version 2.5"}});
  EXPECT_EQ(r.err, "");
}

TEST_F(PlainTest, EndOfKeyboardInputEndsAtOnce) {
  PlainResult r = qnbw("");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qnbw: keyboard input ended\n");
  expectPlainText(r);
  expectRows(r, {{10, std::string(30, ' ') + "3. Configuration Setup"},
                 {18, std::string(30, ' ') + "7. Quit Program"},
                 {21, std::string(33, ' ') + "Enter choice:"}});
  // The prompt in row 21 is the last row, so nothing is printed after it when the input ends.
  EXPECT_EQ(rowsOf(r.out).size(), 21u);
}

TEST_F(PlainTest, MissingSettingsFile) {
  // Run without install(), so there is no SETUP.QBW. The only key is used up by the menu, and none
  // is left for "Hit any key:".
  PlainResult r = qnbw("3");
  EXPECT_EQ(r.status, 1);
  expectRows(r, {{1, ""},
                 {2, "ERROR: File not found."},
                 {10, "     Current directory  -->  " + dir_.string()},
                 {12, "Current usage log name  -->"},
                 {17, "Hit any key:"}});
  EXPECT_FALSE(fs::exists(dir_ / "curdir.qbw"));
}

TEST_F(PlainTest, TruncatedSettingsFileIsFatal) {
  // The file breaks off after its third line.
  writeFile("SETUP.QBW", "TELIX.USE\r\n\r\n 700 \r\n");
  PlainResult r = qnbw("1");
  EXPECT_EQ(r.status, 1);
  expectRows(r, {{3, "ERROR: And it's a fatal error!"}, {9, "Error code = 62"}});
}

TEST_F(PlainTest, DataFileProblemsEndAnUnattendedRunWithStatus1) {
  install();
  writeFile("TELIX.USE", logText());
  struct Case {
    const char* name;
    std::string alpha;
    Rows shown;
  };
  std::string over = emptyData;
  // Counts from 0 to 700, which makes 701 names, one more than the capacity of 700.
  for (int i = 0; i < 701; ++i) over += "N" + std::to_string(i) + ".ZIP\r\n";
  const Case cases[] = {
      {"missing", "", {{3, "ERROR: File not found."}, {13, "Current usage log name  -->  TELIX.USE"}}},
      {"incompatible", "Some other program\r\n 0 \r\n 0 \r\n 0 \r\n",
       {{1, "The current data file is not compatible with version 2.5."}}},
      {"over capacity", over,
       {{6, "Your current data file capacity is 700 records."}, {7, "ALPHA.QBW contains more than that maximum."}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the file left by install() or by the case before; an empty alpha then means that no
    // file exists at all.
    fs::remove(dir_ / "ALPHA.QBW");
    if (!c.alpha.empty()) writeFile("ALPHA.QBW", c.alpha);
    PlainResult r = qnbw("", {"/U"});
    EXPECT_EQ(r.status, 1);
    expectRows(r, c.shown);
    EXPECT_EQ(r.err.find("keyboard"), std::string::npos) << r.err;  // no key was awaited
    if (!c.alpha.empty()) {
      // A data file that is refused must stay byte for byte as it was.
      EXPECT_EQ(readFile("ALPHA.QBW"), c.alpha);
    }
  }
}

TEST_F(PlainTest, UnattendedUpdateFromAScript) {
  install();
  writeFile("TELIX.USE", logText());
  PlainResult r = qnbw("", {"/u"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  expectPlainText(r);
  expectRows(r, {{16, std::string(13, ' ') + "Data update completed.  Download filenames retrieved: 2"}});
  // The header holds the date and time of the last file event, 88-05-29 00:41:10, as 880529 and
  // 4110, not those of the hangup at 01:23:11. ALPHA.QBW is ordered by name.
  const std::string alpha = dataFileText("880529", "4110", {"README.TXT", "ZTC100.ARC"});
  // The same two records ordered by extension: ARC comes before TXT.
  const std::string exten = dataFileText("880529", "4110", {"ZTC100.ARC", "README.TXT"});
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
  EXPECT_EQ(readFile("EXTEN.QBW"), exten);
  EXPECT_EQ(readFile("ALPHA.BAK"), emptyData);
  EXPECT_EQ(readFile("EXTEN.BAK"), emptyData);

  // The log is unchanged and its last file event is no later than the date and time now in the
  // data file, so no name is added twice.
  r = qnbw("", {"/U"});  // nothing new the second time
  EXPECT_EQ(r.status, 0);
  expectRows(r, {{16, std::string(13, ' ') + "Data update completed.  Download filenames retrieved: 0"}});
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
}

TEST_F(PlainTest, APromptDueWithTheKeyboardClosedTakesTheDefaultBackUpNames) {
  install();
  writeFile("TELIX.USE", logText());
  // Written after install() to replace the settings it made; with these the program asks for
  // back-up names.
  writeFile("SETUP.QBW", testing::settingsText("700", "ENABLED", "YES", "yes"));
  PlainResult r = qnbw("", {"/U"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "qnbw: ALPHA.QBW backed up as ALPHA.BAK: no keyboard to ask for a back-up name\n"
            "qnbw: EXTEN.QBW backed up as EXTEN.BAK: no keyboard to ask for a back-up name\n");
  EXPECT_EQ(readFile("ALPHA.BAK"), emptyData);
  EXPECT_EQ(readFile("EXTEN.BAK"), emptyData);
  // The back-ups hold the old content and the data files no longer do, so the update went through
  // without an answer.
  EXPECT_NE(readFile("ALPHA.QBW"), emptyData);
  EXPECT_NE(readFile("EXTEN.QBW"), emptyData);
}

TEST_F(PlainTest, SignalsEndTheProgramWithTheirStatus) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);  // kept open: the program waits at the menu
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keys[0], 0);
    // The screen is discarded, so no pipe has to be read while the program waits.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    // Started as from a terminal's shell, whatever this test was started
    // from: a background job's ignored SIGINT would stay ignored (as nohup's
    // SIGHUP is meant to).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, ends;
    sigemptyset(&none);
    sigemptyset(&ends);
    for (int end : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ends, end);
    // A blocked signal mask is inherited across the start; with a signal still blocked, the
    // handler would never run.
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &ends);
    // Without these flags posix_spawn ignores the mask and the default set given above.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    char* argv[] = {const_cast<char*>(QNBW_BINARY), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, QNBW_BINARY, &actions, &attributes, argv, environ), 0);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(keys[0]);
    // Sent once the kernel shows the program's handler for it; without one
    // the program is ended all the same, so that the test ends.
    const bool handled = waitUntil([&] { return catchesSignal(pid, signal); }, std::chrono::seconds(20));
    EXPECT_TRUE(handled) << "no handler for the signal";
    // SIGKILL cannot be caught, so the blocking waitpid below returns even when no handler
    // appeared; WIFEXITED is then false and the test fails.
    kill(pid, handled ? signal : SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    close(keys[1]);
    ASSERT_TRUE(WIFEXITED(status));
    // The program must exit by itself with the shell's number for the signal: 130 for SIGINT, 143
    // for SIGTERM, 129 for SIGHUP.
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
  }
}

TEST_F(PlainTest, InitRefusesToOverwrite) {
  install();
  writeFile("ALPHA.QBW", "mine\r\n");
  // With SETUP.QBW gone and ALPHA.QBW present, a partly done initialization would show as a new
  // SETUP.QBW.
  fs::remove(dir_ / "SETUP.QBW");
  PlainResult r = runPlain(dir_, {QNBW_INIT_BINARY}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qnbw-init: ALPHA.QBW already exists in " + dir_.string() + "; nothing was written\n");
  EXPECT_EQ(readFile("ALPHA.QBW"), "mine\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "SETUP.QBW"));
}

}  // namespace
}  // namespace qnbw::e2e
