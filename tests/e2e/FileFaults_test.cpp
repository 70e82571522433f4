// A whole two-pass update with back-ups, the real binary without a terminal,
// with each of its file calls made to fail in turn by the preloaded
// interposer of FileFaults.cpp, as a full or failing disk would fail them.
#include <gtest/gtest.h>
#include <link.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PlainRun.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;

// The sanitizer runtime this test runs with: a sanitized program wants it
// first in LD_PRELOAD, ahead of the interposer. Empty without sanitizers.
std::string sanitizerRuntime() {
  std::string found;
  dl_iterate_phdr(
      [](dl_phdr_info* info, std::size_t, void* into) {
        const std::string name = info->dlpi_name != nullptr ? info->dlpi_name : "";
        if (name.find("/libasan.so") == std::string::npos) return 0;
        *static_cast<std::string*>(into) = name;
        return 1;
      },
      &found);
  return found;
}

std::string dataText(const std::string& date, const std::string& time, const std::vector<std::string>& names) {
  std::string text = "Quennelbrightwhistler v2.5\r\n " + date + " \r\n " + time + " \r\n " +
                     std::to_string(names.size()) + " \r\n";
  for (const std::string& name : names) text += name + std::string(12 - name.size(), ' ') + "\r\n";
  return text;
}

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

const std::string logText =
    "88-05-29  00:16:25  Connected with : Joe's BBS\r\n"
    "88-05-29  00:17:17  Download using Zmodem protocol.\r\n"
    "88-05-29  00:17:19  ++ File : D:\\DL\\ZTC100.ARC\r\n"
    "88-05-29  00:41:09  ++ Chars per second : 165\r\n"
    "88-05-29  00:41:10  ++ File : D:\\DL\\readme.txt\r\n"
    "88-05-29  00:41:12  ++ Chars per second : 165\r\n"
    "88-05-29  01:23:11  Hangup command selected.\r\n";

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

class FileFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/qnbw-faults-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    const std::string runtime = sanitizerRuntime();
    preload_ = "LD_PRELOAD=" + (runtime.empty() ? "" : runtime + ":") + QNBW_FILE_FAULTS;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string readFile(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Both data files old, back-ups on by the fixed names, no back-up files yet.
  void freshFiles(const std::string& alpha, const std::string& exten) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove_all(entry.path());
    writeFile("SETUP.QBW", "TELIX.USE\r\n\r\n 5461 \r\n 0 \r\nENABLED\r\nYES\r\nno\r\n 3 \r\n");
    writeFile("TELIX.USE", logText);
    writeFile("ALPHA.QBW", alpha);
    writeFile("EXTEN.QBW", exten);
  }
  PlainResult update(const std::string& fault = "") {
    std::vector<std::string> environment{preload_, "QNBW_FAULT_LOG=" + (dir_ / "calls.log").string()};
    if (!fault.empty()) environment.push_back("QNBW_FAULT=" + fault);
    return runPlain(dir_, {QNBW_BINARY, "/U"}, "", std::chrono::seconds(20), environment);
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
  std::vector<std::string> temporaries() {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      const std::string name = entry.path().filename();
      if (name.find(".qnbw-") != std::string::npos) out.push_back(name);
    }
    return out;
  }

  fs::path dir_;
  std::string preload_;
};

// One kind of call each (create, write, flush, close, rename), so that the
// runs share out among the processors.
class EveryCallFailingInTurn : public FileFaultsTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EveryCallFailingInTurn, LeavesBothDataFilesWholeAndInStep) {
  const std::string oldAlpha = dataText("880101", "0", oldNames());
  const std::string oldExten = oldAlpha;  // one extension: the same order

  freshFiles(oldAlpha, oldExten);
  PlainResult clean = update();
  ASSERT_EQ(clean.status, 0) << clean.out << clean.err;
  const std::string newAlpha = readFile("ALPHA.QBW");
  const std::string newExten = readFile("EXTEN.QBW");
  ASSERT_TRUE(newAlpha != oldAlpha && newExten != oldExten);
  const auto age = [&](const std::string& now, const std::string& old, const std::string& fresh) {
    return now == old ? "old" : now == fresh ? "new" : "neither";
  };

  // Every call of the clean run, as the interposer tells them apart: the
  // Nth of its kind on a file of its class.
  struct Target {
    std::string op, fileClass;
    int nth;
    bool dataWriteAfter = false;  // a data file is written after it
  };
  const auto isDataFile = [](const std::string& fileClass) {
    return fileClass == ".ALPHA.QBW.qnbw" || fileClass == ".EXTEN.QBW.qnbw";
  };
  std::vector<Target> targets;
  {
    std::vector<std::pair<std::string, int>> seen;
    for (const Call& call : calls()) {
      if (call.op == "write" && isDataFile(classOf(call.name))) {
        for (Target& before : targets) before.dataWriteAfter = true;
      }
      const std::string key = call.op + " " + classOf(call.name);
      int nth = 1;
      for (auto& [k, n] : seen) {
        if (k == key) nth = ++n;
      }
      if (nth == 1) seen.emplace_back(key, 1);
      targets.push_back({call.op, classOf(call.name), nth});
    }
  }
  // The interposer must see all the calls that make the four files; a
  // change in how the program calls the system would otherwise pass unseen.
  std::set<std::string> kinds;
  for (const Target& t : targets) kinds.insert(t.op + " " + t.fileClass);
  for (const std::string file : {".ALPHA.QBW.qnbw", ".EXTEN.QBW.qnbw", ".ALPHA.BAK.qnbw", ".EXTEN.BAK.qnbw"}) {
    for (const std::string op : {"create", "write", "flush", "close", "rename"}) {
      EXPECT_EQ(kinds.count(op + " " + file), 1u) << op << " " << file;
    }
  }
  for (const std::string touched : {"create ALPHA.BAK", "create EXTEN.BAK"}) {
    EXPECT_EQ(kinds.count(touched), 1u) << touched;
  }

  for (const Target& target : targets) {
    if (target.op != GetParam()) continue;
    std::vector<std::string> faults{"ENOSPC", "EIO"};
    if (target.op == "write") faults.push_back("short");
    for (const std::string& fault : faults) {
      const std::string spec = target.op + " " + target.fileClass + " " + std::to_string(target.nth) + " " + fault;
      SCOPED_TRACE(spec);
      freshFiles(oldAlpha, oldExten);
      const PlainResult r = update(spec);
      const std::string alpha = age(readFile("ALPHA.QBW"), oldAlpha, newAlpha);
      const std::string exten = age(readFile("EXTEN.QBW"), oldExten, newExten);

      EXPECT_NE(alpha, "neither");
      EXPECT_NE(exten, "neither");
      EXPECT_FALSE(exten == "new" && alpha == "old");
      EXPECT_EQ(temporaries(), std::vector<std::string>{});
      // A file whose write, flush or close failed is never renamed into place.
      std::set<std::string> failedFiles;
      for (const Call& call : calls()) {
        if (call.failed && call.op != "rename" && call.op != "create") failedFiles.insert(call.name);
        if (call.op == "rename" && !call.failed) {
          EXPECT_EQ(failedFiles.count(call.name), 0u) << call.name;
        }
      }

      // The data files' own calls, the test of a back-up name and a disk
      // left full before a data file is written go to the error trap; a
      // back-up copy that fails only says so, and the update goes on.
      const bool backUpTest = target.fileClass.find(".qnbw") == std::string::npos;
      const bool trapped = isDataFile(target.fileClass) || (backUpTest && target.op == "create") ||
                           (fault == "short" && target.dataWriteAfter);
      if (!trapped) {
        EXPECT_EQ(r.status, 0) << r.out << r.err;
        EXPECT_EQ(alpha, "new");
        EXPECT_EQ(exten, "new");
        continue;
      }
      EXPECT_EQ(r.status, 1) << r.out << r.err;
      if (fault == "EIO") {
        EXPECT_NE(r.out.find("ERROR: And it's a fatal error!"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find("Error code = 57"), std::string::npos) << r.out;
      } else {
        EXPECT_NE(r.out.find("ERROR: Disk full."), std::string::npos) << r.out;
      }
      // A failed rename of EXTEN.QBW takes ALPHA.QBW back as well.
      EXPECT_EQ(alpha, "old");
      EXPECT_EQ(exten, "old");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(FileCalls, EveryCallFailingInTurn,
                         ::testing::Values("create", "write", "flush", "close", "rename"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// A run ended between the two renames leaves ALPHA.QBW new and EXTEN.QBW
// old; the next update's extension pass, reading the log against EXTEN.QBW's
// own older stamp, brings it level.
TEST_F(FileFaultsTest, TheNextUpdateBringsABehindExtensionFileLevel) {
  const std::string oldData = dataText("880101", "0", oldNames());
  freshFiles(oldData, oldData);
  ASSERT_EQ(update().status, 0);
  const std::string newAlpha = readFile("ALPHA.QBW");
  const std::string newExten = readFile("EXTEN.QBW");

  freshFiles(newAlpha, oldData);
  PlainResult r = update();
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(readFile("ALPHA.QBW"), newAlpha);
  EXPECT_EQ(readFile("EXTEN.QBW"), newExten);
  EXPECT_FALSE(fs::exists(dir_ / "ALPHA.BAK"));  // nothing new for ALPHA.QBW: not rewritten
}

}  // namespace
}  // namespace qnbw::e2e
