#include "settings/SettingRules.h"

#include <gtest/gtest.h>

#include "settings/Settings.h"

namespace qnbw {
namespace {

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
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    EXPECT_EQ(usageLogPathAnswer(c.reply, "/home/me/telix/"), c.path);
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
}

}  // namespace
}  // namespace qnbw
