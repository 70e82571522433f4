// The command line of the real binary, without a terminal: a first word of
// two dashes makes a command (--help and --version among them), -h and /?
// alone are the help too, every other command line is the program's own;
// and what a new user is told when the directory has no settings file.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlainRun.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;

class CommandLineTest : public testing::TempDirTest {
 protected:
  PlainResult qnbw(const std::vector<std::string>& args, const std::string& keys = "") {
    std::vector<std::string> argv{QNBW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runPlain(dir_, argv, keys);
  }
  bool directoryEmpty() const { return fs::is_empty(dir_); }
  static std::string row(const PlainResult& r, std::size_t number) {
    const std::vector<std::string> rows = rowsOf(r.out);
    return number <= rows.size() ? rows[number - 1] : "(no row " + std::to_string(number) + ")";
  }
  std::string missingLine() const {
    return "no SETUP.QBW in " + dir_.string() + "; qnbw-init creates a new set of files";
  }
};

TEST_F(CommandLineTest, HelpAndVersionAnswerAndEnd) {
  PlainResult help = qnbw({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.err, "");
  EXPECT_TRUE(help.out.starts_with("usage: qnbw [/U [--quiet]]\n")) << help.out;
  for (const char* mentioned : {"/U ", "--quiet", "--find", "--list", "--by-extension", "--add", "--remove", "--check",
                                "--repair", "--help", "-h", "/?", "--version", "Exit status", "SETUP.QBW", "qnbw-init",
                                "qnbw(1)"})
    EXPECT_NE(help.out.find(mentioned), std::string::npos) << mentioned;
  for (const std::string& line : rowsOf(help.out)) EXPECT_LE(line.size(), 80u) << line;
  // Where DOS and Unix users look for it, the same text.
  for (const char* asked : {"-h", "/?"}) {
    SCOPED_TRACE(asked);
    const PlainResult same = qnbw({asked});
    EXPECT_EQ(same.status, 0);
    EXPECT_EQ(same.err, "");
    EXPECT_EQ(same.out, help.out);
  }

  PlainResult version = qnbw({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "qnbw 2.5\n");
  EXPECT_EQ(version.err, "");
  EXPECT_TRUE(directoryEmpty());  // no screen, no file looked for or made
}

TEST_F(CommandLineTest, AnyOtherCommandLineShowsTheMenu) {
  const std::vector<std::vector<std::string>> lines = {
      {}, {"-H"}, {"-h", "x"}, {"/?", "-h"}, {"/??"}, {"-help", "-version"}, {"hello", "world"}};
  for (const std::vector<std::string>& args : lines) {
    SCOPED_TRACE(::testing::PrintToString(args));
    PlainResult r = qnbw(args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qnbw: keyboard input ended\n");
    EXPECT_EQ(row(r, 1).substr(0, 26), " Quennelbrightwhistler 2.5");
    EXPECT_EQ(row(r, 18), std::string(30, ' ') + "7. Quit Program");
    EXPECT_EQ(row(r, 21), std::string(33, ' ') + "Enter choice:");
  }
}

TEST_F(CommandLineTest, TheSwitchMeansUnattendedBesideAnythingElse) {
  ASSERT_EQ(runPlain(dir_, {QNBW_INIT_BINARY}, "").status, 0);
  const std::string d = "88-05-29";
  writeFile("TELIX.USE", testing::logLine(d, "00:17:17", testing::downloadEvent("Telink")) +
                             testing::logLine(d, "00:17:19", testing::fileEvent("D:\\DL\\ZTC100.ARC")) +
                             testing::logLine(d, "00:41:09", testing::charsPerSecondEvent("165")));
  // Each run after the first finds nothing new, and says so the same way.
  const std::vector<std::vector<std::string>> lines = {{"x", "/U"}, {"-version/u"}, {"x/Uy"}, {"/u", "-x"}};
  std::string count = "1";
  for (const std::vector<std::string>& args : lines) {
    SCOPED_TRACE(::testing::PrintToString(args));
    PlainResult r = qnbw(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(row(r, 16), std::string(13, ' ') + "Data update completed.  Download filenames retrieved: " + count);
    count = "0";
  }
  EXPECT_EQ(readFile("ALPHA.QBW"), testing::dataFileText("880529", "1719", {"ZTC100.ARC"}));

  // A command's line is no update, "/U" on it or a command beside "/U".
  writeFile("ALPHA.QBW", testing::dataFileText("0", "0", {}));
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--find", "/U"}, {"--help", "/U"}, {"/U", "--find", "*"}, {"/u", "--version"}}) {
    SCOPED_TRACE(::testing::PrintToString(args));
    PlainResult r = qnbw(args);
    EXPECT_NE(r.status, 0);
    EXPECT_EQ(r.out, "");
  }
  EXPECT_EQ(readFile("ALPHA.QBW"), testing::dataFileText("0", "0", {}));
}

// The screen of a missing settings file, as it always was; the end of the
// program adds the one line that tells a new user what to run.
TEST_F(CommandLineTest, FirstRunNamesQnbwInit) {
  const std::string afterError =
      "\n"
      "Make sure all of QNBW's data files are in the\n"
      "program's current directory, and that the program\n"
      "is configured with the proper name and path for\n"
      "your Telix Usage Log.\n"
      "\n"
      "\n"
      "     Current directory  -->  " + dir_.string() + "\n"
      "\n"
      "Current usage log name  -->\n"
      "\n"
      "Current usage log path  -->\n";

  PlainResult unattended = qnbw({"/U"});
  EXPECT_EQ(unattended.status, 1);
  EXPECT_EQ(unattended.out, "\nERROR: File not found.\n" + afterError);
  EXPECT_EQ(unattended.err, "qnbw: error 53: " + missingLine() + "\n");

  PlainResult ended = qnbw({}, "3");  // the keys end at the trap's pause
  EXPECT_EQ(ended.status, 1);
  EXPECT_EQ(ended.out, "\nERROR: File not found.\n" + afterError + "\n\nHit any key:\n");
  EXPECT_EQ(ended.err, "qnbw: keyboard input ended\nqnbw: " + missingLine() + "\n");

  PlainResult quit = qnbw({}, "3x7");  // the trap's pause, the menu again, quit
  EXPECT_EQ(quit.status, 0);
  EXPECT_EQ(row(quit, 1), std::string(21, ' ') + "Thanks for using Quennelbrightwhistler");
  EXPECT_EQ(quit.err, "qnbw: " + missingLine() + "\n");
  EXPECT_TRUE(directoryEmpty());

  ASSERT_EQ(runPlain(dir_, {QNBW_INIT_BINARY}, "").status, 0);
  writeFile("TELIX.USE", "");
  PlainResult later = qnbw({"/U"});
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_EQ(later.err, "");
}

TEST_F(CommandLineTest, InitAnswersHelpAndVersion) {
  PlainResult help = runPlain(dir_, {QNBW_INIT_BINARY, "--help"}, "");
  EXPECT_EQ(help.status, 0);
  EXPECT_TRUE(help.out.starts_with("usage: qnbw-init [directory]\n")) << help.out;
  EXPECT_EQ(help.err, "");
  PlainResult version = runPlain(dir_, {QNBW_INIT_BINARY, "--version"}, "");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "qnbw-init 2.5\n");
  PlainResult wrong = runPlain(dir_, {QNBW_INIT_BINARY, "a", "b"}, "");
  EXPECT_EQ(wrong.status, 2);
  EXPECT_EQ(wrong.err, "usage: qnbw-init [directory]\n");
  EXPECT_TRUE(directoryEmpty());
}

// A write that fails part of the way leaves no half set behind, which the
// next run would refuse: here a limit on the size of files lets the data
// files (43 bytes) through and stops the settings file (more than 60).
TEST_F(CommandLineTest, InitTakesBackAHalfMadeSet) {
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const rlimit limit{50, 50};
    std::signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    dup2(err[1], 2);
    if (setrlimit(RLIMIT_FSIZE, &limit) == 0 && chdir(dir_.c_str()) == 0)
      execl(QNBW_INIT_BINARY, QNBW_INIT_BINARY, static_cast<char*>(nullptr));
    _exit(99);
  }
  close(err[1]);
  std::string message;
  char buffer[512];
  for (ssize_t n; (n = read(err[0], buffer, sizeof buffer)) > 0;) message.append(buffer, static_cast<std::size_t>(n));
  close(err[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_TRUE(message.starts_with("qnbw-init: ") && message.ends_with("(error 61)\n")) << message;
  EXPECT_TRUE(directoryEmpty());

  EXPECT_EQ(runPlain(dir_, {QNBW_INIT_BINARY}, "").status, 0);
  EXPECT_TRUE(exists("SETUP.QBW") && exists("ALPHA.QBW") && exists("EXTEN.QBW"));
}

}  // namespace
}  // namespace qnbw::e2e
