// Damaged settings through whole turns of the program: every way a settings
// file can be cut short ends on the fatal error screen or loads, and a name
// from a file never reaches standard error as control bytes.
#include <string>

#include <gtest/gtest.h>

#include "support/ProgramRun.h"

namespace qnbw {
namespace {

using testing::ProgramTest;

class DamagedSettingsTest : public ProgramTest {};

// Cut after any byte, the file either ends before its eighth field (the
// search match length), which is fatal, or loads and shows the
// configuration menu. Nothing is written either way.
TEST_F(DamagedSettingsTest, SettingsFileCutAtEveryByte) {
  const std::string whole = testing::settingsText("700", "ENABLED", "YES", "no", "-QWK\r\n-GIF\r\n");
  // The first digit of the eighth field is the last byte a file can lack
  // and still be fatal.
  const std::size_t lastFatal = whole.find("no\r\n 3 \r\n") + 5;
  ASSERT_EQ(whole[lastFatal], '3');
  for (std::size_t length = 0; length <= whole.size(); ++length) {
    SCOPED_TRACE("the first " + std::to_string(length) + " bytes");
    const std::string cut = whole.substr(0, length);
    writeFile("SETUP.QBW", cut);
    keys.type("3");
    console.clearScreen();
    EXPECT_EQ(run(), 1);
    if (length <= lastFatal) {
      EXPECT_FALSE(keysRanOut()) << endMessage;
      EXPECT_EQ(endMessage, "qnbw: error 62: input past end of SETUP.QBW");
      EXPECT_EQ(row(2), "ERROR: And it's a fatal error!");
      EXPECT_EQ(row(8), "Error code = 62");
    } else {
      EXPECT_TRUE(keysRanOut()) << endMessage;
      EXPECT_EQ(row(1), "                      Quennelbrightwhistler Configuration");
      EXPECT_EQ(row(16), "Input choice: (Hit <Enter> for main menu)");
    }
    EXPECT_EQ(readFile("SETUP.QBW"), cut);
    if (HasFailure()) break;  // one cut's screens say enough
  }
}

TEST_F(DamagedSettingsTest, ControlBytesOfANameAreShownNotSentToStandardError) {
  writeFile("SETUP.QBW", testing::settingsText().replace(0, 9, "\x1b[2J\a.USE"));
  writeFile("ALPHA.QBW", dataFileText("0", "0", {}));
  writeFile("EXTEN.QBW", dataFileText("0", "0", {}));
  EXPECT_EQ(run(unattendedRun), 1);
  EXPECT_EQ(row(3), "ERROR: File not found.");
  EXPECT_EQ(endMessage, "qnbw: error 64: bad file name: \\x1b[2J\\x07.USE");
}

}  // namespace
}  // namespace qnbw
