// Every operation that writes, the real binary without a terminal, with
// each of its file calls made to fail in turn by the preloaded interposer
// of FileFaults.cpp, as a full or failing disk would fail them, or to end
// the program there with SIGKILL.
#include <link.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "PlainRun.h"
#include "Preload.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;

// Enough names that each data file and each copy takes more than one write.
std::vector<std::string> oldNames() {
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%05d.ZIP", i);
    names.push_back(name);
  }
  return names;
}

const std::string oldData = dataFileText("880101", "0", oldNames());  // one extension: both orders alike

// A long session of downloads: each of them a new name for both files.
std::string longLog() {
  std::vector<std::string> files;
  for (int i = 0; i < 300; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "D:\\DL\\N%04d.ARC", i);
    files.push_back(name);
  }
  return testing::logLine("88-05-29", "00:16:25", testing::connectedEvent("Joe's BBS")) +
         testing::downloadRecord("88-05-29", "00:17:17", files) +
         testing::logLine("88-05-29", "01:23:11", testing::hangupEvent());
}

// The names behind those of the long session, as ALPHA.QBW orders them.
std::vector<std::string> withLogNames(std::vector<std::string> names) {
  for (int i = 0; i < 300; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%04d.ARC", i);
    names.push_back(name);
  }
  return names;
}

using Files = std::map<std::string, std::string>;

// One operation that writes, as the user runs it.
struct Scenario {
  std::string name;
  Files files;  // the directory before the run
  std::vector<std::string> arguments;
  std::string keys;  // all of standard input; the run ends at the next key it waits for
  // The files the operation is there to write: a failing call on one of
  // them goes to the error trap, and they are new only after a run that
  // did its work. Any other file written is a back-up, whose copy shows
  // its failure and lets the operation go on.
  std::set<std::string> own;
  // On the final screen of a run that did its work, and of no other.
  std::string doneText;
  // A command of the shell: every failing call changes no file and ends it
  // with status 2 and one line on standard error, its output empty.
  bool command = false;
  // The status of the command run again once its work is done.
  int againStatus = 1;
  // What the command prints run again once ALPHA.QBW is in place and
  // EXTEN.QBW is not; empty: doneText.
  std::string partlyDoneText = {};
};

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

const std::string backUpsOn = settingsText("5461", "ENABLED", "YES", "no");

// The pair with a name each that the other lacks.
std::string withName(const std::string& name, bool first) {
  std::vector<std::string> names = oldNames();
  names.insert(first ? names.begin() : names.end(), name);
  return dataFileText("880101", "0", names);
}
const std::string alphaAhead = withName("G.ZIP", false);
const std::string extenAhead = withName("A.ZIP", true);
// The first name's line longer than any file whose bytes are kept.
std::string withLongNameLine(std::string data) {
  data.insert(data.find("F00000.ZIP"), std::string(1'100'000, 'N'));
  return data;
}
const std::string backUpsAsked = settingsText("5461", "ENABLED", "YES", "yes");

std::vector<Scenario> scenarios() {
  return {
      // Both data files, with back-ups made without a question; none there before.
      {"Update",
       {{"SETUP.QBW", backUpsOn}, {"TELIX.USE", longLog()}, {"ALPHA.QBW", oldData}, {"EXTEN.QBW", oldData}},
       {"/U"},
       "",
       {"ALPHA.QBW", "EXTEN.QBW"},
       "Data update completed.  Download filenames retrieved: 300"},
      // EXTEN.QBW behind: only the extension pass finds the names, and the
      // commit puts them into both files as they are (ALPHA.QBW holds them).
      {"UpdateExtensionBehind",
       {{"SETUP.QBW", backUpsOn},
        {"TELIX.USE", longLog()},
        {"ALPHA.QBW", dataFileText("880529", "1717", withLogNames(oldNames()))},
        {"EXTEN.QBW", oldData}},
       {"/U"},
       "",
       {"EXTEN.QBW"},
       "Data update completed.  Download filenames retrieved: 0"},
      // The extension list switched off, then "7. Save Configuration".
      {"ConfigurationSave",
       {{"SETUP.QBW", settingsText()}, {"ALPHA.QBW", oldData}, {"EXTEN.QBW", oldData}},
       {},
       "337",
       {"SETUP.QBW"},
       "Enter choice:"},
      // Back-ups switched on, then Enter and "Y" to "Save new configuration? (Y/n)".
      {"ConfigurationSaveQuestion",
       {{"SETUP.QBW", settingsText()}, {"ALPHA.QBW", oldData}, {"EXTEN.QBW", oldData}},
       {},
       "34\r\rY",
       {"SETUP.QBW"},
       "Enter choice:"},
      // The leading characters narrowed to 5, saved at once.
      {"SearchLeadingCharacters",
       {{"SETUP.QBW", settingsText("5461")}, {"ALPHA.QBW", oldData}, {"EXTEN.QBW", oldData}},
       {},
       "5N\r5\r",
       {"SETUP.QBW"},
       "argument's first 5 characters."},
      // Two names accepted: the work file, both data files and their
      // back-ups, which are there from an earlier run.
      {"ManualEntry",
       {{"SETUP.QBW", backUpsOn},
        {"ALPHA.QBW", oldData},
        {"EXTEN.QBW", oldData},
        {"ALPHA.BAK", "an older ALPHA.QBW"},
        {"EXTEN.BAK", "an older EXTEN.QBW"}},
       {},
       "4NEW1.ZIP\rNEW2.ARC\r\rY",
       {"TEMP.QBW", "ALPHA.QBW", "EXTEN.QBW"},
       "Manual entry completed.  Hit any key:"},
      // The alphabetical list to disk only, the old print file backed up.
      {"PrintToDisk",
       {{"SETUP.QBW", backUpsOn},
        {"ALPHA.QBW", oldData},
        {"EXTEN.QBW", oldData},
        {"ALPHAPRN.QBW", "an older print"},
        {"ALPHAPRN.BAK", "a print older still"}},
       {},
       "6120\r",
       {"ALPHAPRN.QBW"},
       "Enter choice:"},
      // Two names recorded from the shell: both data files and their
      // back-ups, made without a question, are the command's own.
      {"Add",
       {{"SETUP.QBW", backUpsAsked},
        {"ALPHA.QBW", oldData},
        {"EXTEN.QBW", oldData},
        {"ALPHA.BAK", "an older ALPHA.QBW"},
        {"EXTEN.BAK", "an older EXTEN.QBW"}},
       {"--add", "NEW1.ZIP", "NEW2.ARC"},
       "",
       {"ALPHA.QBW", "EXTEN.QBW", "ALPHA.BAK", "EXTEN.BAK"},
       "NEW1.ZIP\nNEW2.ARC\n",
       true},
      // ALPHA.QBW grown past what is kept of a file by a damaged name line:
      // its back-up is copied from the disk, a piece at a time.
      {"AddToAFileNotKept",
       {{"SETUP.QBW", backUpsOn}, {"ALPHA.QBW", withLongNameLine(oldData)}, {"EXTEN.QBW", oldData}},
       {"--add", "NEW1.ZIP"},
       "",
       {"ALPHA.QBW", "EXTEN.QBW", "ALPHA.BAK", "EXTEN.BAK"},
       "NEW1.ZIP\n",
       true},
      // Two names taken out, with the back-ups made the first time.
      {"Remove",
       {{"SETUP.QBW", backUpsOn}, {"ALPHA.QBW", oldData}, {"EXTEN.QBW", oldData}},
       {"--remove", "F00001.ZIP", "F04999.ZIP"},
       "",
       {"ALPHA.QBW", "EXTEN.QBW", "ALPHA.BAK", "EXTEN.BAK"},
       "F00001.ZIP\nF04999.ZIP\n",
       true},
      // A pair out of step mended: each file gets the name it lacks, the
      // old ones backed up.
      {"Repair",
       {{"SETUP.QBW", backUpsOn}, {"ALPHA.QBW", alphaAhead}, {"EXTEN.QBW", extenAhead}},
       {"--repair"},
       "",
       {"ALPHA.QBW", "EXTEN.QBW", "ALPHA.BAK", "EXTEN.BAK"},
       "ALPHA.QBW: added A.ZIP\nEXTEN.QBW: added G.ZIP\n",
       true,
       0,
       "EXTEN.QBW: added G.ZIP\n"},
  };
}

std::vector<Scenario> scenariosNamed(const std::set<std::string>& names) {
  std::vector<Scenario> chosen;
  for (const Scenario& s : scenarios()) {
    if (names.contains(s.name)) chosen.push_back(s);
  }
  return chosen;
}

struct Call {
  std::string op;
  std::string name;
  bool failed = false;
};

// The class the interposer chooses calls by: a temporary without its random letters.
std::string classOf(const std::string& name) {
  const std::size_t mark = name.find(".qnbw-");
  return mark == std::string::npos ? name : name.substr(0, mark + 5);
}
bool isTemporaryClass(const std::string& fileClass) { return fileClass.ends_with(".qnbw"); }
// The file a class of calls makes: ".ALPHA.QBW.qnbw" and "ALPHA.BAK" make ALPHA.QBW and ALPHA.BAK.
std::string fileOf(const std::string& fileClass) {
  return isTemporaryClass(fileClass) ? fileClass.substr(1, fileClass.size() - 6) : fileClass;
}

// One call of a clean run, as the interposer tells them apart: the Nth of
// its kind on a file of its class.
struct Target {
  std::string op, fileClass;
  int nth;
  bool ownWriteAfter = false;  // a file of the operation's own is written after it
  std::string faultSetting(const std::string& kind) const {
    return op + " " + fileClass + " " + std::to_string(nth) + " " + kind;
  }
};

using Contents = std::map<std::string, std::optional<std::string>>;  // nullopt: no such file

// The age of a file against the run's before and after: "old", "new" or "neither".
std::string age(const std::optional<std::string>& now, const std::optional<std::string>& old,
                const std::optional<std::string>& fresh) {
  return now == old ? "old" : now == fresh ? "new" : "neither";
}

class FileFaultsTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    run_ = dir_ / "run";
    fs::create_directory(run_);
    const std::string runtime = sanitizerRuntime();
    preload_ = "LD_PRELOAD=" + (runtime.empty() ? "" : runtime + ":") + QNBW_FILE_FAULTS;
  }

  void freshFiles(const Files& files) {
    for (const auto& entry : fs::directory_iterator(run_)) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : files) testing::writeBytes(run_ / name, bytes);
  }
  PlainResult run(const Scenario& s, const std::string& fault = "") {
    fs::remove(dir_ / "calls.log");
    // The clock stands still, so that every print is dated alike.
    std::vector<std::string> environment{preload_, "QNBW_FAULT_LOG=" + (dir_ / "calls.log").string(),
                                         "QNBW_FAULT_CLOCK=600000000"};
    if (!fault.empty()) environment.push_back("QNBW_FAULT=" + fault);
    std::vector<std::string> args{QNBW_BINARY};
    args.insert(args.end(), s.arguments.begin(), s.arguments.end());
    return runPlain(run_, args, s.keys, std::chrono::seconds(20), environment);
  }
  std::vector<Call> calls() {
    std::vector<Call> out;
    std::istringstream lines(readFile("calls.log"));
    Call call;
    std::string result;
    while (lines >> call.op >> call.name >> result) {
      call.failed = result == "fail";
      out.push_back(call);
    }
    return out;
  }
  // What the run directory holds of the names given.
  Contents contents(const std::set<std::string>& names) {
    Contents out;
    for (const std::string& name : names) {
      out[name] = fs::exists(run_ / name) ? std::optional(testing::readBytes(run_ / name)) : std::nullopt;
    }
    return out;
  }
  std::set<std::string> namesNow() {
    std::set<std::string> out;
    for (const auto& entry : fs::directory_iterator(run_)) out.insert(entry.path().filename());
    return out;
  }

  // The clean run: the files after it, its screen, and the calls it made.
  struct Clean {
    PlainResult result;
    std::set<std::string> names;  // before and after
    Contents before, after;
    std::vector<Target> targets;
  };
  Clean cleanRun(const Scenario& s) {
    Clean clean;
    freshFiles(s.files);
    for (const auto& [name, bytes] : s.files) clean.names.insert(name);
    clean.names.insert(s.own.begin(), s.own.end());
    clean.result = run(s);
    for (const std::string& name : namesNow()) clean.names.insert(name);
    for (const std::string& name : clean.names) {
      const auto found = s.files.find(name);
      clean.before[name] = found == s.files.end() ? std::nullopt : std::optional(found->second);
    }
    clean.after = contents(clean.names);
    std::vector<std::pair<std::string, int>> seen;
    for (const Call& call : calls()) {
      if (call.op == "write" && s.own.contains(fileOf(classOf(call.name)))) {
        for (Target& before : clean.targets) before.ownWriteAfter = true;
      }
      const std::string key = call.op + " " + classOf(call.name);
      int nth = 1;
      for (auto& [k, n] : seen) {
        if (k == key) nth = ++n;
      }
      if (nth == 1) seen.emplace_back(key, 1);
      clean.targets.push_back({call.op, classOf(call.name), nth});
    }
    return clean;
  }

  // Every file old or new; a back-up that was not there may also be left
  // empty: the test of its name makes it before the copy.
  void expectEachOldOrNew(const Clean& clean, const Contents& now, const std::set<std::string>& except = {}) {
    for (const auto& [name, bytes] : now) {
      if (except.contains(name)) continue;
      const std::string a = age(bytes, clean.before.at(name), clean.after.at(name));
      const bool emptyBackUp = name.ends_with(".BAK") && !clean.before.at(name) && bytes == "";
      EXPECT_TRUE(a != "neither" || emptyBackUp) << name << " is neither old nor new";
    }
  }
  // Nothing in the directory but the files the operation has: no temporary.
  void expectOnlyTheFiles(const Clean& clean) {
    for (const std::string& name : namesNow()) EXPECT_TRUE(clean.names.contains(name)) << name << " left behind";
  }

  fs::path run_;
  std::string preload_;
};

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

const std::string oneCopied = "        1 file(s) copied";
const std::set<std::string> ops{"create", "write", "flush", "close", "link", "rename"};
// A file written is made, written, flushed, closed and renamed; a back-up
// kept as its data file's other name is linked, flushed, closed and renamed.
const std::set<std::string> writtenOps{"create", "write", "flush", "close", "rename"};
const std::set<std::string> linkedOps{"link", "flush", "close", "rename"};

// The scenario, and one kind of call (create, write, flush, close, link, rename),
// so that the runs share out among the processors.
using Case = std::tuple<Scenario, std::string>;

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
  return std::get<0>(info.param).name + "_" + std::get<1>(info.param);
}

class EveryCallFailingInTurn : public FileFaultsTest, public ::testing::WithParamInterface<Case> {};

TEST_P(EveryCallFailingInTurn, LeavesEveryFileOldOrNewAndTellsTheFailure) {
  const auto& [s, op] = GetParam();
  const Clean clean = cleanRun(s);
  ASSERT_NE(clean.result.out.find(s.doneText), std::string::npos) << clean.result.out << clean.result.err;
  for (const std::string& file : s.own) {
    if (file != "TEMP.QBW") {
      ASSERT_NE(clean.before.at(file), clean.after.at(file)) << file << " not written";
    }
  }

  // The interposer must see every kind of call on every file written; a
  // change in how the program calls the system would otherwise pass unseen.
  std::set<std::string> kinds, linked;
  for (const Target& t : clean.targets) {
    kinds.insert(t.op + " " + t.fileClass);
    if (t.op == "link") linked.insert(t.fileClass);
  }
  for (const auto& [name, bytes] : clean.after) {
    if (bytes == clean.before.at(name) && !s.own.contains(name)) continue;
    const std::string fileClass = "." + name + ".qnbw";
    for (const std::string& kind : ops) {
      const bool made = (linked.contains(fileClass) ? linkedOps : writtenOps).contains(kind);
      EXPECT_EQ(kinds.count(kind + " " + fileClass), made ? 1u : 0u) << kind << " " << name;
    }
  }

  const int copiesShown = count(clean.result.out, oneCopied);
  for (const Target& target : clean.targets) {
    if (target.op != op) continue;
    std::vector<std::string> faults{"ENOSPC", "EIO"};
    if (target.op == "write") faults.push_back("short");
    for (const std::string& fault : faults) {
      const std::string setting = target.faultSetting(fault);
      SCOPED_TRACE(setting);
      freshFiles(s.files);
      const PlainResult r = run(s, setting);
      ASSERT_FALSE(r.hung);
      const Contents now = contents(clean.names);

      expectEachOldOrNew(clean, now);
      expectOnlyTheFiles(clean);
      // A file whose write, flush or close failed is never renamed into place.
      std::set<std::string> failedFiles;
      for (const Call& call : calls()) {
        if (call.failed && call.op != "rename" && call.op != "create") failedFiles.insert(call.name);
        if (call.op == "rename" && !call.failed) {
          EXPECT_EQ(failedFiles.count(call.name), 0u) << call.name;
        }
      }

      // The operation's own files, the test of a back-up name, a disk
      // left full before an own file is written and a back-up kept as its
      // file's other name that cannot be put in place with it go to the
      // error trap; a back-up copy that fails only says so, and the
      // operation goes on; a back-up that cannot be linked, flushed or
      // closed at its turn is copied instead, by an update and by a
      // command alike.
      const bool keptAsLink = linked.contains(target.fileClass);
      const bool trapped = keptAsLink ? target.op == "rename"
                                      : (s.command || s.own.contains(fileOf(target.fileClass)) ||
                                         (!isTemporaryClass(target.fileClass) && target.op == "create") ||
                                         (fault == "short" && target.ownWriteAfter));
      for (const std::string& file : s.own) {
        EXPECT_EQ(now.at(file), trapped ? clean.before.at(file) : clean.after.at(file))
            << file << " not " << (trapped ? "old" : "new");
      }
      if (!trapped) {
        EXPECT_EQ(r.status, clean.result.status) << r.out << r.err;
        EXPECT_NE(r.out.find(s.doneText), std::string::npos) << r.out << r.err;
        // Nothing said to be copied that was not.
        const bool copyFailed = isTemporaryClass(target.fileClass) && copiesShown > 0 && !keptAsLink;
        EXPECT_EQ(count(r.out, oneCopied), copiesShown - (copyFailed ? 1 : 0)) << r.out;
        if (copyFailed) {
          EXPECT_NE(r.out.find("        0 file(s) copied"), std::string::npos) << r.out;
        }
        continue;
      }
      if (s.command) {
        EXPECT_EQ(r.status, 2) << r.out << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(r.err.starts_with(fault == "EIO" ? "qnbw: error 57: " : "qnbw: error 61: ")) << r.err;
        EXPECT_EQ(count(r.err, "\n"), 1) << r.err;
        continue;
      }
      EXPECT_EQ(r.status, 1) << r.out << r.err;
      EXPECT_EQ(r.out.find(s.doneText), std::string::npos) << r.out;
      if (fault == "EIO") {
        EXPECT_NE(r.out.find("ERROR: And it's a fatal error!"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Error code = 57"), std::string::npos) << r.out;
        EXPECT_NE(r.err.find("qnbw: error 57: "), std::string::npos) << r.err;
      } else {
        EXPECT_NE(r.out.find("ERROR: Disk full."), std::string::npos) << r.out;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FileCalls, EveryCallFailingInTurn,
                         ::testing::Combine(::testing::ValuesIn(scenarios()), ::testing::ValuesIn(ops)), caseName);

// A temporary of the file layer for one of the files: ".ALPHA.QBW.qnbw-" and six characters.
bool isTemporaryOfOne(const std::string& name, const std::set<std::string>& files) {
  const std::size_t mark = name.rfind(".qnbw-");
  return name.starts_with(".") && mark != std::string::npos && name.size() == mark + 12 &&
         files.contains(name.substr(1, mark - 1));
}

class KilledAtEveryCall : public FileFaultsTest, public ::testing::WithParamInterface<Case> {};

// The update, the manual entry, the search's save and the shell's writers
// ended by SIGKILL as each of their file calls begins, and as each rename
// is done: every file old or new, the two data files in step but for a
// kill between their renames; and the next run, which does the same again,
// is not led astray by what the kill left (temporaries, the work file, the
// data files out of step) and leaves every file as a run that was never
// stopped leaves it.
TEST_P(KilledAtEveryCall, LeavesEveryFileOldOrNewAndTheNextRunCompletesTheWork) {
  const auto& [s, op] = GetParam();
  const Clean clean = cleanRun(s);
  ASSERT_NE(clean.result.out.find(s.doneText), std::string::npos) << clean.result.out << clean.result.err;

  std::vector<std::string> kinds{"kill"};
  if (op == "rename") kinds.push_back("kill-after");
  for (const Target& target : clean.targets) {
    if (target.op != op) continue;
    for (const std::string& kind : kinds) {
      const std::string setting = target.faultSetting(kind);
      SCOPED_TRACE(setting);
      freshFiles(s.files);
      const PlainResult killed = run(s, setting);
      ASSERT_EQ(killed.status, 128 + SIGKILL) << killed.out << killed.err;

      // The work file may stay: only a manual entry reads it, after writing it anew.
      Contents now = contents(clean.names);
      expectEachOldOrNew(clean, now, {"TEMP.QBW"});
      const std::string alpha = age(now.at("ALPHA.QBW"), clean.before.at("ALPHA.QBW"), clean.after.at("ALPHA.QBW"));
      const std::string exten = age(now.at("EXTEN.QBW"), clean.before.at("EXTEN.QBW"), clean.after.at("EXTEN.QBW"));
      const bool alphaChanges = clean.before.at("ALPHA.QBW") != clean.after.at("ALPHA.QBW");
      EXPECT_FALSE(exten == "new" && alpha == "old" && alphaChanges);
      const bool betweenRenames = (target.fileClass == ".EXTEN.QBW.qnbw" && kind == "kill") ||
                                  (target.fileClass == ".ALPHA.QBW.qnbw" && kind == "kill-after");
      EXPECT_FALSE(alpha == "new" && exten == "old" && !betweenRenames) << "ALPHA.QBW new, EXTEN.QBW old";
      for (const std::string& name : namesNow()) {
        EXPECT_TRUE(clean.names.contains(name) || isTemporaryOfOne(name, clean.names)) << name;
      }

      // A command killed once both files were in place had done its work:
      // the next one finds every name already recorded (or gone) and says so.
      const bool workDone = s.command && alpha == "new" && exten == "new";
      const bool partlyDone = alpha == "new" && exten == "old" && !s.partlyDoneText.empty();
      const PlainResult next = run(s);
      EXPECT_EQ(next.status, workDone ? s.againStatus : clean.result.status) << next.out << next.err;
      if (s.command) {
        EXPECT_EQ(next.out, workDone ? "" : partlyDone ? s.partlyDoneText : s.doneText) << next.err;
      }
      EXPECT_EQ(contents(clean.names), clean.after);
      expectOnlyTheFiles(clean);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FileCalls, KilledAtEveryCall,
                         ::testing::Combine(::testing::ValuesIn(scenariosNamed({"Update", "UpdateExtensionBehind",
                                                                                "SearchLeadingCharacters", "ManualEntry",
                                                                                "Add", "Remove", "Repair"})),
                                            ::testing::ValuesIn(ops)),
                         caseName);

// A run ended between the two renames leaves ALPHA.QBW new and EXTEN.QBW
// old; the next update's extension pass, reading the log against EXTEN.QBW's
// own older stamp, brings it level.
TEST_F(FileFaultsTest, TheNextUpdateBringsABehindExtensionFileLevel) {
  const Scenario update = scenarios()[0];
  const Clean clean = cleanRun(update);
  ASSERT_EQ(clean.result.status, 0);

  Files behind = update.files;
  behind["ALPHA.QBW"] = *clean.after.at("ALPHA.QBW");
  freshFiles(behind);
  PlainResult r = run(update);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  const Contents now = contents(clean.names);
  EXPECT_EQ(now.at("ALPHA.QBW"), clean.after.at("ALPHA.QBW"));
  EXPECT_EQ(now.at("EXTEN.QBW"), clean.after.at("EXTEN.QBW"));
  EXPECT_EQ(now.at("ALPHA.BAK"), std::nullopt);  // nothing new for ALPHA.QBW: not rewritten
}

}  // namespace
}  // namespace qnbw::e2e
