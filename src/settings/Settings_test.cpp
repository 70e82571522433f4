/*
 * Checks the settings record against real files: loading, writing back, the restriction list's
 * edge cases, failures by their error number, and merged saves by two sessions. Tests that touch
 * setup.qbw use the temporary directory fixture and write the file themselves before loading it;
 * the path, format and merge rules are tested on records in memory. Several tests put a value in
 * the record that differs from the one in the file, so that a field wrongly kept or overwritten
 * shows up.
 */
#include "settings/Settings.h"

#include <cerrno>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/DirectoryLock.h"
#include "support/HostCallFaults.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using SettingsTest = testing::TempDirTest;

// Eight fields and two restrictions, with a blank on each side of every number. That is the form
// the writer produces, and the byte-for-byte comparison below depends on it.
const std::string exampleFile =
    "TELIX.USE\r\nC:\\TELIX\r\n 700 \r\n 0 \r\nENABLED\r\nYES\r\nno\r\n 3 \r\n-QWK\r\n-GIF\r\n";

TEST_F(SettingsTest, LoadsTheExampleFileAndWritesItBackByteForByte) {
  writeFile("setup.qbw", exampleFile);  // found whatever the case of its name
  Settings s = loadSettings();
  EXPECT_EQ(s.usageLogName, "TELIX.USE");
  EXPECT_EQ(s.usageLogPath, "C:\\TELIX");
  EXPECT_EQ(s.maxRecords, 700.0f);
  EXPECT_EQ(s.displayFormat, 0);
  EXPECT_EQ(s.sortByExtension, "ENABLED");
  EXPECT_EQ(s.backUpOldData, "YES");
  EXPECT_EQ(s.backUpNaming, "no");
  EXPECT_EQ(s.searchMatchLength, 3.0f);
  ASSERT_EQ(s.restrictionCount, 2);
  EXPECT_EQ(s.restrictions[0], "-QWK");
  EXPECT_EQ(s.restrictions[1], "-GIF");
  EXPECT_EQ(usageLogPathName(s), "C:\\TELIX\\TELIX.USE");
  saveSettings(s);
  EXPECT_EQ(readFile("setup.qbw"), exampleFile);
  EXPECT_FALSE(exists("SETUP.QBW"));  // the existing spelling is kept
}

TEST(SettingsPredicates, OnlyFormatOneShowsTwelveColumns) {
  Settings s;
  // The neighbours of 1 on both sides, a negative value, and 12, which could be mistaken for the
  // number that selects twelve columns.
  for (const std::int16_t format : {-1, 0, 2, 12}) {
    s.displayFormat = format;
    EXPECT_FALSE(s.twelveColumnFormat()) << format;
  }
  s.displayFormat = 1;
  EXPECT_TRUE(s.twelveColumnFormat());
}

TEST(UsageLogPathName, HostPathsWithSlashDosPathsWithBackslash) {
  struct Case {
    std::string path, shown;
  };
  // Only a leading "/" selects the host form. "/" alone both begins and ends with the separator,
  // so the name follows it directly: "/TELIX.USE".
  const Case cases[] = {
      {"", "TELIX.USE"},
      {"C:\\TELIX", "C:\\TELIX\\TELIX.USE"},
      {"C:", "C:\\TELIX.USE"},
      {"\\TELIX", "\\TELIX\\TELIX.USE"},
      {"TELIX", "TELIX\\TELIX.USE"},  // relative: DOS's rule, as always
      {"/home/me/telix", "/home/me/telix/TELIX.USE"},
      {"/home/me/telix/", "/home/me/telix/TELIX.USE"},
      {"/", "/TELIX.USE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Settings s;
    s.usageLogName = "TELIX.USE";
    s.usageLogPath = c.path;
    EXPECT_EQ(usageLogPathName(s), c.shown);
  }
}

TEST_F(SettingsTest, RestrictionLoop) {
  // The eight fields that loading requires, the path being an empty line. Each case's tail
  // therefore starts exactly where the restrictions do.
  const std::string eight = "TELIX.USE\r\n\r\n 700 \r\n 1 \r\nDISABLED\r\nNO\r\nyes\r\n 3 \r\n";
  std::string twelve;
  // "+E0" to "+E11" is two more than the record holds: reading stops after the tenth, and the list
  // is kept at 10, not discarded as mixed signs are.
  for (int i = 0; i < 12; ++i) twelve += "+E" + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string tail;
    int count;
    std::string firstRule;
  };
  // A lone empty line counts as one rule, because the first text is compared only with itself.
  // Byte 26 ends the input, so nothing after "-QWK" is taken for a rule.
  const Case cases[] = {
      {"eight lines", "", 0, ""},
      {"mixed signs", "+ZIP\r\n+ARC\r\n-QWK\r\n", 0, "+ZIP"},
      {"twelve of one sign", twelve, 10, "+E0"},
      {"an empty line after the rules", "-QWK\r\n-GIF\r\n\r\n", 0, "-QWK"},
      {"one empty line", "\r\n", 1, ""},
      {"no line end at the end", "-QWK\r\n-GIF", 2, "-QWK"},
      {"byte 26 after the last line", "-QWK\r\n\x1a", 1, "-QWK"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("SETUP.QBW", eight + c.tail);
    Settings s = loadSettings();
    EXPECT_EQ(s.restrictionCount, c.count);
    // Holds for discarded lists too: "+ZIP" is still in the first slot although the count is 0.
    EXPECT_EQ(s.restrictions[0], c.firstRule);
    EXPECT_EQ(s.displayFormat, 1);
    EXPECT_EQ(s.sortByExtension, "DISABLED");
    EXPECT_FALSE(s.extensionListEnabled());
    EXPECT_EQ(s.backUpNaming, "yes");
  }
  writeFile("SETUP.QBW", eight + twelve);
  // Saving what was loaded cuts the file to the ten rules in the record; "+E10" and "+E11" are
  // gone afterwards.
  saveSettings(loadSettings());
  std::string ten;
  for (int i = 0; i < 10; ++i) ten += "+E" + std::to_string(i) + "\r\n";
  EXPECT_EQ(readFile("SETUP.QBW"), "TELIX.USE\r\n\r\n 700 \r\n 1 \r\nDISABLED\r\nNO\r\nyes\r\n 3 \r\n" + ten);
}

TEST_F(SettingsTest, Failures) {
  auto errorOf = [] { return testing::errorNumberOf([] { loadSettings(); }); };
  EXPECT_EQ(errorOf(), 53);
  // Seven fields only: reading the eighth meets the end of the file.
  writeFile("SETUP.QBW", "TELIX.USE\r\nC:\\TELIX\r\n 700 \r\n 0 \r\nENABLED\r\nYES\r\nno\r\n");
  EXPECT_EQ(errorOf(), 62);
  // 40000 is above 32767, the largest value the 16-bit displayFormat can hold, so the load fails
  // with an overflow instead of wrapping to a negative number.
  writeFile("SETUP.QBW", "TELIX.USE\r\nC:\\TELIX\r\n 700 \r\n 40000 \r\nENABLED\r\nYES\r\nno\r\n 3 \r\n");
  EXPECT_EQ(errorOf(), 6);
}

TEST_F(SettingsTest, ReloadingTheUsageLogTakesTheFirstTwoFieldsOnly) {
  Settings s;
  EXPECT_EQ(testing::errorNumberOf([&] { reloadUsageLog(s); }), 53);
  writeFile("SETUP.QBW", "SAVED.USE\r\nC:\\TELIX\r\n");  // nothing after the path is read
  s.usageLogName = "TYPED.USE";
  s.usageLogPath = "D:\\TYPED";
  // Not in the file at all, so finding it unchanged after the reload shows that the rest of the
  // record is left alone.
  s.maxRecords = 900;
  reloadUsageLog(s);
  EXPECT_EQ(s.usageLogName, "SAVED.USE");
  EXPECT_EQ(s.usageLogPath, "C:\\TELIX");
  EXPECT_EQ(s.maxRecords, 900.0f);
}

// A typed line in quotes may hold a comma, and a damaged file may leave a
// text beginning with a quote: saved as they were, the file read back with
// its fields shifted, or not at all.
TEST_F(SettingsTest, TextsThatTheReadingWouldSplitAreSavedSoThatTheyLoad) {
  writeFile("SETUP.QBW", exampleFile);
  Settings s = loadSettings();
  // Split at the comma, this path would leave 1E39 to be read as maxRecords, a number beyond the
  // range of a float, and every later field would move down by one.
  s.usageLogPath = "/home/me/a,1E39";
  s.usageLogName = "\"T.USE";
  s.restrictions[1] = "-A,B";
  saveSettings(s);
  const Settings loaded = loadSettings();
  EXPECT_EQ(loaded.usageLogPath, "/home/me/a,1E39");
  EXPECT_EQ(loaded.usageLogName, "T.USE");  // a quote a field cannot hold is left out
  EXPECT_EQ(loaded.maxRecords, 700.0f);
  EXPECT_EQ(loaded.sortByExtension, "ENABLED");
  EXPECT_EQ(loaded.searchMatchLength, 3.0f);
  ASSERT_EQ(loaded.restrictionCount, 2);
  EXPECT_EQ(loaded.restrictions[1], "-A,B");
}

TEST_F(SettingsTest, AFailedSaveLeavesTheOldFile) {
  writeFile("SETUP.QBW", exampleFile);
  Settings s = loadSettings();
  s.usageLogName = "OTHER.USE";
  // Set up only after the file is written and loaded, so that the save alone meets the full disk,
  // which must come out as error 61.
  testing::HostCallFaults faults;
  faults.failWritesAfter(10, ENOSPC);
  EXPECT_EQ(testing::errorNumberOf([&] { saveSettings(s); }), 61);
  EXPECT_EQ(readFile("SETUP.QBW"), exampleFile);
}

// Two sessions that loaded the same file and each changed a field: each
// save keeps what the other saved before it, whichever comes first.
TEST_F(SettingsTest, ASaveChangesOnlyWhatItsSessionChanged) {
  writeFile("SETUP.QBW", exampleFile);
  const DirectoryLock lock = DirectoryLock::take({});
  const Settings loaded = loadSettings();
  Settings configuration = loaded;
  configuration.maxRecords = 750;
  configuration.restrictions[2] = "-ARC";
  // The count must grow with the new entry: the comparison of restrictions stops at the count, so
  // "-ARC" in the third slot alone would not be seen as a change.
  configuration.restrictionCount = 3;
  Settings search = loaded;
  search.searchMatchLength = 5;

  Settings saved = saveSettingsChanges(lock, loaded, configuration);
  EXPECT_EQ(saved.maxRecords, 750.0f);
  // Still compares with the record from before the first save. maxRecords is 700 in both `loaded`
  // and `search`, so the 750 now in the file is kept.
  saved = saveSettingsChanges(lock, loaded, search);
  EXPECT_EQ(saved.searchMatchLength, 5.0f);
  const Settings both = loadSettings();
  EXPECT_EQ(both.maxRecords, 750.0f);
  EXPECT_EQ(both.searchMatchLength, 5.0f);
  EXPECT_EQ(both.restrictionCount, 3);
  EXPECT_EQ(both.restrictions[2], "-ARC");

  // A field changed back to what the session loaded is a change too: the
  // session's new baseline is what it saved.
  Settings again = saved;
  again.searchMatchLength = 3;
  // Against `saved` the step from 5 to 3 is a change and is written; against the first `loaded`,
  // which also has 3, it would pass for no change and 5 would stay.
  EXPECT_EQ(saveSettingsChanges(lock, saved, again).searchMatchLength, 3.0f);
  EXPECT_EQ(loadSettings().maxRecords, 750.0f);
}

TEST(MergedSettings, PairedFieldsGoTogether) {
  Settings loaded;
  loaded.usageLogName = "TELIX.USE";
  loaded.usageLogPath = "C:\\TELIX";
  loaded.backUpOldData = "YES";
  loaded.backUpNaming = "no";
  Settings current = loaded;
  current.usageLogPath = "D:\\T";
  current.backUpNaming = "yes";
  // The session changes one half of each pair and the file has changed the other half, so a merge
  // of single fields would mix the two.
  Settings edited = loaded;
  edited.usageLogName = "OTHER.USE";
  edited.backUpOldData = "NO";
  const Settings merged = mergedSettings(loaded, edited, current);
  EXPECT_EQ(merged.usageLogName, "OTHER.USE");
  // The file's "D:\T" gives way although the session left the path alone: otherwise "OTHER.USE"
  // would end up in a directory its session never saw.
  EXPECT_EQ(merged.usageLogPath, "C:\\TELIX");
  EXPECT_EQ(merged.backUpOldData, "NO");
  EXPECT_EQ(merged.backUpNaming, "no");
  // Nothing changed: the file's record as it stands.
  EXPECT_EQ(mergedSettings(loaded, loaded, current).usageLogPath, "D:\\T");
}

}  // namespace
}  // namespace qnbw
