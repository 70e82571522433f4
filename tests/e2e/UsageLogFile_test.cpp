// The usage log as files come: line ends converted to LF alone, no line
// end at all, and a log that is no file (a FIFO, a device). The real
// binary without a terminal, each run bounded in time.
#include <sys/stat.h>

#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PlainRun.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

using testing::dataFileText;
using testing::downloadRecord;
using testing::logLine;
using testing::settingsText;
using testing::withLineFeedsAlone;

// Long enough for the sanitizers on a busy machine, short of a hang.
constexpr auto timeLimit = std::chrono::seconds(5);

const std::string emptyData = dataFileText("0", "0", {});

class UsageLogFileTest : public testing::TempDirTest {
 protected:
  void freshFiles(const std::string& logPath = "") {
    writeFile("SETUP.QBW", settingsText("700", "ENABLED", "NO", "no", "", logPath));
    writeFile("ALPHA.QBW", emptyData);
    writeFile("EXTEN.QBW", emptyData);
  }
  PlainResult run(const std::vector<std::string>& args, const std::string& keys = "") {
    std::vector<std::string> argv{QNBW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runPlain(dir_, argv, keys, timeLimit);
  }
};

// A session of Telix's: settings with commas, an aborted transfer, a
// download of three files with DOS paths, an upload, another download.
std::string sessionLog() {
  return logLine("88-05-29", "00:10:00", "Connected with : Joe's BBS") +
         logLine("88-05-29", "00:10:01", "++ Settings    : 2400,N,8,1") +
         downloadRecord("88-05-29", "00:12:00", {"C:\\DL\\LOST.ZIP"}, false) +
         downloadRecord("88-05-29", "00:17:17", {"C:\\DL\\FOO.ZIP", "bar.arc", "D:\\X\\Y\\BAZ.LZH"}) +
         downloadRecord("88-05-29", "00:18:00", {"UP.ZIP"}, true, "Kermit").replace(20, 8, "Upload  ") +
         downloadRecord("88-05-30", "09:00:05", {"LAST.GIF"}) + logLine("88-05-30", "09:01:00", "Hangup command selected.");
}

TEST_F(UsageLogFileTest, ALogWithLineFeedsAloneRecordsWhatTheSameLogWithCarriageReturnsDoes) {
  const std::vector<std::string> names{"BAR.ARC", "BAZ.LZH", "FOO.ZIP", "LAST.GIF"};
  const std::string expectedAlpha = dataFileText("880530", "90005", names);
  for (const std::string& log : {sessionLog(), withLineFeedsAlone(sessionLog())}) {
    SCOPED_TRACE(log.find('\r') == std::string::npos ? "LF alone" : "CR LF");
    freshFiles();
    writeFile("TELIX.USE", log);
    const PlainResult r = run({"/U"});
    ASSERT_FALSE(r.hung);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readFile("ALPHA.QBW"), expectedAlpha);
    EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880530", "90005", {"BAR.ARC", "LAST.GIF", "BAZ.LZH", "FOO.ZIP"}));
  }
}

TEST_F(UsageLogFileTest, ALogWithoutALineEndIsSaid) {
  // A megabyte of junk and a record whose line ends were lost.
  const std::string junk = std::string(1 << 20, 'x') + "," +
                           [] {
                             std::string record = downloadRecord("88-05-29", "00:17:17", {"FOO.ZIP"});
                             for (char& c : record) {
                               if (c == '\r' || c == '\n') c = ' ';
                             }
                             return record;
                           }();
  freshFiles();
  writeFile("TELIX.USE", junk);
  const PlainResult unattended = run({"/U"});
  ASSERT_FALSE(unattended.hung);
  EXPECT_EQ(unattended.status, 0);
  EXPECT_EQ(unattended.err,
            "qnbw: TELIX.USE holds no line end, so no download could be read from it; check that the settings "
            "name Telix's usage log\n");
  EXPECT_EQ(readFile("ALPHA.QBW"), emptyData);

  const PlainResult interactive = run({}, "1");
  ASSERT_FALSE(interactive.hung);
  const std::vector<std::string> rows = rowsOf(interactive.out);
  ASSERT_GE(rows.size(), 24u) << interactive.out;
  EXPECT_EQ(rows[23], "The usage log holds no line end: check its name and path (menu choice 3).");
  EXPECT_EQ(rows[4], "No log entries in TELIX.USE");

  // An empty log has no lines to read and nothing to say.
  writeFile("TELIX.USE", "");
  const PlainResult empty = run({"/U"});
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.err, "");
}

// A FIFO would wait for a writer for ever, /dev/zero would be read for
// ever: both are refused before a byte is read, on the error screen.
TEST_F(UsageLogFileTest, ALogThatIsNoFileIsRefusedAtOnce) {
  ASSERT_EQ(::mkfifo("TELIX.USE", 0600), 0);
  struct Case {
    const char* name;
    bool device;
    std::string shownPath;
    std::string said;
  };
  for (const Case& c : {Case{"FIFO", false, "TELIX.USE", "is a FIFO, not a regular file"},
                        Case{"device", true, "/dev/zero", "is a device, not a regular file"}}) {
    SCOPED_TRACE(c.name);
    freshFiles();
    if (c.device) {
      // The settings name the log ZERO, in /dev: found whatever its case.
      writeFile("SETUP.QBW", settingsText("700", "ENABLED", "NO", "no", "", "/dev").replace(0, 9, "ZERO"));
    }
    const auto started = std::chrono::steady_clock::now();
    const PlainResult r = run({"/U"});
    ASSERT_FALSE(r.hung);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "qnbw: error 75: " + c.shownPath + " " + c.said + ": qnbw reads only regular files\n");
    const std::vector<std::string> rows = rowsOf(r.out);
    ASSERT_GE(rows.size(), 3u) << r.out;
    EXPECT_EQ(rows[2], "ERROR: File not found.");
    EXPECT_EQ(readFile("ALPHA.QBW"), emptyData);
    EXPECT_EQ(readFile("EXTEN.QBW"), emptyData);
  }
}

}  // namespace
}  // namespace qnbw::e2e
