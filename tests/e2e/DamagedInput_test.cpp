// Damaged files given to the real binary without a terminal: settings, data
// files and usage logs that are cut short, garbage, huge, out of range or
// full of odd bytes. Each run ends by itself within a few seconds, with
// status 0 or 1 and a message of the program's own, on the screen that
// belongs to the damage, and leaves every file as it was unless the run
// had every right to write it.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "Files.h"
#include "PlainRun.h"
#include "support/Builders.h"
#include "support/Rows.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;

using testing::Rows;

const std::string header = "Quennelbrightwhistler v2.5\r\n";
const std::string emptyData = dataFileText("0", "0", {});
const std::string keyboardEnded = "qnbw: keyboard input ended\n";

// Random bytes, the same on every machine: the engine's output is fixed by
// the standard, a distribution's is not.
std::string garbage(std::size_t size, std::uint32_t seed) {
  std::mt19937 engine(seed);
  std::string bytes(size, '\0');
  for (char& byte : bytes) byte = static_cast<char>(engine() & 0xff);
  return bytes;
}

std::string logLine(const std::string& time, const std::string& event) {
  return testing::logLine("88-05-29", time, event);
}
std::string record(const std::string& time, const std::vector<std::string>& files) {
  return testing::downloadRecord("88-05-29", time, files);
}
std::string megabyte(char c) { return std::string(1 << 20, c); }

// The fatal error screen with its "ERROR:" line on the given row.
Rows fatal(int row, int code) {
  return {{row, "ERROR: And it's a fatal error!"}, {row + 6, "Error code = " + std::to_string(code)}};
}
const Rows incompatible = {{1, "The current data file is not compatible with version 2.5."},
                           {2, "Select Configuration Setup from the main menu to"},
                           {3, "configure the data file."}};
Rows completed(int count) {
  return {{1, std::string(21, ' ') + "Thanks for using Quennelbrightwhistler"},
          {16, std::string(13, ' ') + "Data update completed.  Download filenames retrieved: " +
                   std::to_string(count)}};
}

struct Damage {
  std::string name;
  Files files;  // written over a fresh set of files
  std::vector<std::string> args;
  std::string keys;
  int status;
  std::string err;  // standard error begins with it
  Rows rows;        // rows of the final screen, numbered from 1
  // Files the run may write, with what they must then hold (nothing:
  // whatever it holds). Every other file must be as it was.
  std::map<std::string, std::optional<std::string>> written = {};
};

void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }

// The files of a fresh installation: no back-ups, the usage log TELIX.USE
// in the current directory, empty.
Files freshFiles() {
  return {{"SETUP.QBW", settingsText("700", "ENABLED", "NO", "no")},
          {"ALPHA.QBW", emptyData},
          {"EXTEN.QBW", emptyData},
          {"TELIX.USE", ""}};
}

std::string withSettings(const std::string& field, const std::string& value) {
  std::string text = settingsText("700", "ENABLED", "NO", "no");
  text.replace(text.find(field), field.size(), value);
  return text;
}

std::vector<Damage> settingsDamage() {
  return {
      // The settings fail before an unattended run takes choice 1, so the
      // screen is not cleared for them.
      {"MaxRecords1e40Unattended", {{"SETUP.QBW", withSettings(" 700 ", " 1e40 ")}}, {"/U"}, "", 1,
       "qnbw: error 6: ", fatal(2, 6)},
      {"MaxRecords1e40AtTheConfiguration", {{"SETUP.QBW", withSettings(" 700 ", " 1e40 ")}}, {}, "3", 1,
       "qnbw: error 6: ", fatal(2, 6)},
      {"MaxRecords6000AtAnUpdate", {{"SETUP.QBW", withSettings(" 700 ", " 6000 ")}}, {}, "1", 1,
       "qnbw: error 9: ", fatal(3, 9)},
      // The configuration, which makes no list, is the way out.
      {"MaxRecords6000AtTheConfiguration", {{"SETUP.QBW", withSettings(" 700 ", " 6000 ")}}, {}, "3", 1,
       keyboardEnded,
       {{8, "2. Maximum Records for Data Files:    6000"}, {16, "Input choice: (Hit <Enter> for main menu)"}}},
      {"MaxRecordsBelowOneAtASearch", {{"SETUP.QBW", withSettings(" 700 ", " .4 ")}}, {}, "5", 1,
       "qnbw: error 9: ", fatal(4, 9)},
      {"DisplayFormat99999", {{"SETUP.QBW", withSettings(" 0 ", " 99999 ")}}, {}, "2", 1, "qnbw: error 6: ",
       fatal(2, 6)},
      {"SearchMatchLength1e40", {{"SETUP.QBW", withSettings(" 3 ", " 1e40 ")}}, {}, "6", 1, "qnbw: error 6: ",
       fatal(2, 6)},
      {"Garbage", {{"SETUP.QBW", garbage(4096, 1)}}, {}, "1", 1, "qnbw: error 62: ", fatal(3, 62)},
      {"Byte26InAField", {{"SETUP.QBW", withSettings(" 700 ", " 7\x1a" "00 ")}}, {"/U"}, "", 1,
       "qnbw: error 62: ", fatal(2, 62)},
      // The restriction behind the byte 26 is not read.
      {"Byte26BeforeTheRestrictions", {{"SETUP.QBW", withSettings(" 3 \r\n", " 3 \r\n\x1a-ZIP\r\n")}}, {}, "3", 1,
       keyboardEnded, {{12, "6. View/Edit Extension Restrictions:  No Restrictions in Effect"}}},
      // A name DOS would refuse, shown as the PC shows its bytes.
      {"ControlAndHighBytesInTheLogName", {{"SETUP.QBW", withSettings("TELIX.USE", "\x01\x1b[2J\xe9.USE")}},
       {"/U"}, "", 1, "qnbw: error 64: bad file name: \\x01\\x1b[2J\xe9.USE",
       {{3, "ERROR: File not found."}, {13, "Current usage log name  -->  \u263a\u2190[2J\u0398.USE"}}},
      {"MegabyteLogPath", {{"SETUP.QBW", withSettings("\r\n\r\n", "\r\n" + megabyte('P') + "\r\n")}}, {"/U"}, "", 1,
       "qnbw: error 76: ", {{20, std::string(80, 'P')}, {21, std::string(45, 'P')}}},
  };
}

std::vector<Damage> dataFileDamage() {
  const std::string stamp = " 0 \r\n 0 \r\n";
  return {
      {"Empty", {{"ALPHA.QBW", ""}}, {"/U"}, "", 1, "qnbw: error 62: ", fatal(3, 62)},
      {"HeaderLineOnly", {{"ALPHA.QBW", header}}, {}, "5", 1, "qnbw: error 62: ", fatal(2, 62)},
      {"NoTimeLine", {{"ALPHA.QBW", header + " 0 \r\n"}}, {}, "21", 1, "qnbw: error 62: ", fatal(2, 62)},
      {"NoCountLine", {{"ALPHA.QBW", header + stamp}}, {}, "6120", 1, "qnbw: error 62: ", fatal(2, 62)},
      {"GarbageUnattended", {{"ALPHA.QBW", garbage(5000, 2)}}, {"/U"}, "", 1,
       "qnbw: the data file is not compatible", incompatible},
      {"GarbageAtAnUpdate", {{"ALPHA.QBW", garbage(5000, 2)}}, {}, "1", 1, keyboardEnded,
       [] {
         Rows rows = incompatible;
         rows.emplace_back(5, "Hit <Enter>");
         return rows;
       }()},
      // The display reads any header.
      {"GarbageOnDisplay", {{"ALPHA.QBW", garbage(5000, 2)}}, {}, "21", 1, "qnbw: error 62: ", fatal(2, 62)},
      {"GarbageBehindTheHeader", {{"ALPHA.QBW", header + stamp + " 0 \r\n" + garbage(5000, 3)}}, {}, "5ABC\r", 1,
       keyboardEnded,
       {{1, " Quennelbrightwhistler Filename Search to match ABC"},
        {8, "ALPHA.QBW contains no records which meet the search criterion."}}},
      {"MegabyteName", {{"ALPHA.QBW", header + stamp + " 1 \r\n" + megabyte('A') + "\r\n"}}, {}, "21", 1,
       keyboardEnded,
       {{1, " Quennelbrightwhistler 2.5                      1 Records Sorted Alphabetically"},
        {3, "1  AAAAAAAAAAAA"}}},
      {"MegabyteHeaderLine",
       {{"ALPHA.QBW", "Quennelbrightwhistler" + megabyte('x') + "\r\n" + stamp + " 0 \r\n"}}, {"/U"}, "", 0, "",
       completed(0)},
      {"Byte26BehindTheHeaderLine", {{"ALPHA.QBW", header + "\x1a" + stamp + " 0 \r\n"}}, {"/U"}, "", 1,
       "qnbw: error 62: ", fatal(3, 62)},
      {"Byte26InTheDate", {{"ALPHA.QBW", header + " 88\x1a" "0529 \r\n 0 \r\n 0 \r\n"}}, {}, "21", 1,
       "qnbw: error 62: ", fatal(2, 62)},
      // The file ends at the byte 26: one name, cut there.
      {"Byte26InAName", {{"ALPHA.QBW", header + stamp + " 2 \r\nAB\x1a" "C.ZIP\r\nDEF.ZIP\r\n"}}, {}, "21", 1,
       keyboardEnded,
       {{1, " Quennelbrightwhistler 2.5                      1 Records Sorted Alphabetically"}, {3, "1  AB"},
        {4, ""}}},
      {"Date1e40", {{"ALPHA.QBW", header + " 1e40 \r\n 0 \r\n 0 \r\n"}}, {}, "21", 1, "qnbw: error 6: ",
       fatal(2, 6)},
      {"Count1e40", {{"ALPHA.QBW", header + stamp + " 1e40 \r\n"}}, {"/U"}, "", 1, "qnbw: error 6: ", fatal(3, 6)},
      {"ControlAndHighBytesInNames",
       {{"ALPHA.QBW", header + stamp + " 2 \r\n\x01\x1b[2J.ZIP\r\n\xe9\xff\x80.TXT\r\n"}}, {}, "21", 1,
       keyboardEnded, {{3, "1  \u263a\u2190[2J.ZIP"}, {4, "2  \u0398\u00a0\u00c7.TXT"}}},
      {"ControlAndHighBytesInNamesSearched",
       {{"ALPHA.QBW", header + stamp + " 2 \r\n\x01\x1b[2J.ZIP\r\n\xe9\xff\x80.TXT\r\n"}}, {}, "5*.TXT\r", 1,
       keyboardEnded, {{1, " Quennelbrightwhistler Filename Search to match *.TXT"}, {3, "1 \u0398\u00a0\u00c7.TXT"}}},
      // Printed as they are: the print file gets the bytes.
      {"ControlAndHighBytesInNamesPrinted",
       {{"ALPHA.QBW", header + stamp + " 2 \r\n\x01\x1b[2J.ZIP\r\n\xe9\xff\x80.TXT\r\n"}}, {}, "6120", 1,
       keyboardEnded, {{21, "                                 Enter choice:"}}, {{"ALPHAPRN.QBW", std::nullopt}}},
      // With a download to record: the probe of EXTEN.QBW stops the update
      // before ALPHA.QBW is touched, and a garbage EXTEN.QBW, found in the
      // second pass, keeps ALPHA.QBW's new content from being put in place.
      {"ExtensionFileHeaderLineOnly", {{"EXTEN.QBW", header}, {"TELIX.USE", record("00:17:17", {"FOO.ZIP"})}},
       {"/U"}, "", 1, "qnbw: error 62: ", fatal(3, 62)},
      {"ExtensionFileGarbage", {{"EXTEN.QBW", garbage(5000, 5)}, {"TELIX.USE", record("00:17:17", {"FOO.ZIP"})}},
       {"/U"}, "", 1, "qnbw: the data file is not compatible", incompatible},
  };
}

std::vector<Damage> logDamage() {
  const std::string one = dataFileText("880529", "1717", {"FOO.ZIP"});
  return {
      {"RandomBytes", {{"TELIX.USE", garbage(256 * 1024, 4)}}, {"/U"}, "", 0, "", completed(0)},
      {"RandomBytesAtAnUpdate", {{"TELIX.USE", garbage(256 * 1024, 4)}}, {}, "1", 1, keyboardEnded,
       {{5, "No log entries in TELIX.USE"}, {9, "Hit any key to continue:"}}},
      {"MegabyteLine", {{"TELIX.USE", logLine("00:17:10", megabyte('x')) + record("00:17:17", {"FOO.ZIP"})}},
       {"/U"}, "", 0, "", completed(1), {{"ALPHA.QBW", one}, {"EXTEN.QBW", one}}},
      // The log ends at the byte 26: only the first download counts.
      {"Byte26InARecord",
       {{"TELIX.USE", record("00:17:17", {"FOO.ZIP"}) + logLine("00:18:00", "Download using Zmodem protocol.") +
                          "88-05-29  00:18:01  ++ Fi\x1ale : BAR.ZIP\r\n" + record("00:19:00", {"BAZ.ZIP"})}},
       {"/U"}, "", 0, "", completed(1), {{"ALPHA.QBW", one}, {"EXTEN.QBW", one}}},
      // Recorded as they are, letters a to z made capitals.
      {"ControlAndHighBytesInNames", {{"TELIX.USE", record("00:17:17", {"\xe9t\x01.zip", "\x1b[2J.gif"})}},
       {"/U"}, "", 0, "", completed(2),
       {{"ALPHA.QBW", dataFileText("880529", "1717", {"\x1b[2J.GIF", "\xe9T\x01.ZIP"})},
        {"EXTEN.QBW", dataFileText("880529", "1717", {"\x1b[2J.GIF", "\xe9T\x01.ZIP"})}}},
      // A name that cannot be stored, with no keyboard to rename it: its alias.
      {"QuotedName", {{"TELIX.USE", record("00:17:17", {"\"ABC.ZIP", "DEF.ZIP"})}}, {"/U"}, "", 0,
       "qnbw: \"ABC.ZIP recorded as ABC~ABMK.ZIP: no keyboard to rename it\n", completed(2),
       {{"ALPHA.QBW", dataFileText("880529", "1717", {"ABC~ABMK.ZIP", "DEF.ZIP"})},
        {"EXTEN.QBW", dataFileText("880529", "1717", {"ABC~ABMK.ZIP", "DEF.ZIP"})}}},
      // Its line on standard error stays short. The item is cut to the
      // reader's longest field: 65,500 of the name's characters are kept.
      {"MegabyteFileName", {{"TELIX.USE", record("00:17:17", {"C:\\DL\\" + megabyte('N')})}}, {"/U"}, "", 0,
       "qnbw: " + std::string(80, 'N') + "... (65500 characters) recorded as NNN~TMAH: no keyboard to rename it\n",
       completed(1),
       {{"ALPHA.QBW", dataFileText("880529", "1717", {"NNN~TMAH"})},
        {"EXTEN.QBW", dataFileText("880529", "1717", {"NNN~TMAH"})}}},
  };
}

class DamagedInputTest : public testing::TempDirTest, public ::testing::WithParamInterface<Damage> {};

// Long enough for the sanitizers on a busy machine, short of a hang.
constexpr auto timeLimit = std::chrono::seconds(5);

TEST_P(DamagedInputTest, EndsOnItsScreenAndChangesNothing) {
  const Damage& d = GetParam();
  Files before = freshFiles();
  for (const auto& [name, bytes] : d.files) before[name] = bytes;
  for (const auto& [name, bytes] : before) writeFile(name, bytes);

  std::vector<std::string> argv{QNBW_BINARY};
  argv.insert(argv.end(), d.args.begin(), d.args.end());
  const PlainResult r = runPlain(dir_, argv, d.keys, timeLimit);

  ASSERT_FALSE(r.hung) << "still running after " << timeLimit.count() << " s";
  EXPECT_EQ(r.status, d.status) << r.err;
  EXPECT_TRUE(r.err.starts_with(d.err)) << r.err.substr(0, 2000);
  EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
  const std::vector<std::string> rows = rowsOf(r.out);
  for (const auto& [number, text] : d.rows) {
    const std::string shown = static_cast<std::size_t>(number) <= rows.size() ? rows[number - 1] : "";
    const std::size_t tail = r.out.size() > 4000 ? r.out.size() - 4000 : 0;  // a screen's worth
    EXPECT_EQ(shown, text) << "row " << number << " of\n" << r.out.substr(tail);
  }

  const Files after = filesIn(dir_);
  for (const auto& [name, bytes] : before) {
    if (d.written.contains(name)) continue;
    EXPECT_TRUE(after.contains(name) && after.at(name) == bytes) << name << " changed";
  }
  for (const auto& [name, bytes] : after) {
    if (before.contains(name)) continue;
    EXPECT_TRUE(d.written.contains(name)) << name << " was left behind";
  }
  for (const auto& [name, expected] : d.written) {
    ASSERT_TRUE(after.contains(name)) << name << " was not written";
    if (expected) {
      EXPECT_EQ(after.at(name), *expected) << name;
    }
  }
}

std::string caseName(const ::testing::TestParamInfo<Damage>& info) { return info.param.name; }

INSTANTIATE_TEST_SUITE_P(Settings, DamagedInputTest, ::testing::ValuesIn(settingsDamage()), caseName);
INSTANTIATE_TEST_SUITE_P(DataFile, DamagedInputTest, ::testing::ValuesIn(dataFileDamage()), caseName);
INSTANTIATE_TEST_SUITE_P(UsageLog, DamagedInputTest, ::testing::ValuesIn(logDamage()), caseName);

}  // namespace
}  // namespace qnbw::e2e
