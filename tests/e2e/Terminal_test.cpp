// The real binary in a terminal emulator (tmux): what the user sees in an 80 x 25
// (or smaller) terminal, the keys as a terminal sends them, the files left
// behind, the exit statuses and the terminal given back at the end.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "PlainRun.h"
#include "Processes.h"
#include "TerminalTestFixture.h"
#include "Tmux.h"
#include "support/Builders.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using e2e::environmentWithTerm;
using e2e::openPseudoTerminal;
using e2e::pointersTo;
using e2e::PseudoTerminal;

// The main menu as capture() shows it, every row of 25.
Rows mainMenuRows() {
  Rows rows;
  for (int r = 1; r <= 25; ++r) rows.emplace_back(r, "");
  rows[0].second = " Quennelbrightwhistler 2.5                           Telix Usage Log Compatible";
  const std::pair<int, std::string> menu[] = {
      {5, std::string(30, ' ') + "1. Update Data With"},     {6, std::string(33, ' ') + "Telix Usage Log"},
      {8, std::string(30, ' ') + "2. Display Data"},         {10, std::string(30, ' ') + "3. Configuration Setup"},
      {12, std::string(30, ' ') + "4. Enter Data Manually"}, {14, std::string(30, ' ') + "5. Filename Search"},
      {16, std::string(30, ' ') + "6. Print Data"},          {18, std::string(30, ' ') + "7. Quit Program"},
      {21, std::string(33, ' ') + "Enter choice:"},
  };
  for (const auto& [r, text] : menu) rows[r - 1].second = text;
  return rows;
}

using testing::charsPerSecondEvent;
using testing::dataFileText;
using testing::downloadEvent;
using testing::fileEvent;

const std::string emptyData = dataFileText("0", "0", {});

// Settings with the usage log TELIX.USE in the current directory.
std::string settings(const std::string& sortByExtension, const std::string& backUp, const std::string& askName) {
  return testing::settingsText("700", sortByExtension, backUp, askName);
}

// A line of the usage log on 29 May 1988.
std::string logLine(const std::string& time, const std::string& event) { return testing::logLine("88-05-29", time, event); }

class TerminalTest : public TerminalFixture {
 protected:
  // As start, with TERM as given (none: unset). tmux sets TERM in the pane
  // itself, so env(1) sets it between the pane and the program.
  void startWithTerm(const std::optional<std::string>& term, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"env"};
    if (term) {
      argv.push_back("TERM=" + *term);
    } else {
      argv.insert(argv.end(), {"-u", "TERM"});
    }
    argv.push_back(QNBW_BINARY);
    argv.insert(argv.end(), args.begin(), args.end());
    launch(argv, {});
  }
  // As start, with PATH as given. tmux sets PATH in the pane from its own
  // client, so env(1) sets it between the pane and the program.
  void startWithPath(const std::string& path) { launch({"env", "PATH=" + path, QNBW_BINARY}, {}); }
  void install() {
    const e2e::PlainResult init = e2e::runPlain(dir_, {QNBW_INIT_BINARY}, "");
    ASSERT_EQ(init.status, 0) << init.err;
  }

  // Every row of the menu.
  void expectMainMenu() const override {
    expectRows(mainMenuRows());
    expectCursor(21, 47);
  }
  // Then the closing screen, on the terminal given back.
  void quit() override {
    TerminalFixture::quit();
    expectRows({{1, std::string(21, ' ') + "Thanks for using Quennelbrightwhistler"}});
    pane_->expectTerminalRestored();
  }
};

struct PtyResult {
  int status = -1;
  std::string bytes;  // everything written to the terminal, as the terminal got it
};

// The program in dir with a pseudo-terminal as its standard input, output
// and error, and TERM as given (none: unset). Nothing is typed.
PtyResult runOnPty(const fs::path& dir, const std::vector<std::string>& args, const std::optional<std::string>& term) {
  PtyResult result;
  const std::optional<PseudoTerminal> pty = openPseudoTerminal();
  if (!pty) return result;
  const int master = pty->master;
  const std::string& terminal = pty->name;
  std::vector<std::string> environment = environmentWithTerm(term);
  const std::vector<char*> envp = pointersTo(environment);
  std::vector<std::string> argvText = args;
  const std::vector<char*> argv = pointersTo(argvText);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    ::close(master);
    return result;
  }
  // Read until the program's end closes the terminal (EIO); a program still
  // running after 20 s of silence is waiting for keys that never come.
  char buffer[4096];
  pollfd fd{master, POLLIN, 0};
  for (;;) {
    const int ready = ::poll(&fd, 1, 20000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ADD_FAILURE() << "the program did not end; it wrote:\n" << result.bytes;
      ::kill(pid, SIGKILL);
      break;
    }
    const ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.bytes.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TEST_F(TerminalTest, MainMenuWithItsTitleBarInBlackOnCyan) {
  start();
  expectMainMenu();
  const std::vector<std::string> rows = pane_->rowsWithEscapes();
  ASSERT_GE(rows.size(), 25u);
  // One colour change before the bar and none inside it: all 80 columns black on cyan.
  EXPECT_EQ(rows[0],
            "\x1b[30m\x1b[46m Quennelbrightwhistler 2.5" + std::string(27, ' ') + "Telix Usage Log Compatible ");
  // Then white on black for the rest of the screen.
  EXPECT_EQ(rows[1], "\x1b[37m\x1b[40m" + std::string(80, ' '));
  for (std::size_t r = 2; r < 25; ++r) EXPECT_EQ(rows[r].find('\x1b'), std::string::npos) << "row " << r + 1;
  EXPECT_EQ(session_->exitStatus(), std::nullopt);
}

TEST_F(TerminalTest, QuitLeavesTheClosingScreenOnTheMainScreen) {
  start();
  expectMainMenu();
  session_->sendText("7");
  EXPECT_EQ(session_->waitForExit(patience), 0);
  const std::vector<std::string> rows = session_->capture();
  EXPECT_EQ(rows[0], std::string(21, ' ') + "Thanks for using Quennelbrightwhistler");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], std::string(24, ' ') + "Quennelbrightwhistler  version 2.5") << session_->screenText();
  EXPECT_EQ(rows[5], std::string(17, ' ') + "A re-creation for Linux of the DOS text-mode original,");
  for (int r = 14; r <= 25; ++r) EXPECT_EQ(rows[r - 1], "") << "row " << r;
  pane_->expectTerminalRestored();
  // The screen stays in its colours: the title bar black on cyan over all 80
  // columns, the text white on black.
  const std::vector<std::string> coloured = pane_->rowsWithEscapes();
  ASSERT_GE(coloured.size(), 4u);
  EXPECT_EQ(coloured[0], "\x1b[30m\x1b[46m" + std::string(21, ' ') + "Thanks for using Quennelbrightwhistler" +
                             std::string(21, ' '));
  EXPECT_EQ(coloured[3], "\x1b[37m\x1b[40m" + rows[3]);
}

TEST_F(TerminalTest, TwentyFourRowsShowTheWholeMenu) {
  start();
  session_->resize(80, 24);
  Rows rows = mainMenuRows();
  rows.resize(24);
  expectRows(rows);
  expectCursor(21, 47);
  EXPECT_EQ(pane_->format("#{pane_height}"), "24\n");
  // Screens drawn afresh in 24 rows: an error screen (no settings here) and the menu again.
  session_->sendText("3");
  expectRows({{1, ""}, {2, "ERROR: File not found."}, {17, "Hit any key:"}, {24, ""}});
  session_->sendText("x");
  expectRows(rows);
  expectCursor(21, 47);
  session_->sendText("7");
  EXPECT_EQ(session_->waitForExit(patience), 0);
  expectRows({{1, std::string(21, ' ') + "Thanks for using Quennelbrightwhistler"}});
  pane_->expectTerminalRestored();
}

TEST_F(TerminalTest, TooSmallATerminalIsToldSoAndTheMenuComesBackWhenItGrows) {
  start();
  // Shrunk only once the program has its screen: tmux itself muddles the main
  // screen of a pane that grows while showing an alternate screen taken smaller.
  expectMainMenu();
  session_->resize(60, 20);
  expectRows({{1, "qnbw needs a terminal of at least 80 columns and 24 rows"}, {2, ""}, {20, ""}});
  EXPECT_EQ(session_->exitStatus(), std::nullopt);
  session_->resize(80, 25);
  quit();
}

TEST_F(TerminalTest, SignalsEndTheProgramAndGiveTheTerminalBack) {
  struct Case {
    const char* name;
    int signal;
  };
  // A crash (here a SIGSEGV from outside) gives the terminal back as well.
  for (const Case c : {Case{"Ctrl+C", SIGINT}, Case{"SIGTERM", SIGTERM}, Case{"SIGSEGV", SIGSEGV}}) {
    SCOPED_TRACE(c.name);
    start();
    expectMainMenu();
    // The handlers are set before the first screen is drawn; the kernel
    // confirms it (though under the sanitizers SIGSEGV is caught from the start).
    const std::optional<pid_t> pid = session_->programPid(patience);
    ASSERT_TRUE(pid.has_value());
    ASSERT_TRUE(e2e::waitUntil([&] { return e2e::catchesSignal(*pid, c.signal); }, patience));
    if (c.signal == SIGINT) {
      session_->sendKeys({"C-c"});
    } else {
      ASSERT_EQ(::kill(*pid, c.signal), 0);
    }
    EXPECT_EQ(session_->waitForExit(patience), 128 + c.signal);
    // Back on the main screen, which the program never wrote to.
    expectRows(Rows{{1, ""}, {5, ""}, {21, ""}});
    pane_->expectTerminalRestored();
  }
}

TEST_F(TerminalTest, MissingSettingsFileAtConfiguration) {
  start();
  expectMainMenu();
  session_->sendText("3");
  expectRows({{1, ""},
              {2, "ERROR: File not found."},
              {3, ""},
              {4, "Make sure all of QNBW's data files are in the"},
              {7, "your Telix Usage Log."},
              {10, "     Current directory  -->  " + dir_.string()},
              {12, "Current usage log name  -->"},
              {14, "Current usage log path  -->"},
              {17, "Hit any key:"}});
  expectCursor(17, 14);
  EXPECT_FALSE(fs::exists(dir_ / "curdir.qbw"));
  session_->sendText("x");
  quit();
}

// The configuration from the menu to the file: the usage log name and path,
// the capacity, two restrictions, the save; then a change left unsaved.
TEST_F(TerminalTest, ConfigurationChangedAndSaved) {
  const std::string before = settings("ENABLED", "YES", "no");
  writeFile("SETUP.QBW", before);
  start();
  expectMainMenu();
  session_->sendText("3");
  const auto item = [](std::string label, const std::string& value, std::size_t column = 39) {
    label.resize(column - 1, ' ');
    return label + value;
  };
  expectRows({{1, std::string(21, ' ') + " Quennelbrightwhistler Configuration"},
              {4, item("-CHOICES-", "-CURRENT SETTINGS-")},
              {6, item("1. Filename of Your Telix Usage Log: ", "TELIX.USE")},
              {7, item("   Directory Path for TELIX.USE:", dir_.string())},  // the empty path
              {8, item("2. Maximum Records for Data Files:", " 700", 38)},
              {12, item("6. View/Edit Extension Restrictions:", "No Restrictions in Effect")},
              {16, "Input choice: (Hit <Enter> for main menu)"}});
  expectCursor(16, 43);
  // The headings black on white, the rest of their row white on black.
  const std::vector<std::string> escapes = pane_->rowsWithEscapes();
  ASSERT_GE(escapes.size(), 4u);
  EXPECT_EQ(escapes[3], "\x1b[30m\x1b[47m-CHOICES-\x1b[37m\x1b[40m" + std::string(29, ' ') +
                            "\x1b[30m\x1b[47m-CURRENT SETTINGS-\x1b[37m\x1b[40m" + std::string(24, ' '));

  session_->sendText("1");
  expectRows({{4, "Current usage log name: TELIX.USE"}, {7, "Enter name of Telix usage log:"}});
  expectCursor(7, 32);
  session_->sendText("mylog.use");
  session_->sendKeys({"Enter"});
  expectRows({{4, "Current usage log name: MYLOG.USE"},
              {10, "Current directory:      " + dir_.string()},
              {12, "Default usage log path: " + dir_.string()},
              {14, "Enter path where MYLOG.USE may be found:"}});
  session_->sendText("c:\\telix\\");
  session_->sendKeys({"Enter"});
  expectRows({{19, "C:\\TELIX\\MYLOG.USE"}, {21, "(C)hange or hit <Enter> to continue:"}});
  expectCursor(21, 38);
  session_->sendKeys({"Enter"});

  expectRows({{16, "Input choice: (Hit <Enter> for main menu)"}});
  session_->sendText("2");
  expectRows({{4, "Current maximum number of records for data files: 700"},
              {16, "Enter new maximum or hit <Enter> for the current value:"}});
  session_->sendText("1200.7");
  session_->sendKeys({"Enter"});

  expectRows({{16, "Input choice: (Hit <Enter> for main menu)"}});
  session_->sendText("6");
  expectRows({{12, "There are currently no extension restrictions."},
              {14, "Input restriction #1, or hit <Enter> to exit:"}});
  session_->sendText("-qwk");
  session_->sendKeys({"Enter"});
  expectRows({{13, "     1. -QWK         2. <empty>"}, {15, "Input number to edit, or hit <Enter> to exit:"}});
  session_->sendText("2");
  session_->sendKeys({"Enter"});
  expectRows({{17, "Input new value for restriction #2, or hit <Enter> to delete it:"}});
  session_->sendText("-gif");
  session_->sendKeys({"Enter"});
  expectRows({{13, "     1. -QWK         2. -GIF"}, {14, "     3. <empty>"}});
  session_->sendKeys({"Enter"});

  expectRows({{6, item("1. Filename of Your Telix Usage Log: ", "MYLOG.USE")},
              {7, item("   Directory Path for MYLOG.USE:", "C:\\TELIX")},
              {8, item("2. Maximum Records for Data Files:", " 1200", 38)},
              {12, item("6. View/Edit Extension Restrictions:", " 2 Restrictions in Effect", 38)}});
  EXPECT_EQ(readFile("SETUP.QBW"), before);  // nothing is written before the save
  session_->sendText("7");
  expectMainMenu();
  const std::string saved =
      "MYLOG.USE\r\nC:\\TELIX\r\n 1200 \r\n 0 \r\nENABLED\r\nYES\r\nno\r\n 3 \r\n-QWK\r\n-GIF\r\n";
  EXPECT_EQ(readFile("SETUP.QBW"), saved);

  // A toggle left with Enter and "N": the file stays as it is.
  session_->sendText("3");
  expectRows({{9, item("3. Sort-By-File-Extension Feature:", "ENABLED")}});
  session_->sendText("3");
  expectRows({{9, item("3. Sort-By-File-Extension Feature:", "DISABLED")}});
  session_->sendKeys({"Enter"});
  expectRows({{1, std::string(26, ' ') + "Quennelbrightwhistler Alert"},
              {6, "Any changes made to the configuration will not"},
              {7, "become effective unless you save them to disk."},
              {9, "Save new configuration? (Y/n)"}});
  expectCursor(9, 31);
  session_->sendText("N");
  quit();
  EXPECT_EQ(readFile("SETUP.QBW"), saved);
}

TEST_F(TerminalTest, TruncatedSettingsFileIsFatal) {
  writeFile("SETUP.QBW", "TELIX.USE\r\n\r\n 700 \r\n");
  start();
  expectMainMenu();
  session_->sendText("1");
  // It ends by itself, without waiting for a key.
  EXPECT_EQ(session_->waitForExit(patience), 1);
  expectRows({{1, ""},
              {2, ""},
              {3, "ERROR: And it's a fatal error!"},
              {5, "Make sure that your SETUP.QBW, ALPHA.QBW, and"},
              {6, "EXTEN.QBW files are in the proper forms as"},
              {7, "described near the beginning of QNBW25.DOC."},
              {9, "Error code = 62"}});
  pane_->expectTerminalRestored();
}

TEST_F(TerminalTest, DataFileProblemsAtAnUpdateLeadBackToTheMenu) {
  install();
  writeFile("TELIX.USE", logLine("00:17:17", downloadEvent("Telink")) +
                             logLine("00:17:19", fileEvent("D:\\DL\\FOO.ZIP")) +
                             logLine("00:41:09", charsPerSecondEvent("165")));
  std::string overCapacity = emptyData;
  for (int i = 0; i < 701; ++i) overCapacity += "N" + std::to_string(i) + ".ZIP\r\n";
  struct Case {
    const char* name;
    std::string alpha;  // none: the file is missing
    Rows rows;
    std::pair<int, int> cursor;
    std::vector<std::string> keys;  // what leads back to the menu
  };
  const Case cases[] = {
      {"missing",
       "",
       {{1, ""},
        {2, ""},
        {3, "ERROR: File not found."},
        {11, "     Current directory  -->  " + dir_.string()},
        {13, "Current usage log name  -->  TELIX.USE"},
        {15, "Current usage log path  -->  " + dir_.string()},
        {18, "Hit any key:"}},
       {18, 14},
       {"x"}},
      {"incompatible",
       "Some other program\r\n 0 \r\n 0 \r\n 0 \r\n",
       {{1, "The current data file is not compatible with version 2.5."},
        {2, "Select Configuration Setup from the main menu to"},
        {3, "configure the data file."},
        {4, ""},
        {5, "Hit <Enter>"}},
       {5, 13},
       {"Enter"}},
      {"over capacity",
       overCapacity,
       {{1, std::string(26, ' ') + "Quennelbrightwhistler Alert"},
        {2, ""},
        {6, "Your current data file capacity is 700 records."},
        {7, "ALPHA.QBW contains more than that maximum."},
        {8, ""},
        {9, "Choose Configuration Setup from the Main Menu to increase the capacity."},
        {10, ""},
        {11, "Hit any key to continue:"}},
       {11, 26},
       {"x"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "ALPHA.QBW");
    if (!c.alpha.empty()) writeFile("ALPHA.QBW", c.alpha);
    start();
    expectMainMenu();
    session_->sendText("1");
    expectRows(c.rows);
    expectCursor(c.cursor.first, c.cursor.second);
    session_->sendKeys(c.keys);
    quit();
    if (!c.alpha.empty()) {
      EXPECT_EQ(readFile("ALPHA.QBW"), c.alpha);
    }
    EXPECT_EQ(readFile("EXTEN.QBW"), emptyData);
  }
}

// A long name renamed once for both passes, back-up names asked at the event.
TEST_F(TerminalTest, InteractiveUpdateWithARenameAndBackUpQuestions) {
  writeFile("SETUP.QBW", settings("ENABLED", "YES", "yes"));
  const std::string oldAlpha = dataFileText("880528", "120000", {"OLD.ARC"});
  writeFile("ALPHA.QBW", oldAlpha);
  writeFile("EXTEN.QBW", oldAlpha);
  writeFile("TELIX.USE",
            logLine("00:16:25", testing::connectedEvent("Joe's BBS")) + logLine("00:17:17", downloadEvent("Telink")) +
                logLine("00:17:19", fileEvent("D:\\DL\\THISNAMEISLONG.ZIP")) +
                logLine("00:41:09", charsPerSecondEvent("165")) + logLine("00:41:10", fileEvent("D:\\DL\\readme.txt")) +
                logLine("00:41:12", charsPerSecondEvent("165")) + logLine("01:23:11", testing::hangupEvent()));
  start();
  expectMainMenu();
  session_->sendText("1");

  const std::string title = std::string(23, ' ') + "Quennelbrightwhistler Data Update";
  for (const std::string file : {"ALPHA.QBW", "EXTEN.QBW"}) {
    SCOPED_TRACE(file);
    const bool alphabetical = file == "ALPHA.QBW";
    // The download is asked for once, in the first pass; the second takes the answer.
    if (alphabetical) {
      // The load of one name has taken the spinner past its first glyph, so the
      // reader writes none, and no line end: the question starts two rows below row 3.
      expectRows({{1, title},
                  {2, ""},
                  {3, "Analyzing " + file + " and TELIX.USE ..."},
                  {4, ""},
                  {5, "THISNAMEISLONG.ZIP is either illegal or too long to be a filename."},
                  {6, ""},
                  {7, "Please rename it, or hit <Enter> to remove it:"},
                  {8, ""}});
      expectCursor(7, 48);
      session_->sendText("new.zip");
      session_->sendKeys({"Enter"});
    }
    const std::string base = file.substr(0, 5);
    expectRows({{1, title},
                {3, "Analyzing " + file + " and TELIX.USE"},
                {4, alphabetical ? "Sorting 1 records on disk plus 2 new entries alphabetically..."
                                 : "Sorting 1 records on disk plus 2 new entries by extension...."},
                {5, ""},
                {6, ""},
                {7, "Enter back-up filename for " + file + ":"},
                {8, "(N)o back-up (Default = " + base + ".BAK)"}});
    expectCursor(7, 39);
    if (alphabetical) {
      session_->sendKeys({"Enter"});  // the default name
    } else {
      session_->sendText("N");
      session_->sendKeys({"Enter"});
    }
  }
  expectRows({{7, "Enter back-up filename for EXTEN.QBW: N"},
              {9, ""},
              {10, ""},
              {11, ""},
              {12, "Data update completed.  Hit any key:"}});
  expectCursor(12, 38);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"NEW.ZIP", "OLD.ARC", "README.TXT"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880529", "4110", {"OLD.ARC", "README.TXT", "NEW.ZIP"}));
  EXPECT_EQ(readFile("ALPHA.BAK"), oldAlpha);
  EXPECT_FALSE(fs::exists(dir_ / "EXTEN.BAK"));
  session_->sendText("x");
  quit();
}

TEST_F(TerminalTest, BadBackUpNameIsAskedAgain) {
  writeFile("SETUP.QBW", settings("DISABLED", "YES", "yes"));
  writeFile("ALPHA.QBW", emptyData);
  writeFile("TELIX.USE", logLine("00:17:17", downloadEvent("Telink")) +
                             logLine("00:17:19", fileEvent("D:\\DL\\FOO.ZIP")) +
                             logLine("00:41:09", charsPerSecondEvent("165")));
  start();
  expectMainMenu();
  session_->sendText("1");
  expectRows({{7, "Enter back-up filename for ALPHA.QBW:"}});
  expectCursor(7, 39);
  session_->sendText("a*b");
  session_->sendKeys({"Enter"});
  expectRows({{1, ""},
              {2, ""},
              {3, "ERROR: Bad file name."},
              {4, ""},
              {5, ""},
              {6, "Enter back-up filename:"},
              {7, "(N)o back-up (Default = <filename>.BAK)"},
              {8, ""}});
  expectCursor(6, 25);
  session_->sendText("N");
  expectRows({{6, "Enter back-up filename: N"}});
  session_->sendKeys({"Enter"});
  expectRows({{10, "Data update completed.  Hit any key:"}});
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "1719", {"FOO.ZIP"}));
  EXPECT_FALSE(fs::exists(dir_ / "ALPHA.BAK"));
  EXPECT_FALSE(fs::exists(dir_ / "a*b"));
  session_->sendText("x");
  quit();
}

TEST_F(TerminalTest, UnattendedUpdateEndsByItself) {
  install();
  writeFile("TELIX.USE",
            logLine("00:17:17", downloadEvent("Telink")) +
                logLine("00:17:19", "++ File : D:\\DL\\ZTC100.ARC") + logLine("00:41:09", charsPerSecondEvent("165")) +
                logLine("00:41:10", fileEvent("D:\\DL\\readme.txt")) + logLine("00:41:12", charsPerSecondEvent("165")));
  start({"/U"});
  EXPECT_EQ(session_->waitForExit(patience), 0) << session_->screenText();
  expectRows({{1, std::string(21, ' ') + "Thanks for using Quennelbrightwhistler"},
              {14, ""},
              {15, ""},
              {16, std::string(13, ' ') + "Data update completed.  Download filenames retrieved: 2"},
              {17, ""}});
  pane_->expectTerminalRestored();
  // The completion bar keeps its black on cyan, its trailing blanks too.
  const std::vector<std::string> coloured = pane_->rowsWithEscapes();
  ASSERT_GE(coloured.size(), 16u);
  EXPECT_EQ(coloured[15], "\x1b[30m\x1b[46m" + std::string(13, ' ') +
                              "Data update completed.  Download filenames retrieved: 2" + std::string(12, ' '));
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"README.TXT", "ZTC100.ARC"}));
}

// The file is the same either way; only the separator shown before the
// name follows the path's form.
TEST_F(TerminalTest, TheLogsFullNameShowsTheSeparatorOfItsPath) {
  fs::create_directory(dir_ / "LOGS");
  struct Case {
    const char* name;
    std::string path;
    std::string shown;
  };
  const Case cases[] = {
      {"host path", (dir_ / "LOGS").string(), (dir_ / "LOGS").string() + "/TELIX.USE"},
      {"DOS path", "C:\\LOGS", "C:\\LOGS\\TELIX.USE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("SETUP.QBW", "TELIX.USE\r\n" + c.path + "\r\n 700 \r\n 0 \r\nENABLED\r\nNO\r\nno\r\n 3 \r\n");
    writeFile("ALPHA.QBW", emptyData);
    writeFile("EXTEN.QBW", emptyData);
    writeFile("LOGS/TELIX.USE", logLine("00:17:17", "Download using Telink protocol.") +
                                    logLine("00:17:19", "++ File : D:\\DL\\FOO.ZIP") +
                                    logLine("00:41:09", "++ Chars per second : 165"));
    start({}, {"QNBW_DRIVE_C=" + dir_.string()});
    expectMainMenu();
    session_->sendText("1");
    expectRows({{3, "Analyzing EXTEN.QBW and " + c.shown}, {9, "Data update completed.  Hit any key:"}});
    EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "1719", {"FOO.ZIP"}));
    session_->sendText("x");
    expectMainMenu();
    session_->sendText("1");
    expectRows({{3, "Analyzing EXTEN.QBW and " + c.shown}, {5, "No log entries in " + c.shown}});
    session_->sendText("x");
    quit();
  }
}

// The path typed as a Linux user types it: "~" from HOME, stored expanded
// in its own case, and the next update finds the log there. A directory
// not there yet is said, and taken.
TEST_F(TerminalTest, AHomePathInTheConfigurationIsTheLogsDirectory) {
  fs::create_directories(dir_ / "home" / "telix");
  writeFile("SETUP.QBW", settings("ENABLED", "NO", "no"));
  writeFile("ALPHA.QBW", emptyData);
  writeFile("EXTEN.QBW", emptyData);
  writeFile("home/telix/TELIX.USE", logLine("00:17:17", "Download using Telink protocol.") +
                                        logLine("00:17:19", "++ File : D:\\DL\\FOO.ZIP") +
                                        logLine("00:41:09", "++ Chars per second : 165"));
  const std::string home = (dir_ / "home").string();
  start({}, {"HOME=" + home});
  expectMainMenu();
  session_->sendText("31");
  session_->sendKeys({"Enter"});
  expectRows({{14, "Enter path where TELIX.USE may be found:"}});
  session_->sendText("~/gone");
  session_->sendKeys({"Enter"});
  expectRows({{16, "That directory cannot be found; the path is taken all the same."},
              {19, home + "/gone/TELIX.USE"},
              {21, "(C)hange or hit <Enter> to continue:"}});
  session_->sendText("c");
  expectRows({{7, "Enter name of Telix usage log:"}});
  session_->sendKeys({"Enter"});
  expectRows({{14, "Enter path where TELIX.USE may be found:"}});
  session_->sendText("~/telix");
  session_->sendKeys({"Enter"});
  expectRows({{16, ""}, {19, home + "/telix/TELIX.USE"}});
  session_->sendKeys({"Enter"});
  expectRows({{16, "Input choice: (Hit <Enter> for main menu)"}});
  session_->sendText("7");
  expectMainMenu();
  EXPECT_EQ(readFile("SETUP.QBW"), testing::settingsText("700", "ENABLED", "NO", "no", "", home + "/telix"));
  session_->sendText("1");
  expectRows({{3, "Analyzing EXTEN.QBW and " + home + "/telix/TELIX.USE"},
              {9, "Data update completed.  Hit any key:"}});
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "1719", {"FOO.ZIP"}));
  session_->sendText("x");
  quit();
}

std::string downloadsLog() {
  return logLine("00:17:17", "Download using Telink protocol.") + logLine("00:17:19", "++ File : D:\\DL\\ZTC100.ARC") +
         logLine("00:41:09", "++ Chars per second : 165") + logLine("00:41:10", "++ File : D:\\DL\\readme.txt") +
         logLine("00:41:12", "++ Chars per second : 165");
}

struct ScreenlessTerm {
  const char* name;
  std::optional<std::string> term;
  std::string message;
};

std::vector<ScreenlessTerm> screenlessTerms() {
  const std::string needs = "qnbw: needs a terminal that can show a full screen (";
  return {{"unset", std::nullopt, needs + "TERM is not set)"},
          {"empty", "", needs + "TERM is empty)"},
          {"dumb", "dumb", needs + "TERM=dumb)"}};
}

// An interactive start there says why in one line and changes nothing; the
// unattended update runs as it does without a terminal.
TEST_F(TerminalTest, ATerminalThatCannotShowAScreen) {
  install();
  writeFile("TELIX.USE", downloadsLog());
  const std::string setup = readFile("SETUP.QBW");
  for (const ScreenlessTerm& c : screenlessTerms()) {
    SCOPED_TRACE(c.name);
    startWithTerm(c.term);
    EXPECT_EQ(session_->waitForExit(patience), 1) << session_->screenText();
    expectRows({{1, c.message}, {2, ""}, {25, ""}});
    EXPECT_EQ(session_->captureEscapes().find('\x1b'), std::string::npos);
    pane_->expectTerminalRestored();
    EXPECT_EQ(readFile("ALPHA.QBW"), emptyData);
    EXPECT_EQ(readFile("SETUP.QBW"), setup);
  }

  startWithTerm("dumb", {"/U"});
  EXPECT_EQ(session_->waitForExit(patience), 0) << session_->screenText();
  expectRows({{1, std::string(21, ' ') + "Thanks for using Quennelbrightwhistler"},
              {16, std::string(13, ' ') + "Data update completed.  Download filenames retrieved: 2"}});
  EXPECT_EQ(session_->captureEscapes().find('\x1b'), std::string::npos);
  pane_->expectTerminalRestored();
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"README.TXT", "ZTC100.ARC"}));
}

// What such a terminal receives, byte for byte: the message alone, or the
// final screen's text without a single escape sequence.
TEST_F(TerminalTest, ATerminalThatCannotShowAScreenGetsNoSequences) {
  install();
  for (const ScreenlessTerm& c : screenlessTerms()) {
    SCOPED_TRACE(c.name);
    const PtyResult refused = runOnPty(dir_, {QNBW_BINARY}, c.term);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.bytes, c.message + "\r\n");

    writeFile("ALPHA.QBW", emptyData);
    writeFile("EXTEN.QBW", emptyData);
    writeFile("TELIX.USE", downloadsLog());
    const PtyResult update = runOnPty(dir_, {QNBW_BINARY, "/U"}, c.term);
    EXPECT_EQ(update.status, 0) << update.bytes;
    EXPECT_EQ(update.bytes.find('\x1b'), std::string::npos) << update.bytes;
    EXPECT_EQ(update.bytes.find('\a'), std::string::npos);
    EXPECT_EQ(update.bytes.rfind(std::string(21, ' ') + "Thanks for using Quennelbrightwhistler\r\n", 0), 0u)
        << update.bytes;
    EXPECT_NE(update.bytes.find("Data update completed.  Download filenames retrieved: 2\r\n"), std::string::npos);
  }
}

TEST_F(TerminalTest, EditingKeysAndCodePage437TextInATypedLine) {
  writeFile("SETUP.QBW", settings("DISABLED", "NO", "no"));
  writeFile("ALPHA.QBW", emptyData);
  writeFile("TELIX.USE", logLine("00:17:17", downloadEvent("Telink")) +
                             logLine("00:17:19", fileEvent("D:\\DL\\THISNAMEISLONG.ZIP")) +
                             logLine("00:41:09", charsPerSecondEvent("165")) +
                             logLine("00:41:10", fileEvent("D:\\DL\\ANOTHERLONGNAME.ARC")) +
                             logLine("00:41:12", charsPerSecondEvent("165")));
  start();
  expectMainMenu();
  session_->sendText("1");
  const std::string prompt = "Please rename it, or hit <Enter> to remove it: ";
  expectRows({{8, "Please rename it, or hit <Enter> to remove it:"}});
  // Overwriting at first; Insert inserts; Home goes back to overwriting.
  session_->sendText("ab");
  session_->sendKeys({"Left", "IC"});
  session_->sendText("X");
  expectRows({{8, prompt + "aXb"}});
  expectCursor(8, 50);
  session_->sendKeys({"Home", "DC", "End"});
  session_->sendText("z");
  expectRows({{8, prompt + "Xbz"}});
  expectCursor(8, 51);
  session_->sendKeys({"Enter"});

  expectRows({{6, "ANOTHERLONGNAME.ARC is either illegal or too long to be a filename."}});
  session_->sendText("caf\u00e9.zip");
  expectRows({{8, prompt + "caf\u00e9.zip"}});
  expectCursor(8, 56);
  session_->sendKeys({"Enter"});
  expectRows({{8, "Data update completed.  Hit any key:"}});
  // é is byte 130 of code page 437; upper case leaves it alone.
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"CAF\x82.ZIP", "XBZ"}));
  session_->sendText("x");
  quit();
}


// The print file of the three names below, margin M: everything but its
// footer, which the clock writes, checked by form.
void expectPrintDocument(const std::string& bytes, int margin) {
  std::string expected(static_cast<std::size_t>(margin) * 2, ' ');
  for (std::size_t i = 0; i < expected.size(); i += 2) expected.replace(i, 2, "\r\n");
  expected += "Quennelbrightwhistler 2.5" + std::string(43, ' ') + "Page 1 of 1\r\n" +
              "3 Files in Alphabetical List." + std::string(9, ' ') + "Date of Last Entry: 5-29-88 at 12:41 a.m.\r\n" +
              "\r\n" + "1  NEW.ZIP     \r\n" + "2  OLD.ARC     \r\n" + "3  README.TXT  \r\n" + "\r\n";
  ASSERT_EQ(bytes.substr(0, expected.size()), expected);
  const std::string rest = bytes.substr(expected.size());
  const std::regex footer(
      "This document was created on (1[0-2]|[1-9])-[0-3][0-9]-[0-9]{4} at (1[0-2]|[1-9]):[0-5][0-9] [ap]\\.m\\.\r\n"
      "(\r\n){6}");
  EXPECT_TRUE(std::regex_match(rest, footer)) << rest;
}

const std::string printedList = dataFileText("880529", "4110", {"NEW.ZIP", "OLD.ARC", "README.TXT"});

TEST_F(TerminalTest, PrintToDiskOnly) {
  writeFile("SETUP.QBW", settings("ENABLED", "YES", "no"));
  writeFile("ALPHA.QBW", printedList);
  writeFile("alphaprn.qbw", "the print before\r\n");
  start();
  expectMainMenu();
  session_->sendText("6");
  expectRows({{1, std::string(22, ' ') + " Quennelbrightwhistler Data Printer"},
              {2, ""},
              {3, ""},
              {4, "Print which list?"},
              {5, "1. Alphabetical List"},
              {6, "2. Extension List"},
              {7, "Enter choice (Default = 1)"}});
  expectCursor(7, 27);
  // "3" is no list: a beep and the same screen again.
  session_->sendText("3");
  expectRows({{7, "Enter choice (Default = 1)"}});
  session_->sendKeys({"Enter"});
  expectRows({{7, "Enter choice (Default = 1) 1"},
              {9, "Send output where?"},
              {10, "1. Printer (LPT1) and Disk"},
              {11, "2. Disk Only"},
              {12, "Enter choice (Default = 1)"}});
  session_->sendText("2");
  expectRows({{12, "Enter choice (Default = 1) 2"},
              {14, "Output file is ALPHAPRN.QBW in ASCII format."},
              {16, "Enter top margin (0-9 lines) or (A)bort:"}});
  expectCursor(16, 41);
  session_->sendText("2");
  expectMainMenu();
  // The earlier print file, found whatever the case of its name, is kept
  // as the back-up and replaced.
  EXPECT_EQ(readFile("ALPHAPRN.BAK"), "the print before\r\n");
  expectPrintDocument(readFile("alphaprn.qbw"), 2);
  EXPECT_FALSE(fs::exists(dir_ / "ALPHAPRN.QBW"));
  EXPECT_EQ(readFile("ALPHA.QBW"), printedList);
  quit();
}

// The printer is whatever `lp` is first on PATH: here the test's own, which
// keeps the bytes and the arguments it was given.
TEST_F(TerminalTest, PrintToAPrinter) {
  writeFile("SETUP.QBW", settings("ENABLED", "NO", "no"));
  writeFile("ALPHA.QBW", printedList);
  fs::create_directory(dir_ / "bin");
  writeFile("bin/lp", "#!/bin/sh\necho \"$#:$1\" > " + (dir_ / "lp.args").string() + "\n/bin/cat \"$1\" > " +
                          (dir_ / "printed").string() + "\necho 'request id is LPT1-1 (1 file(s))'\n");
  fs::permissions(dir_ / "bin/lp", fs::perms::owner_all);
  const char* path = std::getenv("PATH");
  startWithPath((dir_ / "bin").string() + ":" + (path ? path : "/usr/bin:/bin"));
  expectMainMenu();
  session_->sendText("6");
  expectRows({{7, "Enter choice (Default = 1)"}});
  session_->sendText("1");
  expectRows({{12, "Enter choice (Default = 1)"}});
  session_->sendText("1");
  expectRows({{16, "Enter top margin (0-9 lines) or (A)bort:"}});
  session_->sendText("0");
  expectMainMenu();
  expectPrintDocument(readFile("ALPHAPRN.QBW"), 0);
  EXPECT_EQ(readFile("printed"), readFile("ALPHAPRN.QBW"));
  EXPECT_EQ(readFile("lp.args"), "1:./ALPHAPRN.QBW\n");
  quit();

  // With no `lp` to be found the message stays until a key, and the run
  // ends as usual.
  fs::remove(dir_ / "bin/lp");
  startWithPath((dir_ / "bin").string());
  expectMainMenu();
  session_->sendText("6");
  session_->sendText("1");
  session_->sendText("1");
  session_->sendText("0");
  expectRows({{16, "Enter top margin (0-9 lines) or (A)bort: 0"},
              {20, ""},
              {21, "lp is not installed (Debian package cups-client); ALPHAPRN.QBW was written."},
              {22, "Press any key to continue . . ."}});
  expectCursor(22, 32);
  session_->sendText("x");
  quit();
}

}  // namespace
}  // namespace qnbw
