// Ctrl+C, SIGTERM and SIGHUP wherever the program may be in a real terminal
// (tmux): at the menu, inside a typed line, in the list display, in the
// search and in the middle of an update. Each ends the program with the
// terminal given back (echo and canonical input on, the cursor shown, the
// normal screen back), no temporary file left and every data file old. And
// a terminal that goes away while a prompt waits is keyboard input that
// ends, for a program that ignores the hangup as under nohup.
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Files.h"
#include "Processes.h"
#include "Tmux.h"
#include "support/Builders.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;

// Sanitizer builds on a busy machine can be slow to draw.
constexpr auto patience = std::chrono::seconds(10);

using e2e::Files;
using e2e::filesIn;

const std::string emptyData = dataFileText("0", "0", {});
const std::string askForBackUps = settingsText("700", "ENABLED", "YES", "yes");
const std::string downloads = testing::downloadRecord("88-05-29", "00:17:17", {"C:\\DL\\FOO.ZIP", "BAR.ARC"});

std::string eightyOneNames() {
  std::vector<std::string> names;
  for (int i = 1; i <= 81; ++i) names.push_back("N" + std::to_string(100 + i) + ".ZIP");
  return dataFileText("880101", "0", names);
}

// What is typed, and then what to wait for on the screen.
struct Step {
  std::string typed;
  std::string shown;
};

struct Place {
  std::string name;
  Files files;  // written over the fresh set
  std::vector<Step> steps;
  bool logNeverEnds = false;       // the update is still reading the log when the signal comes
  bool temporaryPending = false;   // a data file's replacement is written, not yet in place
  Files writtenBefore = {};        // files the run had every right to write before the place
};

void PrintTo(const Place& p, std::ostream* out) { *out << p.name; }

Files freshFiles() {
  return {{"SETUP.QBW", settingsText("700", "ENABLED", "NO", "no")},
          {"ALPHA.QBW", emptyData},
          {"EXTEN.QBW", emptyData},
          {"TELIX.USE", downloads}};
}

const Place menu{"Menu", {}, {}};
// The back-up name of EXTEN.QBW is asked for with ALPHA.QBW's new content
// written to its temporary, and ALPHA.QBW kept for its back-up: that comes
// with the data files, so a run ended here leaves no ALPHA.BAK.
const Place extensionBackUpQuestion{"ExtensionBackUpQuestion",
                                    {{"SETUP.QBW", askForBackUps}},
                                    {{"1", "Enter back-up filename for ALPHA.QBW:"},
                                     {"\r", "Enter back-up filename for EXTEN.QBW:"}},
                                    false,
                                    true};

std::vector<Place> places() {
  return {
      menu,
      {"TypedLine", {}, {{"31", "Enter name of Telix usage log:"}, {"NEW", "Enter name of Telix usage log: NEW"}}},
      {"ListDisplay", {{"ALPHA.QBW", eightyOneNames()}}, {{"21", "(M)ain, (E)xt list, or <Space>:"}}},
      {"Search",
       {{"ALPHA.QBW", eightyOneNames()}},
       {{"5", "Input argument to search for"}, {"N1*\r", "(S)earch Menu, (M)ain Menu, or any other key:"}}},
      {"UpdateReadingTheLog", {}, {{"1", ""}}, true},  // (a log of a terabyte)
      extensionBackUpQuestion,
  };
}

struct SignalAt {
  Place place;
  int signal;
  std::string signalName;
};

void PrintTo(const SignalAt& c, std::ostream* out) { *out << c.place.name << " " << c.signalName; }

class TerminalRunTest : public TmuxTest {
 protected:
  void SetUp() override {
    TmuxTest::SetUp();
    if (IsSkipped()) return;
    std::string pattern = (fs::temp_directory_path() / "qnbw-report-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    reportDir_ = pattern;
  }
  void TearDown() override {
    session_.reset();
    if (!reportDir_.empty()) fs::remove_all(reportDir_);
    TmuxTest::TearDown();
  }

  // Writes the files and starts the program in a pane; when the place has
  // it, the log is one of a terabyte outside the directory: a download,
  // then zeros that take the reader hours (the file holds no blocks).
  void start(const Place& place, bool hangupIgnored) {
    Files files = freshFiles();
    for (const auto& [name, bytes] : place.files) files[name] = bytes;
    if (place.logNeverEnds) {
      files.erase("TELIX.USE");
      files["SETUP.QBW"] = settingsText("700", "ENABLED", "NO", "no", "", reportDir_.string());
      const fs::path log = reportDir_ / "TELIX.USE";
      testing::writeBytes(log, downloads);
      fs::resize_file(log, std::uintmax_t{1} << 40);
    }
    for (const auto& [name, bytes] : files) writeFile(name, bytes);
    before_ = filesIn(dir_);
    std::vector<std::string> argv = {QNBW_E2E_TERMREPORT, reportDir_.string()};
    if (hangupIgnored) argv.push_back("--hangup-ignored");
    argv.push_back(QNBW_BINARY);
    session_ = std::make_unique<TmuxSession>(argv, dir_.string());
  }

  // From the main menu, once it is drawn (keys typed before would be
  // echoed by the terminal as it was), through the place's steps; false,
  // with a failure, when a screen did not come.
  bool reach(const Place& place) {
    std::vector<Step> steps = place.steps;
    steps.insert(steps.begin(), Step{"", "Enter choice:"});
    for (const Step& step : steps) {
      if (!step.typed.empty()) session_->sendText(step.typed);
      if (!step.shown.empty() && !session_->waitFor(step.shown, patience)) {
        ADD_FAILURE() << "waiting for \"" << step.shown << "\" on\n" << session_->screenText();
        return false;
      }
    }
    if (place.logNeverEnds) {
      // Once the program has read past the download, it is reading the log
      // (and may not have drawn its screen yet: the terminal is drawn at a
      // key and now and then during long work, not at every step).
      const std::optional<pid_t> pid = programPid();
      const fs::path log = fs::canonical(reportDir_) / "TELIX.USE";
      const bool reading = pid && e2e::waitUntil([&] { return e2e::readPast(*pid, log, downloads.size()); }, patience);
      if (!reading) {
        ADD_FAILURE() << "the program does not read the log:\n" << session_->screenText();
        return false;
      }
    }
    return true;
  }

  std::optional<pid_t> programPid() const {
    std::optional<pid_t> pid;
    e2e::waitUntil([&] {
      std::ifstream file(reportDir_ / "pid");
      pid_t number = 0;
      if (file >> number) pid = number;
      return pid.has_value();
    }, patience);
    return pid;
  }

  struct Report {
    int status = -1;
    int echo = -1;
    int canonical = -1;
  };
  // What the runner saw once the program had ended; none when it has not.
  std::optional<Report> report() const {
    std::optional<Report> found;
    e2e::waitUntil([&] {
      std::ifstream file(reportDir_ / "report");
      std::string status, echo, canonical;
      Report r;
      if (file >> status >> r.status >> echo >> r.echo >> canonical >> r.canonical) found = r;
      return found.has_value();
    }, patience);
    return found;
  }
  std::string programErrors() const { return testing::readBytes(reportDir_ / "err"); }

  // Every file as before, those the run had the right to write excepted;
  // nothing left behind.
  void expectFilesOld(const Place& place) const {
    Files expected = before_;
    for (const auto& [name, bytes] : place.writtenBefore) expected[name] = bytes;
    EXPECT_EQ(filesIn(dir_), expected);
  }
  // A file of the directory that was not there at the start or written
  // before the place: a temporary.
  bool temporaryPresent(const Place& place) const {
    for (const auto& [name, bytes] : filesIn(dir_)) {
      if (!before_.contains(name) && !place.writtenBefore.contains(name)) return true;
    }
    return false;
  }

  fs::path reportDir_;
  Files before_;
  std::unique_ptr<TmuxSession> session_;
};

class SignalTerminalTest : public TerminalRunTest, public ::testing::WithParamInterface<SignalAt> {};

TEST_P(SignalTerminalTest, EndsTheProgramAndGivesTheTerminalBack) {
  const SignalAt& c = GetParam();
  start(c.place, false);
  ASSERT_TRUE(reach(c.place));
  const std::optional<pid_t> pid = programPid();
  ASSERT_TRUE(pid.has_value());
  ASSERT_TRUE(e2e::waitUntil([&] { return e2e::catchesSignal(*pid, c.signal); }, patience));
  if (c.place.temporaryPending) {
    ASSERT_TRUE(e2e::waitUntil([&] { return temporaryPresent(c.place); }, patience));
  }

  if (c.signal == SIGINT) {
    session_->sendKeys({"C-c"});
  } else {
    ASSERT_EQ(::kill(*pid, c.signal), 0);
  }

  const std::optional<Report> ended = report();
  ASSERT_TRUE(ended.has_value()) << "the program did not end:\n" << session_->screenText();
  EXPECT_EQ(ended->status, 128 + c.signal);
  EXPECT_EQ(ended->echo, 1);
  EXPECT_EQ(ended->canonical, 1);
  // Looked at while the runner still holds the terminal: tmux hides the
  // cursor of a pane whose program has ended.
  EXPECT_EQ(session_->format("#{alternate_on}"), "0\n");
  EXPECT_EQ(session_->format("#{cursor_flag}"), "1\n");
  // The normal screen, which the program never wrote to.
  const std::vector<std::string> rows = session_->capture();
  for (int r : {1, 3, 21, 24}) EXPECT_EQ(rows[r - 1], "") << "row " << r << " of\n" << session_->screenText();
  expectFilesOld(c.place);

  session_->sendKeys({"Enter"});
  EXPECT_EQ(session_->waitForExit(patience), 128 + c.signal);
}

std::vector<SignalAt> signalsAtEachPlace() {
  std::vector<SignalAt> cases;
  for (const Place& place : places()) {
    cases.push_back({place, SIGINT, "CtrlC"});
    cases.push_back({place, SIGTERM, "SIGTERM"});
    cases.push_back({place, SIGHUP, "SIGHUP"});
  }
  return cases;
}

std::string caseName(const ::testing::TestParamInfo<SignalAt>& info) {
  return info.param.place.name + info.param.signalName;
}

INSTANTIATE_TEST_SUITE_P(AtEachPlace, SignalTerminalTest, ::testing::ValuesIn(signalsAtEachPlace()), caseName);

// The terminal closed under a prompt, its hangup ignored (nohup): the
// keyboard input has ended, and the program ends at once with status 1.
class TerminalGoneTest : public TerminalRunTest, public ::testing::WithParamInterface<Place> {};

TEST_P(TerminalGoneTest, IsTheEndOfKeyboardInput) {
  const Place& place = GetParam();
  start(place, true);
  ASSERT_TRUE(reach(place));
  ASSERT_TRUE(programPid().has_value());
  if (place.temporaryPending) {
    ASSERT_TRUE(e2e::waitUntil([&] { return temporaryPresent(place); }, patience));
  }

  session_.reset();  // the tmux server, and with it the terminal, goes

  const std::optional<Report> ended = report();
  ASSERT_TRUE(ended.has_value()) << "the program did not end";
  EXPECT_EQ(ended->status, 1);
  EXPECT_EQ(programErrors(), "qnbw: keyboard input ended\n");
  expectFilesOld(place);
}

std::string placeName(const ::testing::TestParamInfo<Place>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(AtAPrompt, TerminalGoneTest, ::testing::Values(menu, extensionBackUpQuestion), placeName);

}  // namespace
}  // namespace qnbw
