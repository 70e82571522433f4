// The real binary with no terminal: keys from standard input, the final
// screen's text on standard output, and the exit status a script sees.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "PlainRun.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;

const std::string emptyData = "Quennelbrightwhistler v2.5\r\n 0 \r\n 0 \r\n 0 \r\n";

class PlainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qnbw-e2e-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void install() {
    PlainResult init = runPlain(dir_, {QNBW_INIT_BINARY}, "");
    ASSERT_EQ(init.status, 0) << init.err;
  }
  PlainResult qnbw(const std::string& keys, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv{QNBW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runPlain(dir_, argv, keys);
  }
  static void expectPlainText(const PlainResult& r) {
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(r.out.find('\a'), std::string::npos);
    EXPECT_EQ(r.out.find('\r'), std::string::npos);
  }

  fs::path dir_;
};

std::string logText() {
  return "88-05-29  00:16:25  Connected with : Joe's BBS\r\n"
         "88-05-29  00:16:25  ++ Settings    : 2400,N,8,1\r\n"
         "88-05-29  00:17:17  Download using Telink protocol.\r\n"
         "88-05-29  00:17:19  ++ File : D:\\DL\\ZTC100.ARC\r\n"
         "88-05-29  00:41:09  ++ Chars per second : 165\r\n"
         "88-05-29  00:41:10  ++ File : D:\\DL\\readme.txt\r\n"
         "88-05-29  00:41:12  ++ Chars per second : 165\r\n"
         "88-05-29  01:23:11  Hangup command selected.\r\n";
}

TEST_F(PlainTest, QuitShowsTheClosingScreenAndEndsWithStatus0) {
  PlainResult r = qnbw("7");
  EXPECT_EQ(r.status, 0);
  expectPlainText(r);
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')), std::string(21, ' ') + "Thanks for using Quennelbrightwhistler");
  EXPECT_EQ(r.err, "");
}

TEST_F(PlainTest, EndOfKeyboardInputEndsAtOnce) {
  PlainResult r = qnbw("");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qnbw: keyboard input ended\n");
  expectPlainText(r);
  EXPECT_NE(r.out.find("3. Configuration Setup"), std::string::npos);
  EXPECT_NE(r.out.find("Enter choice:"), std::string::npos);
}

TEST_F(PlainTest, MissingSettingsFile) {
  PlainResult r = qnbw("3");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.substr(0, r.out.find("\n", 1) + 1), "\nERROR: File not found.\n");
  EXPECT_NE(r.out.find("     Current directory  -->  " + dir_.string() + "\n"), std::string::npos);
  EXPECT_NE(r.out.find("Hit any key:"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "curdir.qbw"));
}

TEST_F(PlainTest, TruncatedSettingsFileIsFatal) {
  writeFile("SETUP.QBW", "TELIX.USE\r\n\r\n 700 \r\n");
  PlainResult r = qnbw("1");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("ERROR: And it's a fatal error!"), std::string::npos);
  EXPECT_NE(r.out.find("Error code = 62\n"), std::string::npos);
}

TEST_F(PlainTest, DataFileProblemsEndAnUnattendedRunWithStatus1) {
  install();
  writeFile("TELIX.USE", logText());
  struct Case {
    const char* name;
    std::string alpha;
    std::string shown;
  };
  std::string over = emptyData;
  for (int i = 0; i < 701; ++i) over += "N" + std::to_string(i) + ".ZIP\r\n";
  const Case cases[] = {
      {"missing", "", "ERROR: File not found."},
      {"incompatible", "Some other program\r\n 0 \r\n 0 \r\n 0 \r\n",
       "The current data file is not compatible with version 2.5."},
      {"over capacity", over, "ALPHA.QBW contains more than that maximum."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "ALPHA.QBW");
    if (!c.alpha.empty()) writeFile("ALPHA.QBW", c.alpha);
    PlainResult r = qnbw("", {"/U"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(c.shown), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("keyboard"), std::string::npos) << r.err;  // no key was awaited
    if (!c.alpha.empty()) {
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
  EXPECT_NE(r.out.find("Data update completed.  Download filenames retrieved: 2\n"), std::string::npos) << r.out;
  const std::string alpha = "Quennelbrightwhistler v2.5\r\n 880529 \r\n 4110 \r\n 2 \r\n"
                            "README.TXT  \r\nZTC100.ARC  \r\n";
  const std::string exten = "Quennelbrightwhistler v2.5\r\n 880529 \r\n 4110 \r\n 2 \r\n"
                            "ZTC100.ARC  \r\nREADME.TXT  \r\n";
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
  EXPECT_EQ(readFile("EXTEN.QBW"), exten);
  EXPECT_EQ(readFile("ALPHA.BAK"), emptyData);
  EXPECT_EQ(readFile("EXTEN.BAK"), emptyData);

  r = qnbw("", {"/U"});  // nothing new the second time
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Download filenames retrieved: 0\n"), std::string::npos) << r.out;
  EXPECT_EQ(readFile("ALPHA.QBW"), alpha);
}

TEST_F(PlainTest, APromptDueWithTheKeyboardClosedChangesNothing) {
  install();
  writeFile("TELIX.USE", logText());
  writeFile("SETUP.QBW", "TELIX.USE\r\n\r\n 700 \r\n 0 \r\nENABLED\r\nYES\r\nyes\r\n 3 \r\n");
  PlainResult r = qnbw("", {"/U"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qnbw: keyboard input ended\n");
  EXPECT_NE(r.out.find("Enter back-up filename for ALPHA.QBW:"), std::string::npos) << r.out;
  EXPECT_EQ(readFile("ALPHA.QBW"), emptyData);
  EXPECT_EQ(readFile("EXTEN.QBW"), emptyData);
}

TEST_F(PlainTest, SignalsEndTheProgramWithTheirStatus) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    int keys[2];
    ASSERT_EQ(pipe(keys), 0);  // kept open: the program waits at the menu
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, keys[0], 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, dir_.c_str());
    char* argv[] = {const_cast<char*>(QNBW_BINARY), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, QNBW_BINARY, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(keys[0]);
    // Waiting in a read of the pipe, it is at the menu with its handlers set.
    const auto waitingForAKey = [&] {
      std::ifstream wchan("/proc/" + std::to_string(pid) + "/wchan");
      std::string where;
      wchan >> where;
      return where.find("pipe") != std::string::npos;
    };
    for (int tries = 0; tries < 1000 && !waitingForAKey(); ++tries) usleep(10000);
    kill(pid, signal);
    int status = 0;
    waitpid(pid, &status, 0);
    close(keys[1]);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal);
  }
}

TEST_F(PlainTest, InitRefusesToOverwrite) {
  install();
  writeFile("ALPHA.QBW", "mine\r\n");
  fs::remove(dir_ / "SETUP.QBW");
  PlainResult r = runPlain(dir_, {QNBW_INIT_BINARY}, "");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("ALPHA.QBW already exists"), std::string::npos);
  EXPECT_EQ(readFile("ALPHA.QBW"), "mine\r\n");
  EXPECT_FALSE(fs::exists(dir_ / "SETUP.QBW"));
}

}  // namespace
}  // namespace qnbw::e2e
