#include "settings/SettingRules.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using SettingRulesTest = testing::TempDirTest;

TEST(SettingRules, TogglesTakeTheOtherSide) {
  struct TextCase {
    const char* before;
    const char* sort;
    const char* backUp;
  };
  // Only the exact upper-case texts count as the set side.
  const TextCase texts[] = {
      {"ENABLED", "DISABLED", "YES"}, {"DISABLED", "ENABLED", "YES"}, {"YES", "ENABLED", "NO"},
      {"enabled", "ENABLED", "YES"},  {"yes", "ENABLED", "YES"},      {"", "ENABLED", "YES"},
  };
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.before);
    Settings settings;
    settings.sortByExtension = c.before;
    settings.backUpOldData = c.before;
    EXPECT_EQ(toggledSortByExtension(settings), c.sort);
    EXPECT_EQ(toggledBackUp(settings), c.backUp);
  }
  const std::pair<std::int16_t, std::int16_t> formats[] = {{0, 1}, {1, 0}, {2, 1}, {-1, 1}};
  for (const auto& [before, after] : formats) EXPECT_EQ(toggledDisplayFormat(before), after) << before;
}

TEST(SettingRules, UsageLogName) {
  struct Case {
    const char* reply;
    std::optional<std::string> name;
  };
  const Case cases[] = {
      {"", "TELIX.USE"},
      {"telix.use", "TELIX.USE"},
      {"MyLog.Use", "MYLOG.USE"},
      {"TWELVECHAR.X", "TWELVECHAR.X"},     // exactly 12 is taken
      {"FIFTEENCHARS.US", std::nullopt},    // 15
      {"THIRTEEN.CHAR", std::nullopt},      // 13
      {"A*B?.USE", "A*B?.USE"},             // the length is the only test
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(usageLogNameAnswer(c.reply), c.name);
  }
}

TEST(SettingRules, UsageLogPath) {
  struct Case {
    const char* reply;
    const char* path;
  };
  const Case cases[] = {
      {"", "/home/me/telix"},            // the default path, a host path
      {"C:\\TELIX\\", "C:\\TELIX"},
      {"c:\\telix", "C:\\TELIX"},
      {"C:\\", "C:"},                    // the drive root: the log's "\" completes it
      {"/home/x/", "/home/x"},
      {"/Home/Me/TeLix", "/Home/Me/TeLix"},  // a host path keeps its case as typed
      {"/home/x//", "/home/x/"},         // one separator only
      {"/", "/"},                        // the root itself stays
      {"\\", "\\"},
      {"\\telix\\logs", "\\TELIX\\LOGS"},  // the current drive's root: DOS
      {"telix/logs", "TELIX/LOGS"},      // relative: DOS, whatever its separator
      {"D:", "D:"},
      // "~" as the shell reads it: expanded, then a host path in its own case.
      {"~/telix", "/home/me/telix"},
      {"~/Telix/Logs/", "/home/me/Telix/Logs"},
      {"~", "/home/me"},
      {"~/", "/home/me"},
      {"~bob/telix", "~BOB/TELIX"},  // another user's home is not looked up
      {"telix/~/x", "TELIX/~/X"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(usageLogPathAnswer(c.reply, "/home/me/telix/", "/home/me"), c.path);
  }
}

TEST(SettingRules, HomeExpanded) {
  struct Case {
    const char* path;
    const char* home;
    const char* expanded;
  };
  const Case cases[] = {
      {"~/x", "/home/me/", "/home/me/x"},  // a home with a trailing slash adds none
      {"~/x", "/", "/x"},
      {"~", "/", "/"},
      {"~/x", "", "~/x"},                  // without a home nothing is expanded
      {"~x", "/home/me", "~x"},
      {"/abs/~", "/home/me", "/abs/~"},
      {"", "/home/me", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.path << " with " << c.home);
    EXPECT_EQ(homeExpanded(c.path, c.home), c.expanded);
  }
}

TEST_F(SettingRulesTest, TheLogsDirectoryIsFoundAsTheLogIs) {
  std::filesystem::create_directories(dir_ / "Telix" / "logs");
  ::setenv("QNBW_DRIVE_C", dir_.c_str(), 1);
  ::unsetenv("QNBW_DRIVE_Q");
  for (const std::string& found : {std::string(""), dir_.string(), dir_.string() + "/TELIX/Logs", std::string("telix"),
                                  std::string("C:\\TELIX\\LOGS"), std::string("C:")}) {
    EXPECT_TRUE(usageLogDirectoryFound(found)) << found;
  }
  writeFile("A-FILE", "");
  for (const std::string& missing : {dir_.string() + "/nothing", dir_.string() + "/nothing/deeper",
                                    std::string("A-FILE"), std::string("C:\\NOTHING"), std::string("Q:\\TELIX")}) {
    EXPECT_FALSE(usageLogDirectoryFound(missing)) << missing;
  }
}

TEST(SettingRules, CapacityAnswers) {
  struct Case {
    float reply;
    float current;
    float stored;
    bool tooLow;
    bool tooHigh = false;
  };
  const Case cases[] = {
      {750.9f, 700, 750, false},  {99, 700, 700, true},    {100, 700, 100, false},
      {0, 900, 900, false},       // an empty reply reads as 0 too
      {0.5f, 900, 900, false},    {-5, 900, 700, true},    {-0.5f, 900, 700, true},
      {0, 750.5f, 750, false},    {0, 50, 700, true},      {0, 0, 700, true},
      {5461, 700, 5461, false},   {5461.9f, 700, 5461, false},
      {5462, 700, 5461, false, true},  {6000, 700, 5461, false, true},  {1e9f, 700, 5461, false, true},
      {0, 6000, 5461, false, true},    // a hand-edited file's value, kept with Enter, is lowered too
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.reply << " with " << c.current);
    const CapacityAnswer answer = capacityAnswer(c.reply, c.current);
    EXPECT_EQ(answer.maxRecords, c.stored);
    EXPECT_EQ(answer.tooLow, c.tooLow);
    EXPECT_EQ(answer.tooHigh, c.tooHigh);
  }
  // Given as a value, 0 is too low like any other below 100.
  EXPECT_TRUE(clampedCapacity(0).tooLow);
  EXPECT_EQ(clampedCapacity(0).maxRecords, 700);
  EXPECT_EQ(clampedCapacity(1000.7f).maxRecords, 1000);
}

TEST(SettingRules, MatchLengthFromOneToTwelveTakenWhole) {
  for (const double taken : {1.0, 1.9, 12.0, 12.5}) {
    EXPECT_EQ(matchLengthAnswer(taken), static_cast<float>(static_cast<int>(taken))) << taken;
  }
  for (const double refused : {0.0, 0.9, -1.0, 13.0, 1e9}) EXPECT_FALSE(matchLengthAnswer(refused)) << refused;
}

}  // namespace
}  // namespace qnbw
