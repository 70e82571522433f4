// Keyboard input that ends while a prompt of the program waits: the real
// binary without a terminal, standard input ending at each prompt there is.
// The program ends at once with status 1 and says why, and no file is
// changed that the run had not finished with before the prompt.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Files.h"
#include "PlainRun.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;

const std::string emptyData = dataFileText("0", "0", {});

// Names N001.ZIP, N002.ZIP, ... in alphabetical order.
std::vector<std::string> names(int count) {
  std::vector<std::string> list;
  for (int i = 1; i <= count; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "N%03d.ZIP", i);
    list.emplace_back(name);
  }
  return list;
}
std::string dataWith(int count) { return dataFileText("880101", "0", names(count)); }

const std::string twoDownloads = testing::downloadRecord("88-05-29", "00:17:17", {"C:\\DL\\FOO.ZIP", "BAR.ARC"});
std::string downloadOf(const std::string& name) { return testing::downloadRecord("88-05-29", "00:17:17", {name}); }

struct Prompt {
  std::string name;
  Files files;  // written over the fresh set
  std::string keys;
  int row;             // the prompt's row on the final screen
  std::string prompt;  // what that row begins with
  // Files written before the prompt came, with what they hold then.
  Files written = {};
};

void PrintTo(const Prompt& p, std::ostream* out) { *out << p.name; }

Files freshFiles() {
  return {{"SETUP.QBW", settingsText("700", "ENABLED", "NO", "no")},
          {"ALPHA.QBW", emptyData},
          {"EXTEN.QBW", emptyData},
          {"TELIX.USE", twoDownloads}};
}

const std::string askForBackUps = settingsText("700", "ENABLED", "YES", "yes");

std::vector<Prompt> prompts() {
  const std::string updated = dataFileText("880529", "1717", {"BAR.ARC", "FOO.ZIP"});
  return {
      {"MainMenu", {}, "", 21, "                                 Enter choice:"},

      // Yes or no.
      {"SaveTheConfiguration", {}, "33\r", 9, "Save new configuration? (Y/n)"},
      {"BackUpNaming", {}, "34", 18, "Always use <filename>.BAK to back-up ALPHA.QBW and EXTEN.QBW? (Y/n)"},

      // A typed line.
      {"BackUpNameOfAlpha", {{"SETUP.QBW", askForBackUps}}, "1", 7, "Enter back-up filename for ALPHA.QBW:"},
      // ALPHA.QBW is written but not yet in place: both files stay old, and
      // ALPHA.BAK, which comes with them, is not made.
      {"BackUpNameOfExten", {{"SETUP.QBW", askForBackUps}}, "1\r", 7, "Enter back-up filename for EXTEN.QBW:"},
      {"BadBackUpName", {{"SETUP.QBW", askForBackUps}}, "1*\r", 6, "Enter back-up filename:"},
      {"RenameALogName", {{"TELIX.USE", downloadOf("THISNAMEISLONG.ZIP")}}, "1", 8,
       "Please rename it, or hit <Enter> to remove it:"},
      {"RenameALogNameAgain", {{"TELIX.USE", downloadOf("THISNAMEISLONG.ZIP")}}, "1a b\r", 9,
       "That's not a filename.  Try again:"},
      {"IncompatibleDataFile", {{"ALPHA.QBW", "Some other program\r\n"}}, "1", 5, "Hit <Enter>"},
      {"UsageLogName", {}, "31", 7, "Enter name of Telix usage log:"},
      {"UsageLogPath", {}, "31\r", 14, "Enter path where TELIX.USE may be found:"},
      {"MaximumRecords", {}, "32", 16, "Enter new maximum or hit <Enter> for the current value:"},
      {"MaximumTooLow", {}, "3250\r", 22, "Hit <Enter>"},
      {"Restriction", {}, "36", 14, "Input restriction #1, or hit <Enter> to exit:"},
      {"SearchArgument", {}, "5", 10, "Input argument to search for, or (N)arrow/Broaden search:"},
      {"LeadingCharacters", {}, "5N\r", 12, "How many leading characters must match for a record to be displayed?"},
      {"BlankLinesBetweenPages", {{"ALPHA.QBW", dataWith(201)}}, "6120", 18,
       "How many blank lines between each page? (Default = 11)"},

      // A key pause.
      {"NothingNew", {{"TELIX.USE", ""}}, "1", 9, "Hit any key to continue:"},
      // The update is done and in place before its last key.
      {"UpdateCompleted", {}, "1", 9, "Data update completed.  Hit any key:",
       {{"ALPHA.QBW", updated}, {"EXTEN.QBW", updated}}},
      {"FileNotFound", {{"SETUP.QBW", settingsText("700", "ENABLED", "NO", "no", "", "NOWHERE")}}, "1", 18,
       "Hit any key:"},
      {"CapacityOnLoading", {{"SETUP.QBW", settingsText("100")}, {"ALPHA.QBW", dataWith(101)}}, "1", 11,
       "Hit any key to continue:"},
      {"CapacityOnReading", {{"SETUP.QBW", settingsText("100")}, {"ALPHA.QBW", dataWith(100)}}, "1", 10,
       "Hit any key to continue:"},
      {"IllegalSearchArgument", {}, "5.\r", 12, "Argument is illegal.  Hit any key"},
      {"UsageLogConfirmation", {}, "31\r\r", 21, "(C)hange or hit <Enter> to continue:"},

      // Single keys of the menus and questions.
      {"ConfigurationMenu", {}, "3", 16, "Input choice: (Hit <Enter> for main menu)"},
      {"WhichListToView", {}, "2", 11, "Input choice: (Default = 1)"},
      {"WhichListToPrint", {}, "6", 7, "Enter choice (Default = 1)"},
      {"PrintWhere", {}, "61", 12, "Enter choice (Default = 1)"},
      {"TopMargin", {}, "612", 16, "Enter top margin (0-9 lines) or (A)bort:"},

      // The display's page prompts.
      {"AlphabeticalPage", {{"ALPHA.QBW", dataWith(81)}}, "21", 24, "(M)ain, (E)xt list, or <Space>:"},
      {"ExtensionPage", {{"EXTEN.QBW", dataWith(81)}}, "22", 24, "(M)ain Menu or <Space>:"},
      {"EndOfTheAlphabeticalList", {}, "21", 24, "(E)xtension List or <Space>:"},
      {"EndOfTheListAlone", {{"SETUP.QBW", settingsText("700", "DISABLED")}}, "2", 24, "Hit any key:"},

      // The search's prompts.
      {"SearchPage", {{"ALPHA.QBW", dataWith(81)}}, "5N*\r", 24, "(S)earch Menu, (M)ain Menu, or any other key:"},
      {"SearchEndOfList", {}, "5ZZZ\r", 24, "End of list.  (M)ain Menu, or any other key for another search:"},

      // Manual entry's prompts.
      {"ManualEntryName", {}, "4", 7, "Input filename #1 (or <Enter> to move on):"},
      {"ManualEntryReview", {}, "4FOO.ZIP\r\r", 6, "or (M)ore entries, (R)elist, or (A)bort:"},
      {"ManualEntryCorrection", {}, "4FOO.ZIP\r\rN", 8, "Enter new data for record #1, or hit <Enter> to delete it."},
  };
}

class KeyboardEndTest : public testing::TempDirTest, public ::testing::WithParamInterface<Prompt> {};

TEST_P(KeyboardEndTest, EndsAtOnceWithStatus1AndChangesNoFile) {
  const Prompt& p = GetParam();
  Files before = freshFiles();
  for (const auto& [name, bytes] : p.files) before[name] = bytes;
  for (const auto& [name, bytes] : before) writeFile(name, bytes);

  const PlainResult r = runPlain(dir_, {QNBW_BINARY}, p.keys, std::chrono::seconds(5));

  ASSERT_FALSE(r.hung);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "qnbw: keyboard input ended\n");
  const std::vector<std::string> rows = rowsOf(r.out);
  ASSERT_LE(static_cast<std::size_t>(p.row), rows.size()) << r.out;
  EXPECT_TRUE(rows[p.row - 1].starts_with(p.prompt)) << "row " << p.row << " of\n" << r.out;

  Files expected = before;
  for (const auto& [name, bytes] : p.written) expected[name] = bytes;
  EXPECT_EQ(filesIn(dir_), expected);
}

std::string caseName(const ::testing::TestParamInfo<Prompt>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(AtEachPrompt, KeyboardEndTest, ::testing::ValuesIn(prompts()), caseName);

}  // namespace
}  // namespace qnbw::e2e
