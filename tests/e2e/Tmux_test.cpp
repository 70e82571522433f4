#include "Tmux.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

namespace qnbw {
namespace {

using TmuxSessionTest = TmuxTest;

TEST_F(TmuxSessionTest, ArgumentsReachTheProgramUntouchedInItsDirectory) {
  // A shell would split the blank and the semicolon and expand the dollar.
  TmuxSession session({"printf", "%s|%s\\n", "a b;c $HOME", "\\033"}, dir_.string());
  ASSERT_EQ(session.waitForExit(), 0) << session.screenText();
  const std::vector<std::string> rows = session.capture();
  ASSERT_EQ(rows.size(), 25u);
  EXPECT_EQ(rows[0], "a b;c $HOME|\\033");
  EXPECT_EQ(rows[1], "");

  TmuxSession pwd({"pwd"}, dir_.string());
  ASSERT_EQ(pwd.waitForExit(), 0);
  EXPECT_EQ(pwd.capture()[0], dir_.string());
}

TEST_F(TmuxSessionTest, ReportsTheExitStatus) {
  TmuxSession failing({"false"}, dir_.string());
  EXPECT_EQ(failing.waitForExit(), 1);
  // Once cat has answered a line it is surely running, and Ctrl+C ends it.
  TmuxSession interrupted({"cat"}, dir_.string());
  interrupted.sendKeys({"x", "Enter"});
  ASSERT_TRUE(interrupted.waitUntil([&] { return interrupted.capture()[1] == "x"; })) << interrupted.screenText();
  interrupted.sendKeys({"C-c"});
  EXPECT_EQ(interrupted.waitForExit(), 128 + SIGINT);
  TmuxSession environment({"printenv", "QNBW_TMUX_TEST"}, dir_.string(), {"QNBW_TMUX_TEST=set here"});
  EXPECT_EQ(environment.waitForExit(), 0);
  EXPECT_EQ(environment.capture()[0], "set here");
}

// A test that runs out of time leaves the program where it is: the end of
// the session ends it and the server, even when it ignores the hangup.
TEST_F(TmuxSessionTest, TheSessionsEndEndsItsServerAndItsProgram) {
  std::optional<pid_t> program;
  std::optional<pid_t> server;
  {
    TmuxSession session({"nohup", "sleep", "600"}, dir_.string());
    program = session.programPid();
    server = session.serverPid();
    ASSERT_TRUE(program && server);
    // Once nohup has become sleep, the hangup is ignored.
    ASSERT_TRUE(session.waitUntil([&] {
      std::string name;
      std::ifstream("/proc/" + std::to_string(*program) + "/comm") >> name;
      return name == "sleep";
    })) << session.screenText();
  }
  EXPECT_FALSE(e2e::running(*program));
  EXPECT_FALSE(e2e::running(*server));
}

TEST_F(TmuxSessionTest, KeysAndTextReachTheProgram) {
  TmuxSession cat({"cat"}, dir_.string());
  cat.sendText("h\u00e9llo; $x");
  cat.sendKeys({"Enter"});
  // The terminal echoes the line, then cat writes it again.
  const std::string line = "h\u00e9llo; $x";
  ASSERT_TRUE(cat.waitUntil([&] {
    const std::vector<std::string> rows = cat.capture();
    return rows[0] == line && rows[1] == line;
  })) << cat.screenText();
  EXPECT_EQ(cat.exitStatus(), std::nullopt);
  // The process id is the program's own, not its wrapper's.
  const std::optional<pid_t> pid = cat.programPid();
  ASSERT_TRUE(pid.has_value());
  std::string name;
  std::ifstream("/proc/" + std::to_string(*pid) + "/comm") >> name;
  EXPECT_EQ(name, "cat");
  cat.sendKeys({"C-d"});
  EXPECT_EQ(cat.waitForExit(), 0);
}

TEST_F(TmuxSessionTest, CaptureWithEscapesShowsColours) {
  TmuxSession session({"printf", "\\033[31;44mred\\033[0m plain\\n"}, dir_.string());
  ASSERT_EQ(session.waitForExit(), 0);
  EXPECT_EQ(session.capture()[0], "red plain");
  const std::string escapes = session.captureEscapes();
  EXPECT_EQ(escapes.substr(0, escapes.find('\n')), "\x1b[31m\x1b[44mred\x1b[39m\x1b[49m plain")
      << ::testing::PrintToString(escapes);
}

}  // namespace
}  // namespace qnbw
