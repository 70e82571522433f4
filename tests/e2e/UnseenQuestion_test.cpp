// The real binary with its screen going elsewhere (a file) and its keys from
// a terminal, as after `qnbw /U > update.txt` at a shell: a question it must
// ask shows on that terminal, where the keys come from; with no terminal to
// show it on, the run ends at once and names the question, every file as
// it was.
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Files.h"
#include "PlainRun.h"
#include "Processes.h"
#include "TerminalTestFixture.h"
#include "support/Builders.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using e2e::environmentWithTerm;
using e2e::openPseudoTerminal;
using e2e::pointersTo;
using e2e::PseudoTerminal;
using e2e::Files;
using e2e::filesIn;
using testing::dataFileText;
using testing::settingsText;

const std::string emptyData = dataFileText("0", "0", {});
const std::string longName = testing::downloadRecord("88-05-29", "00:17:17", {"D:\\DL\\THISNAMEISLONG.ZIP"});
// Back-up names asked at each update.
const std::string askingSettings = settingsText("700", "ENABLED", "YES", "yes");

class UnseenQuestionTest : public TerminalFixture {
 protected:
  void SetUp() override {
    TerminalFixture::SetUp();
    if (IsSkipped()) return;
    writeFile("SETUP.QBW", askingSettings);
    writeFile("ALPHA.QBW", emptyData);
    writeFile("EXTEN.QBW", emptyData);
    writeFile("TELIX.USE", longName);
  }
};

// Standard error on the terminal shows it; sent to a file as well, the
// terminal itself, opened by its name, does.
TEST_F(UnseenQuestionTest, TheUnattendedUpdatesQuestionsShowOnTheKeyboardsTerminal) {
  for (const bool errorsToAFile : {false, true}) {
    SCOPED_TRACE(errorsToAFile ? "standard error to a file" : "standard error on the terminal");
    writeFile("ALPHA.QBW", emptyData);
    writeFile("EXTEN.QBW", emptyData);
    fs::remove(dir_ / "ALPHA.BAK");
    std::vector<std::string> argv = {"--stdout", (dir_ / "u.txt").string()};
    if (errorsToAFile) argv.insert(argv.end(), {"--stderr", (dir_ / "err.txt").string()});
    argv.insert(argv.end(), {QNBW_BINARY, "/U"});
    launch(argv, {});
    for (const std::string file : {"ALPHA.QBW", "EXTEN.QBW"}) {
      SCOPED_TRACE(file);
      // The name is asked for once, in the first pass.
      if (file == "ALPHA.QBW") {
        expectRows({{1, std::string(23, ' ') + "Quennelbrightwhistler Data Update"},
                    {3, "Analyzing " + file + " and TELIX.USE ... |"},
                    {6, "THISNAMEISLONG.ZIP is either illegal or too long to be a filename."},
                    {8, "Please rename it, or hit <Enter> to remove it:"}});
        expectCursor(8, 48);
        // One Enter answers: the keys come one by one, as in any other run.
        session_->sendText("new.zip");
        session_->sendKeys({"Enter"});
      }
      expectRows({{7, "Enter back-up filename for " + file + ":"},
                  {8, "(N)o back-up (Default = " + file.substr(0, 5) + ".BAK)"}});
      expectCursor(7, 39);
      if (file == "ALPHA.QBW") {
        session_->sendKeys({"Enter"});
      } else {
        session_->sendText("N");
        session_->sendKeys({"Enter"});
      }
    }
    EXPECT_EQ(session_->waitForExit(patience), 0) << session_->screenText();
    pane_->expectTerminalRestored();
    // The final screen goes where standard output was sent, and only there.
    expectRows({{1, ""}, {16, ""}});
    const std::vector<std::string> rows = e2e::rowsOf(readFile("u.txt"));
    ASSERT_GE(rows.size(), 16u) << readFile("u.txt");
    EXPECT_EQ(rows[0], std::string(21, ' ') + "Thanks for using Quennelbrightwhistler");
    EXPECT_EQ(rows[15], std::string(13, ' ') + "Data update completed.  Download filenames retrieved: 1");
    EXPECT_EQ(readFile("u.txt").find('\x1b'), std::string::npos);
    if (errorsToAFile) {
      EXPECT_EQ(readFile("err.txt"), "");
    }
    const std::string updated = dataFileText("880529", "1717", {"NEW.ZIP"});
    EXPECT_EQ(readFile("ALPHA.QBW"), updated);
    EXPECT_EQ(readFile("EXTEN.QBW"), updated);
    EXPECT_EQ(readFile("ALPHA.BAK"), emptyData);
    EXPECT_FALSE(fs::exists(dir_ / "EXTEN.BAK"));
  }
}

// Without /U the main menu is such a question: the whole run shows there.
TEST_F(UnseenQuestionTest, TheMenusShowOnTheKeyboardsTerminalToo) {
  launch({"--stdout", (dir_ / "out.txt").string(), QNBW_BINARY}, {});
  expectMainMenu();
  session_->sendText("7");
  EXPECT_EQ(session_->waitForExit(patience), 0);
  pane_->expectTerminalRestored();
  expectRows({{1, ""}});
  EXPECT_EQ(e2e::rowsOf(readFile("out.txt")).at(0), std::string(21, ' ') + "Thanks for using Quennelbrightwhistler");
}

struct KeyboardRun {
  int status = -1;
  std::string out, err;
  std::string terminal;  // what the keyboard's terminal was sent
};

// The program in dir with a new pseudo-terminal as standard input, in a
// session of its own, and TERM as given (none: unset); standard output goes
// to a pipe, and standard error too unless errorsOnTerminal. Nothing is typed.
KeyboardRun runWithKeyboardOnly(const fs::path& dir, const std::vector<std::string>& args,
                                const std::optional<std::string>& term, bool errorsOnTerminal) {
  KeyboardRun result;
  const std::optional<PseudoTerminal> pty = openPseudoTerminal();
  if (!pty) {
    ADD_FAILURE() << "no pseudo-terminal";
    return result;
  }
  const int master = pty->master;
  const std::string& terminal = pty->name;
  std::vector<std::string> environment = environmentWithTerm(term);
  const std::vector<char*> envp = pointersTo(environment);
  std::vector<std::string> argvText = args;
  const std::vector<char*> argv = pointersTo(argvText);

  int out[2], err[2];
  if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0) {
    ADD_FAILURE() << "no pipes";
    ::close(master);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, terminal.c_str(), O_RDWR | O_NOCTTY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, errorsOnTerminal ? STDIN_FILENO : err[1], STDERR_FILENO);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
  pid_t pid = 0;
  const int spawned = ::posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), envp.data());
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  ::close(out[1]);
  ::close(err[1]);
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << args[0] << ": " << std::strerror(spawned);
    for (int fd : {master, out[0], err[0]}) ::close(fd);
    return result;
  }
  // A program that waits for a key never closes its pipes: killed after 20 s.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buffer[4096];
  while (open > 0) {
    const int ready = ::poll(fds, 2, 20000);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) {
      ADD_FAILURE() << "the program did not end";
      ::kill(pid, SIGKILL);
      break;
    }
    for (pollfd& p : fds) {
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
      const ssize_t n = ::read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        ::close(p.fd);
        p.fd = -1;
        --open;
      } else {
        (p.fd == out[0] ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  for (pollfd& p : fds) {
    if (p.fd >= 0) ::close(p.fd);
  }
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  // The program has gone, and the terminal's other side with it: what it
  // was sent is all there, and then the read fails.
  ::fcntl(master, F_SETFL, O_NONBLOCK);
  for (ssize_t n; (n = ::read(master, buffer, sizeof buffer)) > 0;) {
    result.terminal.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(master);
  return result;
}

struct Unseen {
  const char* name;
  std::vector<std::string> args;
  Files files;           // written over the fresh set
  int row;               // the question's row on the final screen
  std::string question;  // as the message names it
};

// The keys come from a terminal that cannot show the screen (TERM dumb or
// unset): there is nowhere to show a question.
TEST_F(UnseenQuestionTest, WithNoTerminalToShowItAQuestionEndsTheRunNamingIt) {
  // Standard error on the terminal with TERM=dumb, to a pipe with TERM unset.
  for (const bool dumb : {true, false}) {
    SCOPED_TRACE(dumb ? "TERM=dumb" : "TERM unset");
    writeFile("SETUP.QBW", askingSettings);
    writeFile("TELIX.USE", longName);
    const Files before = filesIn(dir_);
    const std::optional<std::string> term = dumb ? std::optional<std::string>("dumb") : std::nullopt;
    const KeyboardRun r = runWithKeyboardOnly(dir_, {QNBW_BINARY}, term, dumb);

    EXPECT_EQ(r.status, 1);
    const std::string message = "qnbw: cannot ask \"Enter choice:\": no terminal shows the screen";
    // The line goes to standard error, wherever that is; the terminal
    // gets nothing else: no screen, no change of its modes.
    if (dumb) {
      EXPECT_EQ(r.terminal, message + "\r\n");
      EXPECT_EQ(r.err, "");
    } else {
      EXPECT_EQ(r.err, message + "\n");
      EXPECT_EQ(r.terminal, "");
    }
    const std::vector<std::string> rows = e2e::rowsOf(r.out);
    ASSERT_GE(rows.size(), 21u) << r.out;
    EXPECT_NE(rows[20].find("Enter choice:"), std::string::npos) << r.out;
    EXPECT_EQ(filesIn(dir_), before);
  }
}

// An unattended update goes on by its rules where no terminal shows the question.
TEST_F(UnseenQuestionTest, WithNoTerminalToShowItAnUnattendedUpdateGoesOnByItsRule) {
  const Unseen cases[] = {
      {"rename", {"/U"}, {{"SETUP.QBW", settingsText()}}, 0,
       "qnbw: THISNAMEISLONG.ZIP recorded as THI~P446.ZIP: no keyboard to rename it"},
      {"back-up name",
       {"/U"},
       {{"TELIX.USE", testing::downloadRecord("88-05-29", "00:17:17", {"FOO.ZIP"})}},
       0,
       "qnbw: ALPHA.QBW backed up as ALPHA.BAK: no keyboard to ask for a back-up name\n"
       "qnbw: EXTEN.QBW backed up as EXTEN.BAK: no keyboard to ask for a back-up name"},
  };
  for (const Unseen& c : cases) {
    for (const bool dumb : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (dumb ? ", TERM=dumb" : ", TERM unset"));
      for (const char* name : {"ALPHA.BAK", "EXTEN.BAK"}) std::filesystem::remove(dir_ / name);
      writeFile("SETUP.QBW", askingSettings);
      writeFile("TELIX.USE", longName);
      writeFile("ALPHA.QBW", testing::dataFileText("0", "0", {}));
      writeFile("EXTEN.QBW", testing::dataFileText("0", "0", {}));
      for (const auto& [name, bytes] : c.files) writeFile(name, bytes);
      std::vector<std::string> argv = {QNBW_BINARY};
      argv.insert(argv.end(), c.args.begin(), c.args.end());
      const std::optional<std::string> term = dumb ? std::optional<std::string>("dumb") : std::nullopt;
      const KeyboardRun r = runWithKeyboardOnly(dir_, argv, term, dumb);

      EXPECT_EQ(r.status, 0);
      std::string lines = c.question + "\n";
      // The terminal makes each line end a CR LF.
      for (std::size_t at = 0; dumb && (at = lines.find('\n', at)) != std::string::npos; at += 2) lines.insert(at, "\r");
      EXPECT_EQ(dumb ? r.terminal : r.err, lines);
      const Files after = filesIn(dir_);
      EXPECT_EQ(after.at("ALPHA.QBW"), after.at("EXTEN.QBW"));  // one name: the same in both orders
      EXPECT_NE(after.at("ALPHA.QBW"), testing::dataFileText("0", "0", {}));
    }
  }
}

}  // namespace
}  // namespace qnbw
