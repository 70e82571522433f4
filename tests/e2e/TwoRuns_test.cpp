// Two runs of the real program in one directory: an open session in tmux
// beside `qnbw /U` as cron starts it, or a second session. Whatever each
// records or saves stays, the two data files in step, stamps never back.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Files.h"
#include "PlainRun.h"
#include "Preload.h"
#include "Processes.h"
#include "Tmux.h"
#include "support/Builders.h"
#include "support/TempDir.h"

extern char** environ;

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;

constexpr auto patience = std::chrono::seconds(10);

// A data file's stamp and names, the blanks of the names dropped.
struct DataFile {
  std::string date, time;
  std::set<std::string> names;
  std::vector<std::string> order;
};

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r')) text.pop_back();
  while (!text.empty() && text.front() == ' ') text.erase(text.begin());
  return text;
}

DataFile parse(const std::string& bytes) {
  DataFile file;
  std::istringstream lines(bytes);
  std::string line;
  for (int n = 1; std::getline(lines, line); ++n) {
    if (n == 2) file.date = trimmed(line);
    if (n == 3) file.time = trimmed(line);
    if (n >= 5) {
      file.names.insert(trimmed(line));
      file.order.push_back(trimmed(line));
    }
  }
  return file;
}

// The log's four completed downloads, after the data files' stamp.
const std::vector<std::string> logNames = {"UPD1.ZIP", "UPD2.ARC", "UPD3.LZH", "UPD4.TXT"};

class TwoRunsTest : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    writeFiles(settingsText("700", "ENABLED", "YES", "no"));
  }
  void TearDown() override {
    sessions_.clear();
    TmuxTest::TearDown();
  }
  void writeFiles(const std::string& settings) {
    writeFile("SETUP.QBW", settings);
    writeFile("ALPHA.QBW", dataFileText("940315", "91500", {"B.ARC", "D.ZIP"}));
    writeFile("EXTEN.QBW", dataFileText("940315", "91500", {"B.ARC", "D.ZIP"}));
    std::vector<std::string> paths;
    for (const std::string& name : logNames) paths.push_back("C:\\DL\\" + name);
    writeFile("TELIX.USE", testing::downloadRecord("94-12-01", "12:00:00", paths));
  }
  TmuxSession& session(const std::vector<std::string>& environment = {}) {
    sessions_.push_back(std::make_unique<TmuxSession>(std::vector<std::string>{QNBW_BINARY}, dir_.string(),
                                                      environment));
    TmuxSession& s = *sessions_.back();
    EXPECT_TRUE(s.waitFor("Enter choice:", patience)) << s.screenText();
    return s;
  }
  static void waitFor(const TmuxSession& s, const std::string& text) {
    ASSERT_TRUE(s.waitFor(text, patience)) << "waiting for \"" << text << "\" on\n" << s.screenText();
  }
  // A manual entry of the names, left at its review.
  static void enterAndReview(TmuxSession& s, const std::vector<std::string>& names) {
    s.sendText("4");
    waitFor(s, "Input filename #3");
    for (const std::string& name : names) s.sendText(name + "\r");
    s.sendText("\r");
    waitFor(s, "Is everything correct? (Y/n)");
  }
  static void accept(TmuxSession& s) {
    s.sendText("y");
    waitFor(s, "Manual entry completed.  Hit any key:");
    s.sendText("k");
    waitFor(s, "Enter choice:");
  }
  PlainResult update(const std::vector<std::string>& environment = {}) {
    return runPlain(dir_, {QNBW_BINARY, "/U"}, "", std::chrono::seconds(30), environment);
  }
  // Both data files hold exactly the names, in step, with the stamp.
  void expectBothFiles(const std::set<std::string>& names, const std::string& date, const std::string& time) {
    for (const char* name : {"ALPHA.QBW", "EXTEN.QBW"}) {
      SCOPED_TRACE(name);
      const DataFile file = parse(readFile(name));
      EXPECT_EQ(file.names, names);
      EXPECT_EQ(file.order.size(), names.size());
      EXPECT_EQ(file.date, date);
      EXPECT_EQ(file.time, time);
    }
    EXPECT_FALSE(exists("TEMP.QBW"));
  }
  static std::set<std::string> withLogNames(std::set<std::string> names) {
    names.insert(logNames.begin(), logNames.end());
    return names;
  }

  std::vector<std::unique_ptr<TmuxSession>> sessions_;
};

TEST_F(TwoRunsTest, AnUpdateWhileAManualEntryWaitsAtItsReviewLosesNothing) {
  TmuxSession& entry = session();
  enterAndReview(entry, {"TYPED1.ZIP", "TYPED2.ZIP", "TYPED3.ZIP"});
  const PlainResult cron = update();
  ASSERT_EQ(cron.status, 0) << cron.err;
  expectBothFiles(withLogNames({"B.ARC", "D.ZIP"}), "941201", "120000");
  accept(entry);
  expectBothFiles(withLogNames({"B.ARC", "D.ZIP", "TYPED1.ZIP", "TYPED2.ZIP", "TYPED3.ZIP"}), "941201", "120000");
}

TEST_F(TwoRunsTest, TwoManualEntriesAcceptedOneAfterTheOtherKeepBothNames) {
  TmuxSession& first = session();
  TmuxSession& second = session();
  enterAndReview(first, {"FIRST.ZIP"});
  enterAndReview(second, {"SECOND.ZIP"});
  accept(first);
  accept(second);
  expectBothFiles({"B.ARC", "D.ZIP", "FIRST.ZIP", "SECOND.ZIP"}, "940315", "91500");
}

// A configuration saved while another session sits in the search, and the
// search's leading characters saved, in either order: both stay.
TEST_F(TwoRunsTest, TwoSessionsSettingsSavesBothStay) {
  for (const bool configurationFirst : {true, false}) {
    SCOPED_TRACE(configurationFirst ? "configuration first" : "search first");
    writeFiles(settingsText("700", "ENABLED", "YES", "no"));
    sessions_.clear();
    TmuxSession& search = session();
    TmuxSession& configuration = session();
    search.sendText("5");
    waitFor(search, "Input argument to search for");
    configuration.sendText("3");
    waitFor(configuration, "Configuration");
    const auto saveConfiguration = [&] {
      configuration.sendText("2");
      waitFor(configuration, "Enter new maximum");
      configuration.sendText("750\r");
      waitFor(configuration, "750");
      configuration.sendText("7");
      waitFor(configuration, "Enter choice:");
    };
    const auto saveLeadingCharacters = [&] {
      search.sendText("N\r");
      waitFor(search, "How many leading characters");
      search.sendText("5\r");
      ASSERT_TRUE(TmuxSession::waitUntil([&] { return readFile("SETUP.QBW").find("\r\n 5 \r\n") != std::string::npos; },
                                         patience));
    };
    if (configurationFirst) {
      saveConfiguration();
      saveLeadingCharacters();
    } else {
      saveLeadingCharacters();
      saveConfiguration();
    }
    const std::string settings = readFile("SETUP.QBW");
    EXPECT_NE(settings.find("\r\n 750 \r\n"), std::string::npos) << settings;
    EXPECT_NE(settings.find("\r\n 5 \r\n"), std::string::npos) << settings;
  }
}

// A wait of 0 gives up at once: no wait at all, not one without end.
TEST_F(TwoRunsTest, AnUpdateGivesUpAfterItsWaitWithEveryFileAsItWas) {
  const Files before = filesIn(dir_);
  DirectoryHeld other(dir_);
  for (const auto& [setting, seconds] : {std::pair{"1", std::chrono::seconds(1)}, {"0", std::chrono::seconds(0)}}) {
    SCOPED_TRACE(setting);
    const auto start = std::chrono::steady_clock::now();
    const PlainResult cron = update({std::string("QNBW_LOCK_WAIT=") + setting});
    const auto took = std::chrono::steady_clock::now() - start;
    EXPECT_GE(took, seconds);
    EXPECT_LT(took, seconds + std::chrono::seconds(10));
    EXPECT_EQ(cron.status, 1);
    EXPECT_EQ(cron.err, "qnbw: another program is changing the files in " + dir_.string() + "; gave up after " +
                            setting + " s, nothing was changed\n");
    EXPECT_EQ(filesIn(dir_), before);
  }
}

TEST_F(TwoRunsTest, AnInteractiveRunSaysItWaitsAndGoesOnOnceTheLockIsFree) {
  DirectoryHeld other(dir_);
  TmuxSession& s = session();
  s.sendText("1");
  waitFor(s, "Another QNBW is changing the files in this directory.  Waiting ...");
  other.release();
  waitFor(s, "Data update completed.  Hit any key:");
  EXPECT_EQ(s.screenText().find("Waiting ..."), std::string::npos);
  expectBothFiles(withLogNames({"B.ARC", "D.ZIP"}), "941201", "120000");
}

// A writer killed while it holds the lock leaves none behind: the next run
// goes through at once, and does the work.
TEST_F(TwoRunsTest, AWriterKilledHoldingTheLockHoldsUpNoOne) {
  const PlainResult killed = runPlain(dir_, {QNBW_BINARY, "/U"}, "", std::chrono::seconds(30),
                                      {faultPreload(), "QNBW_FAULT=rename .ALPHA.QBW.qnbw 1 kill"});
  ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.err;
  const PlainResult next = update({"QNBW_LOCK_WAIT=0"});
  EXPECT_EQ(next.status, 0) << next.err;
  expectBothFiles(withLogNames({"B.ARC", "D.ZIP"}), "941201", "120000");
}

// Started with nothing on standard input and the output dropped.
pid_t spawnQuietly(std::vector<std::string> argv) {
  const std::vector<char*> args = pointersTo(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? pid : -1;
}

int exitStatusOf(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Two writers started together, five times: each gives its own result, as
// if it had run alone before or after the other.
TEST_F(TwoRunsTest, WritersStartedTogetherGiveBothResults) {
  const std::string original = readFile("ALPHA.QBW");
  struct Case {
    const char* what;
    std::vector<std::string> other;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {"two updates", {QNBW_BINARY, "/U"}, withLogNames({"B.ARC", "D.ZIP"})},
      {"an update and --add", {QNBW_BINARY, "--add", "ADDED.ZIP"}, withLogNames({"ADDED.ZIP", "B.ARC", "D.ZIP"})},
      {"an update and --remove", {QNBW_BINARY, "--remove", "B.ARC"}, withLogNames({"D.ZIP"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int attempt = 0; attempt < 5; ++attempt) {
      writeFiles(settingsText("700", "ENABLED", "YES", "no"));
      const pid_t update = spawnQuietly({QNBW_BINARY, "/U"});
      const pid_t other = spawnQuietly(c.other);
      ASSERT_GT(update, 0);
      ASSERT_GT(other, 0);
      EXPECT_EQ(exitStatusOf(update), 0);
      EXPECT_EQ(exitStatusOf(other), 0);
      expectBothFiles(c.names, "941201", "120000");
      // Each back-up is a whole list, as one of the writers found it: the
      // original, or what the other left.
      const std::string bytes = readFile("ALPHA.BAK");
      const DataFile backUp = parse(bytes);
      EXPECT_EQ(bytes, dataFileText(backUp.date, backUp.time, backUp.order));
      EXPECT_TRUE(bytes == original || backUp.names != parse(original).names) << bytes;
    }
  }
}

// The start-up sweep removes a work file that no running program holds,
// and leaves the one of a manual entry that waits at a question.
TEST_F(TwoRunsTest, TheSweepTellsAWorkFileInUseFromOneLeftBehind) {
  writeFile("TEMP.QBW", "A.ZIP\r\n");
  PlainResult cron = update();
  ASSERT_EQ(cron.status, 0) << cron.err;
  EXPECT_FALSE(exists("TEMP.QBW"));

  writeFiles(settingsText("700", "ENABLED", "YES", "yes"));
  TmuxSession& entry = session();
  enterAndReview(entry, {"HELD.ZIP"});
  entry.sendText("y");
  waitFor(entry, "Enter back-up filename for ALPHA.QBW:");  // the work file is written
  ASSERT_TRUE(exists("TEMP.QBW"));
  cron = runPlain(dir_, {QNBW_BINARY, "/U"}, "\r\r", std::chrono::seconds(30));
  ASSERT_EQ(cron.status, 0) << cron.err;
  EXPECT_TRUE(exists("TEMP.QBW"));
  entry.sendText("\r");
  waitFor(entry, "Enter back-up filename for EXTEN.QBW:");
  entry.sendText("\r");
  waitFor(entry, "Manual entry completed.  Hit any key:");
  expectBothFiles(withLogNames({"B.ARC", "D.ZIP", "HELD.ZIP"}), "941201", "120000");
}

// Two downloads in one record, one of them with a name too long for DOS:
// two updates at once must not leave the two files with different names.
class SplitTest : public TwoRunsTest {
 protected:
  void writeSplitFiles(const std::string& settings, const std::string& alpha, const std::string& exten) {
    writeFile("SETUP.QBW", settings);
    writeFile("ALPHA.QBW", alpha);
    writeFile("EXTEN.QBW", exten);
    writeFile("TELIX.USE",
              testing::downloadRecord("94-12-01", "12:00:00", {"C:\\DL\\FIRST.ZIP", "C:\\DL\\A-LONG-BBS-NAME.ZIP"}));
  }
  // The session's update, from the menu to its rename question.
  TmuxSession& updateUpToTheRenameQuestion() {
    TmuxSession& s = session();
    s.sendText("1");
    waitFor(s, "Please rename it, or hit <Enter> to remove it:");
    return s;
  }
  // Another update, quiet, that names the long one ALONG.ZIP.
  void quietUpdateMeanwhile(const std::string& keys, const std::string& printed) {
    const PlainResult other = runPlain(dir_, {QNBW_BINARY, "/U", "--quiet"}, keys, std::chrono::seconds(30));
    ASSERT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(other.out, printed);
  }
  void finishWith(TmuxSession& s, const std::string& answer) {
    s.sendText(answer + "\r");
    waitFor(s, "Data update completed.  Hit any key:");
    s.sendText("k");
    waitFor(s, "Enter choice:");
  }
};

// An update waits at its rename question while another records both
// downloads, the long one as ALONG.ZIP; the answer typed afterwards goes
// into both files beside them.
TEST_F(SplitTest, AnUpdateWhileTheFirstPassAsksLeavesEveryNameInBothFiles) {
  const std::string empty = dataFileText("0", "0", {});
  writeSplitFiles(settingsText("700", "ENABLED", "YES", "no"), empty, empty);
  TmuxSession& waiting = updateUpToTheRenameQuestion();
  quietUpdateMeanwhile("ALONG.ZIP\nALONG.ZIP\n", "ALONG.ZIP\nFIRST.ZIP\n");
  expectBothFiles({"ALONG.ZIP", "FIRST.ZIP"}, "941201", "120000");
  finishWith(waiting, "OTHER.ZIP");
  expectBothFiles({"ALONG.ZIP", "FIRST.ZIP", "OTHER.ZIP"}, "941201", "120000");
}

// The mirror: EXTEN.QBW behind, so the question comes in the extension pass.
TEST_F(SplitTest, AnUpdateWhileTheExtensionPassAsksLeavesEveryNameInBothFiles) {
  writeSplitFiles(settingsText("700", "ENABLED", "YES", "no"),
                  dataFileText("941201", "120000", {"ALONG.ZIP", "FIRST.ZIP"}), dataFileText("0", "0", {}));
  TmuxSession& waiting = updateUpToTheRenameQuestion();
  EXPECT_NE(waiting.screenText().find("Analyzing EXTEN.QBW"), std::string::npos) << waiting.screenText();
  quietUpdateMeanwhile("ALONG.ZIP\n", "ALONG.ZIP\nFIRST.ZIP\n");
  expectBothFiles({"ALONG.ZIP", "FIRST.ZIP"}, "941201", "120000");
  finishWith(waiting, "OTHER.ZIP");
  expectBothFiles({"ALONG.ZIP", "FIRST.ZIP", "OTHER.ZIP"}, "941201", "120000");
}

// An update waits at its back-up name question, its rename answered, while
// --add, --remove and another update run: what each recorded or removed
// stays so, and the waiting update's names join them in both files.
TEST_F(SplitTest, WritersWhileABackUpQuestionWaitsLeaveTheFilesInStep) {
  const std::string before = dataFileText("940315", "91500", {"B.ARC", "D.ZIP"});
  writeSplitFiles(settingsText("700", "ENABLED", "YES", "yes"), before, before);
  TmuxSession& waiting = updateUpToTheRenameQuestion();
  waiting.sendText("OTHER.ZIP\r");
  waitFor(waiting, "Enter back-up filename for ALPHA.QBW:");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{QNBW_BINARY, "--add", "ADDED.ZIP"}, {QNBW_BINARY, "--remove", "B.ARC"}}) {
    const PlainResult r = runPlain(dir_, command, "", std::chrono::seconds(30));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  const PlainResult other = runPlain(dir_, {QNBW_BINARY, "/U"}, "ALONG.ZIP\r\r\r", std::chrono::seconds(30));
  ASSERT_EQ(other.status, 0) << other.err;
  expectBothFiles({"ADDED.ZIP", "ALONG.ZIP", "D.ZIP", "FIRST.ZIP"}, "941201", "120000");
  waiting.sendText("\r");
  waitFor(waiting, "Enter back-up filename for EXTEN.QBW:");
  waiting.sendText("\r");
  waitFor(waiting, "Data update completed.  Hit any key:");
  expectBothFiles({"ADDED.ZIP", "ALONG.ZIP", "D.ZIP", "FIRST.ZIP", "OTHER.ZIP"}, "941201", "120000");
  waiting.sendText("k");
  waitFor(waiting, "Enter choice:");
}

// ALPHA.QBW is kept for its back-up at its question; another writer
// replaces both files while the second question waits, with back-ups
// switched off for it. Each back-up is its file as it was at its
// question, a file of its own, and the names of both go into both files.
TEST_F(SplitTest, AWriterBetweenTheBackUpQuestionsLeavesEachBackUpAsItsFileWasThen) {
  const std::string before = dataFileText("940315", "91500", {"B.ARC", "D.ZIP"});
  writeSplitFiles(settingsText("700", "ENABLED", "YES", "yes"), before, before);
  TmuxSession& waiting = updateUpToTheRenameQuestion();
  waiting.sendText("OTHER.ZIP\r");
  waitFor(waiting, "Enter back-up filename for ALPHA.QBW:");
  waiting.sendText("\r");
  waitFor(waiting, "Enter back-up filename for EXTEN.QBW:");
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{QNBW_BINARY, "--set", "back-up=no"}, {QNBW_BINARY, "--add", "LATE.ZIP"}}) {
    const PlainResult r = runPlain(dir_, command, "", std::chrono::seconds(30));
    ASSERT_EQ(r.status, 0) << r.err;
  }
  EXPECT_FALSE(exists("ALPHA.BAK"));
  const std::string extenAtItsQuestion = readFile("EXTEN.QBW");
  waiting.sendText("\r");
  waitFor(waiting, "Data update completed.  Hit any key:");
  expectBothFiles({"B.ARC", "D.ZIP", "FIRST.ZIP", "LATE.ZIP", "OTHER.ZIP"}, "941201", "120000");
  EXPECT_EQ(readFile("ALPHA.BAK"), before);
  EXPECT_EQ(readFile("EXTEN.BAK"), extenAtItsQuestion);
  for (const char* name : {"ALPHA.QBW", "EXTEN.QBW", "ALPHA.BAK", "EXTEN.BAK"}) {
    EXPECT_EQ(std::filesystem::hard_link_count(dir_ / name), 1u) << name;
  }
  waiting.sendText("k");
  waitFor(waiting, "Enter choice:");
}

}  // namespace
}  // namespace qnbw::e2e
