// The unattended update as cron runs it: an environment of PATH and HOME
// alone, standard input that ends at once, no terminal anywhere. Where a
// question would wait for a key it goes on by its rule, one line each on
// standard error, and ends with status 0, both data files in step.
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlainRun.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

using testing::dataFileText;
using testing::settingsText;

std::string downloads(const std::string& time, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back("C:\\DL\\" + name);
  return testing::downloadRecord("94-03-16", time, paths);
}

// The names a data file holds, in its order.
std::vector<std::string> namesIn(const std::string& file) {
  std::vector<std::string> names;
  std::istringstream lines(file);
  std::string line;
  for (int n = 0; std::getline(lines, line); ++n) {
    if (n < 4) continue;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    names.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
  }
  return names;
}

class CronTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    install();
  }
  // Empty settings and data files in an otherwise empty directory.
  void install() {
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) std::filesystem::remove_all(entry.path());
    writeFile("SETUP.QBW", settingsText());
    writeFile("ALPHA.QBW", dataFileText("0", "0", {}));
    writeFile("EXTEN.QBW", dataFileText("0", "0", {}));
  }
  // As a crontab's line runs it: cd there && qnbw /U --quiet </dev/null.
  PlainResult cron(const std::string& keys = "") {
    return runPlain(dir_, {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", "HOME=" + dir_.string(), QNBW_BINARY, "/U",
                           "--quiet"},
                    keys);
  }
  PlainResult find(const std::string& name) {
    return runPlain(dir_, {"/usr/bin/env", "-i", "PATH=/usr/bin:/bin", QNBW_BINARY, "--find", name}, "");
  }
  // Both files hold the same names, each in its own order.
  void expectInStep(const std::vector<std::string>& names) {
    std::vector<std::string> alpha = namesIn(readFile("ALPHA.QBW"));
    std::vector<std::string> exten = namesIn(readFile("EXTEN.QBW"));
    EXPECT_EQ(alpha, names);
    std::sort(exten.begin(), exten.end());
    EXPECT_EQ(exten, names);
  }
};

TEST_F(CronTest, NamesThatCannotBeStoredAreRecordedUnderTheirAliases) {
  struct Case {
    const char* what;
    std::vector<std::string> logNames;
    std::string err;
    std::vector<std::string> recorded;  // alphabetically
  };
  const Case cases[] = {
      {"a long name",
       {"A-VERY-LONG-NAME-FROM-BBS.ZIP", "GOOD.ZIP"},
       "qnbw: A-VERY-LONG-NAME-FROM-BBS.ZIP recorded as A-V~EICW.ZIP: no keyboard to rename it\n",
       {"A-V~EICW.ZIP", "GOOD.ZIP"}},
      // A backslash parts the path from the name: a star is what stays in one.
      {"a star", {"A*B.ZIP"}, "qnbw: A*B.ZIP recorded as AB~DHB4.ZIP: no keyboard to rename it\n", {"AB~DHB4.ZIP"}},
      {"two long names that begin alike",
       {"A-VERY-LONG-NAME-FROM-BBS.ZIP", "A-VERY-LONG-NAME-FROM-BBS-2.ZIP"},
       "qnbw: A-VERY-LONG-NAME-FROM-BBS.ZIP recorded as A-V~EICW.ZIP: no keyboard to rename it\n"
       "qnbw: A-VERY-LONG-NAME-FROM-BBS-2.ZIP recorded as A-V~1SGA.ZIP: no keyboard to rename it\n",
       {"A-V~1SGA.ZIP", "A-V~EICW.ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install();
    writeFile("TELIX.USE", downloads("10:00:00", c.logNames));
    const PlainResult r = cron();
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, linesOf(c.recorded));
    expectInStep(c.recorded);
  }
}

TEST_F(CronTest, TheSameLongNameInTwoRunsIsRecognisedAndFoundByItsLongName) {
  const std::string line = "qnbw: A-VERY-LONG-NAME-FROM-BBS.ZIP recorded as A-V~EICW.ZIP: no keyboard to rename it\n";
  writeFile("TELIX.USE", downloads("10:00:00", {"A-VERY-LONG-NAME-FROM-BBS.ZIP"}));
  PlainResult r = cron();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "A-V~EICW.ZIP\n");
  writeFile("TELIX.USE", readFile("TELIX.USE") + downloads("11:00:00", {"A-VERY-LONG-NAME-FROM-BBS.ZIP"}));
  r = cron();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, line);
  EXPECT_EQ(r.out, "");  // nothing new: it is recorded already
  expectInStep({"A-V~EICW.ZIP"});

  for (const std::string name : {"A-VERY-LONG-NAME-FROM-BBS.ZIP", "a-very-long-name-from-bbs.zip", "A-V~EICW.ZIP"}) {
    const PlainResult found = find(name);
    EXPECT_EQ(found.status, 0) << name;
    EXPECT_EQ(found.out, "A-V~EICW.ZIP\n") << name;
  }
  EXPECT_EQ(find("A-VERY-LONG-NAME-FROM-ANOTHER.ZIP").status, 1);
}

TEST_F(CronTest, TheBackUpNameQuestionTakesTheDefaultNames) {
  writeFile("SETUP.QBW", settingsText("700", "ENABLED", "YES", "yes"));
  writeFile("TELIX.USE", downloads("10:00:00", {"FOO.ZIP"}));
  const PlainResult r = cron();
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err,
            "qnbw: ALPHA.QBW backed up as ALPHA.BAK: no keyboard to ask for a back-up name\n"
            "qnbw: EXTEN.QBW backed up as EXTEN.BAK: no keyboard to ask for a back-up name\n");
  EXPECT_EQ(r.out, "FOO.ZIP\n");
  EXPECT_EQ(readFile("ALPHA.BAK"), dataFileText("0", "0", {}));
  EXPECT_EQ(readFile("EXTEN.BAK"), dataFileText("0", "0", {}));
  expectInStep({"FOO.ZIP"});
}

// The second pass takes the first pass's answers, the typed one and the alias alike.
TEST_F(CronTest, AnswersPipedInServeWhileTheyLast) {
  writeFile("TELIX.USE", downloads("10:00:00", {"FIRSTLONGNAME.ZIP", "SECONDLONGNAME.ZIP"}));
  const PlainResult r = cron("first.zip\rsec");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "qnbw: SECONDLONGNAME.ZIP recorded as SEC~HC75.ZIP: no keyboard to rename it\n");
  EXPECT_EQ(r.out, "FIRST.ZIP\nSEC~HC75.ZIP\n");
  expectInStep({"FIRST.ZIP", "SEC~HC75.ZIP"});
}

TEST_F(CronTest, TheCapacityLineSaysWhatCameWhatFitAndHowToRaiseIt) {
  writeFile("SETUP.QBW", settingsText("100"));
  std::vector<std::string> old;
  for (int i = 0; i < 98; ++i) old.push_back("OLD" + std::to_string(100 + i) + ".ZIP");
  std::sort(old.begin(), old.end());
  writeFile("ALPHA.QBW", dataFileText("0", "0", old));
  writeFile("EXTEN.QBW", dataFileText("0", "0", old));
  writeFile("TELIX.USE", downloads("10:00:00", {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP"}));
  const PlainResult r = cron();
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "qnbw: ALPHA.QBW: 5 new names came, 2 fit in its capacity of 100; nothing was recorded; raise the "
            "capacity with qnbw --set capacity=N (at most 5461), then run qnbw /U again\n");
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(namesIn(readFile("ALPHA.QBW")), old);
}

}  // namespace
}  // namespace qnbw::e2e
