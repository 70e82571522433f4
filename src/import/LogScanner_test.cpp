#include "import/LogScanner.h"

#include <string>

#include <gtest/gtest.h>

#include "host/InputFile.h"
#include "support/ProgramRun.h"
#include "textfile/FieldReader.h"

namespace qnbw {
namespace {

// The reports as text: the steps since the last download, then each
// download's name (the item from position 31), ending with the steps after
// the last: "1 A.ZIP 0".
class Trace {
 public:
  void scanSteps(std::uint64_t count) { steps_ += count; }
  void completedDownload(std::string_view fileItem) {
    // The stamp and its spaces take 20 characters and "++ File : " takes 10, so the name starts at
    // offset 30.
    text_ += std::to_string(steps_) + " " + std::string(fileItem.substr(30)) + " ";
    steps_ = 0;
  }
  // The trailing count is always written, so "3" means three steps and no download, and "1 A.ZIP
  // 0" means no steps after A.ZIP.
  std::string text() const { return text_ + std::to_string(steps_); }

 private:
  std::string text_;
  std::uint64_t steps_ = 0;
};

std::string scanned(const std::string& log, EntryStamp stamp) {
  FieldReader reader = FieldReader::fromText(log);
  Trace trace;
  scanUsageLog(reader, stamp, trace);
  return trace.text();
}

// Items of the log at 94-03-16 10:00:00, after the file's stamp below.
std::string item(const std::string& event) { return "94-03-16  10:00:00  " + event + "\r\n"; }
// The event text begins at position 21, where the scanner looks for its words; one space more or
// less in the helper would make it miss them.
const std::string opens = item("Download using Zmodem protocol.");
std::string file(const std::string& name) { return item("++ File : " + name); }
const std::string closes = item("++ Chars per second : 165");
// This is exactly the moment of the stamp 940315, 142201 used below, and isNewerThan is strict, so
// the scanner passes it over.
std::string olderOpens() { return "94-03-15  14:22:01  Download using Zmodem protocol.\r\n"; }

TEST(LogScanner, ItemSequences) {
  struct Case {
    const char* name;
    std::string log;
    std::string reported;
  };
  // Only items read while searching count. In the aborted case the first opening is step 1, the
  // file item and "Transfer aborted." are read inside the download and add nothing, and the second
  // opening is step 2, hence "2 B.ZIP 0". In the case with unrelated items, "Hung up." only ends
  // the download, while "Connected with" and the next opening make the 2 before B.ZIP.
  const Case cases[] = {
      {"a completed download", opens + file("A.ZIP") + closes, "1 A.ZIP 0"},
      {"a download at the file's moment is not new", olderOpens() + file("A.ZIP") + closes, "3"},
      {"one second later it is",
       "94-03-15  14:22:02  Download using Zmodem protocol.\r\n" + file("A.ZIP") + closes, "1 A.ZIP 0"},
      {"an older day", "94-03-14  23:59:59  Download using Zmodem protocol.\r\n" + file("A.ZIP") + closes, "3"},
      {"several files of one download", opens + file("A.ZIP") + closes + file("B.ZIP") + closes,
       "1 A.ZIP 0 B.ZIP 0"},
      {"++ File missing: the close is searched past", opens + closes + file("A.ZIP") + closes, "3"},
      {"++ Chars per second missing: aborted, and that item is not a step",
       opens + file("A.ZIP") + item("Transfer aborted.") + opens + file("B.ZIP") + closes, "2 B.ZIP 0"},
      {"a second Download in place of the file; its stamp is not compared",
       opens + olderOpens() + file("A.ZIP") + closes, "1 A.ZIP 0"},
      {"a second Download in place of the close opens a new record",
       opens + file("A.ZIP") + olderOpens() + file("B.ZIP") + closes, "1 B.ZIP 0"},
      {"after a record an unrelated item goes back to the search, unexamined",
       opens + file("A.ZIP") + closes + item("Hung up.") + item("Connected with : Joe's BBS") + opens +
           file("B.ZIP") + closes,
       "1 A.ZIP 2 B.ZIP 0"},
      {"Download one position off", "94-03-16  10:00:00 Download using Zmodem.\r\n" + file("A.ZIP") + closes,
       "3"},
      {"++ File one position off", opens + item(" ++ File : A.ZIP") + closes, "2"},
      {"++ Chars per second one position off", opens + file("A.ZIP") + item(" ++ Chars per second : 165"), "1"},
      {"Download is the whole test: any protocol, any text behind",
       item("Downloading") + file("A.ZIP") + closes, "1 A.ZIP 0"},
      {"short items and empty lines are steps", "\r\nhello\r\n" + opens + file("A.ZIP") + closes + "x", "3 A.ZIP 0"},
      {"uploads are steps", item("Upload using Zmodem protocol.") + file("UP.ZIP") + closes, "3"},
      {"the log ends inside a download", opens + file("A.ZIP"), "1"},
      {"the log ends after the opening", opens, "1"},
      {"an empty log", "", "0"},
      {"nothing after byte 26", opens + file("A.ZIP") + "\x1a" + closes, "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(scanned(c.log, EntryStamp{940315, 142201}), c.reported);
  }
}

TEST(LogScanner, AFileStampOfZeroTakesEveryDownload) {
  // A file date of 0 is left out of the year window and stays 0, below the item's 940315, so the
  // times are not compared.
  EXPECT_EQ(scanned(olderOpens() + file("A.ZIP") + closes, EntryStamp{0, 0}), "1 A.ZIP 0");
}

// An old download is passed over in bulk exactly when isNewerThan says it
// is not new: across the two-digit-year window, at the same day, and for
// file stamps that are not whole digits.
TEST(LogScanner, OldDownloadsAreThoseIsNewerThanSays) {
  const char* const moments[][2] = {{"79-12-31", "23:59:59"}, {"80-01-01", "00:00:00"}, {"99-12-31", "23:59:59"},
                                    {"00-01-01", "00:00:00"}, {"00-00-00", "00:00:01"}, {"94-03-15", "14:22:01"},
                                    {"94-03-15", "14:22:02"}, {"94-03-16", "00:00:00"}, {"00-00-00", "00:00:00"},
                                    {"80-00-00", "00:00:00"}, {"79-99-99", "99:99:99"}, {"94/03/15", "14.22.01"},
                                    {"9:-03-15", "14:22:01"}, {"9/-03-15", "14:22:01"}, {"\xb9" "4-03-15", "14:22:01"},
                                    {"94-03-15", "14:22:0\x80"}};
  const EntryStamp stamps[] = {{0, 0},           {791231, 235959},    {800101, 0}, {991231, 235959}, {101, 0},
                               {940315, 142201}, {940315, 142201.5f}, {-1, 0},     {940315, 1e7f},   {1e7f, 0},
                               {800000, 0},      {0, 5}};
  for (const EntryStamp& stamp : stamps) {
    for (const auto& moment : moments) {
      const std::string opening = std::string(moment[0]) + "  " + moment[1] + "  Download using Zmodem protocol.";
      SCOPED_TRACE(opening + " against " + std::to_string(stamp.date) + " " + std::to_string(stamp.time));
      const bool isNew = isNewerThan(itemStamp(opening), stamp);
      // Enough items before it (two a line) that the bulk reaches it.
      std::string log;
      for (int i = 0; i < 8; ++i) log += "94-03-14  10:00:00  Connected with : Joe's BBS, 2400\r\n";
      EXPECT_EQ(scanned(log + opening + "\r\n" + file("A.ZIP") + closes, stamp), isNew ? "17 A.ZIP 0" : "19");
    }
  }
}

// Long runs of items are passed over in bulk across the reader's refills;
// each still counts as one step.
class LogScannerFileTest : public testing::ProgramTest {};

TEST_F(LogScannerFileTest, EveryItemPassedInBulkIsAStep) {
  std::string filler;
  // The comma splits each line in two, giving 60000 items. With the opening that makes 60001 steps
  // before A.ZIP; the second run loses its first item to the open download, so 59999 and the
  // opening make 60000 before B.ZIP.
  for (int i = 0; i < 30000; ++i) filler += "94-03-14  10:00:00  Connected with : Joe's BBS, 2400\r\n";
  writeFile("TELIX.USE", filler + opens + file("A.ZIP") + closes + filler + opens + file("B.ZIP") + closes);
  InputFile log("TELIX.USE");
  FieldReader reader(log);
  Trace trace;
  scanUsageLog(reader, EntryStamp{940315, 142201}, trace);
  // Two items a filler line; after A's close the first of them only ends the download.
  EXPECT_EQ(trace.text(), "60001 A.ZIP 60000 B.ZIP 0");
}

}  // namespace
}  // namespace qnbw
