/*
 * Runs the log reader against small logs written to a test directory and compares the names it
 * appends, the stamp it returns and the screen it leaves. The fixture's read() builds a fresh
 * program state, does one alphabetical pass and collects what was added; tests that need a full
 * list, a long path or two passes build their own state. Questions are answered by keys queued
 * before the call, so a test that queues none also shows that nothing was asked. The last two
 * suites leave the log out and drive the console alone, for the spinner's arithmetic and for where
 * it is drawn and wiped.
 */
#include "import/UsageLog.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "support/ProgramRun.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

// Date, two blanks, time, two blanks, event, CR LF. The stamp comparison in StampTestAtTheBoundary
// hands itemStamp the same prefix, so both must keep this spacing.
std::string logLine(const std::string& date, const std::string& time, const std::string& event) {
  return date + "  " + time + "  " + event + "\r\n";
}

// One download of the files at the moment given; "" as the cps line aborts it.
std::string download(const std::string& date, const std::string& time, std::initializer_list<std::string> files,
                     bool completed = true) {
  // One opening line serves the whole batch, while each file gets its own name line and its own
  // closing line, so a name is completed or aborted by the line right after it.
  std::string text = logLine(date, time, "Download using Zmodem protocol.");
  for (const std::string& file : files) {
    text += logLine(date, time, "++ File : " + file);
    text += completed ? logLine(date, time, "++ Chars per second : 165") : logLine(date, time, "Transfer aborted.");
  }
  return text;
}

class UsageLogTest : public testing::ProgramTest {
 protected:
  // What one pass added: the names without the seeded OLD.ZIP, the counter as the state holds it
  // (a float), and the reader's own result.
  struct Outcome {
    std::vector<std::string> names;
    float newNameCount = 0;
    ReadResult result;
  };

  // Does one pass over the given log as a plain read, without an UpdateReading. A non-empty
  // restriction becomes the only one in force.
  Outcome read(const std::string& log, EntryStamp stamp, const std::string& restrictions = "") {
    writeFile("TELIX.USE", log);
    // emplace replaces the state of an earlier call, so a test may read twice without names or
    // counts carrying over. The console, the keys and the beep count do carry over.
    state_.emplace(console);
    state_->settings.usageLogName = "TELIX.USE";
    state_->settings.maxRecords = 700;
    if (!restrictions.empty()) {
      state_->settings.restrictions[0] = restrictions;
      state_->settings.restrictionCount = 1;
    }
    state_->list.emplace(700);
    // With an entry already in the list, the test shows that new names go behind existing ones and
    // that newNameCount leaves those out.
    state_->list->append(FileNameEntry("OLD.ZIP"));
    Outcome out;
    out.result = readDownloads(*state_, DataFileKind::Alpha, stamp);
    // Positions count from 1 and OLD.ZIP holds the first, so collecting starts at 2.
    for (int i = 2; i <= state_->list->count(); ++i) {
      out.names.push_back(testing::trimmed(state_->list->at(i).text()));
    }
    out.newNameCount = state_->counters.newNameCount;
    return out;
  }
  std::optional<ProgramState> state_;
};

using Names = std::vector<std::string>;

TEST_F(UsageLogTest, StampTestAtTheBoundary) {
  struct Case {
    EntryStamp file;
    std::string date, time;
    bool isNew;
  };
  // Stamps are the digits read as numbers: 94-03-15 is 940315, and 00-01-05 is 105 since leading
  // zeros vanish. A record must be strictly later than the stamp, so the same second is not new. A
  // plain comparison would put 105 before 991231; the rows demand the opposite. The last row fixes
  // the window's edge: year 80 counts as earlier than year 79, so 80-01-01 is not new after
  // 790101.
  const Case cases[] = {
      {{940315, 142201}, "94-03-15", "14:22:01", false},
      {{940315, 142201}, "94-03-15", "14:22:02", true},
      {{940315, 142201}, "94-03-16", "00:00:00", true},
      {{940315, 142201}, "94-03-14", "23:59:59", false},
      {{0, 0}, "88-05-29", "00:00:00", true},
      {{0, 0}, "00-01-01", "00:00:00", true},
      // two-digit years in a window: records go on past 1999
      {{991231, 235959}, "00-01-05", "00:00:01", true},
      {{105, 120000}, "99-12-31", "23:59:59", false},
      {{105, 120000}, "00-01-05", "12:00:01", true},
      {{790101, 0}, "80-01-01", "00:00:00", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.date + " " + c.time);
    Outcome out = read(download(c.date, c.time, {"C:\\DL\\FOO.ZIP"}), c.file);
    EXPECT_EQ(out.names, c.isNew ? Names{"FOO.ZIP"} : Names{});
    // The returned stamp means something only when a name was kept, so it is compared only then.
    if (c.isNew) {
      EXPECT_EQ(out.result.lastEntryStamp, itemStamp(c.date + "  " + c.time + "  "));
    }
  }
}

TEST_F(UsageLogTest, RecordsOfTheLog) {
  struct Case {
    const char* name;
    std::string log;
    Names names;
  };
  // One day after the stamp of 940315 used below, so no record is turned away for its age and a
  // missing name can only come from how its lines were read.
  const std::string d = "94-03-16", t = "10:00:00";
  // A name counts once three lines have been accepted in order: the download line, the file line
  // and the chars-per-second line. A second download line before the close drops the pending name,
  // and a comma spoils the line it stands in. In the close line the comma comes too late to lose
  // A.ZIP, yet B.ZIP behind it is no longer taken. The twelve characters allowed are 8 + dot + 3,
  // measured after the path is cut off.
  const Case cases[] = {
      {"three files in one download", download(d, t, {"A.ZIP", "B.ZIP", "C.ZIP"}), {"A.ZIP", "B.ZIP", "C.ZIP"}},
      {"aborted transfer", download(d, t, {"A.ZIP"}, false), {}},
      {"a download in place of the close opens a new record",
       logLine(d, t, "Download using Zmodem protocol.") + logLine(d, t, "++ File : A.ZIP") +
           download(d, t, {"B.ZIP"}),
       {"B.ZIP"}},
      {"comma in the download line",
       logLine(d, t, "Download using Zmodem, batch") + logLine(d, t, "++ File : A.ZIP") +
           logLine(d, t, "++ Chars per second : 165"),
       {}},
      {"comma in the file line",
       logLine(d, t, "Download using Zmodem protocol.") + logLine(d, t, "++ File : A,B.ZIP") +
           logLine(d, t, "++ Chars per second : 165"),
       {}},
      {"comma in the close line stops further files",
       logLine(d, t, "Download using Zmodem protocol.") + logLine(d, t, "++ File : A.ZIP") +
           logLine(d, t, "++ Chars per second : 1,650") + logLine(d, t, "++ File : B.ZIP") +
           logLine(d, t, "++ Chars per second : 165"),
       {"A.ZIP"}},
      {"paths and lower case", download(d, t, {"C:\\DL\\foo.zip", "d:\\a\\b\\Bar.Arc", "\\X.Y"}),
       {"FOO.ZIP", "BAR.ARC", "X.Y"}},
      // No key is typed: a rename question would end the keyboard.
      {"twelve characters need no new name", download(d, t, {"ABCDEFGH.ZIP", "C:\\DL\\abcdefgh.arc"}),
       {"ABCDEFGH.ZIP", "ABCDEFGH.ARC"}},
      {"trailing dot, a lone dot, an empty name", download(d, t, {"FOO.", ".", ""}), {"FOO"}},
      {"log ends inside a record", download(d, t, {"A.ZIP"}) + logLine(d, t, "Download using Zmodem protocol.") +
                                       logLine(d, t, "++ File : B.ZIP"),
       {"A.ZIP"}},
      {"short and unrelated lines", "\r\nhello\r\n" + logLine(d, t, "Connected with : Joe's BBS") +
                                        download(d, t, {"A.ZIP"}) + "x",
       {"A.ZIP"}},
      {"uploads are not recorded",
       logLine(d, t, "Upload using Zmodem protocol.") + logLine(d, t, "++ File : UP.ZIP") +
           logLine(d, t, "++ Chars per second : 165"),
       {}},
      {"no line end at the end of the log",
       logLine(d, t, "Download using Zmodem protocol.") + logLine(d, t, "++ File : A.ZIP") +
           d + "  " + t + "  ++ Chars per second : 165",
       {"A.ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Outcome out = read(c.log, EntryStamp{940315, 0});
    EXPECT_EQ(out.names, c.names);
    EXPECT_EQ(out.newNameCount, static_cast<float>(c.names.size()));
  }
}

TEST_F(UsageLogTest, DroppedNamesLeaveTheStampOfTheLastKeptOne) {
  // The dropped name is the later one on purpose: had the stamp followed the last record read, it
  // would be 940317, 110000 and not that of A.ZIP.
  std::string log = download("94-03-16", "10:00:00", {"A.ZIP"}) + download("94-03-17", "11:00:00", {"B.QWK"});
  Outcome out = read(log, EntryStamp{0, 0}, "-QWK");
  EXPECT_EQ(out.names, Names{"A.ZIP"});
  EXPECT_EQ(out.result.lastEntryStamp, (EntryStamp{940316, 100000}));

  // With nothing kept there is no stamp to report, and stampSet is how the caller learns that.
  out = read(download("94-03-17", "11:00:00", {"B.QWK"}), EntryStamp{0, 0}, "-QWK");
  EXPECT_EQ(out.newNameCount, 0.0f);
  EXPECT_FALSE(out.result.stampSet);
}

TEST_F(UsageLogTest, AnalyzingScreenAndItsWipe) {
  read(download("94-03-16", "10:00:00", {"A.ZIP"}), EntryStamp{0, 0});
  // The title has 33 characters; the 47 blanks left of 80 split into 23 before and 24 behind.
  EXPECT_EQ(console.screen().rowText(1),
            std::string(23, ' ') + "Quennelbrightwhistler Data Update" + std::string(24, ' '));
  EXPECT_EQ(cell(1, 1).bg, 3);
  EXPECT_EQ(cell(1, 80).bg, 3);
  EXPECT_EQ(row(3), "Analyzing ALPHA.QBW and TELIX.USE");  // " ..." and the spinner are wiped
  EXPECT_EQ(console.cursorRow(), 4);
}

TEST_F(UsageLogTest, SpinnerOnRow4ForALongPath) {
  // Fifty characters are enough whatever the test directory is called: 24 for "Analyzing ALPHA.QBW
  // and ", 50 for this name and 14 for "/TELIX.USE ..." already make 88, more than a row holds.
  const std::string sub = std::string(50, 'd');
  std::filesystem::create_directory(dir_ / sub);
  writeFile(sub + "/TELIX.USE", download("94-03-16", "10:00:00", {"A.ZIP"}));
  ProgramState state{console};
  state.settings.usageLogName = "TELIX.USE";
  state.settings.usageLogPath = dir_.string() + "/" + sub;
  state.settings.maxRecords = 10;
  state.list.emplace(10);
  readDownloads(state, DataFileKind::Alpha, EntryStamp{0, 0});
  const std::string line = "Analyzing ALPHA.QBW and " + state.settings.usageLogPath + "/TELIX.USE ...";
  ASSERT_GT(line.size(), 80u);
  EXPECT_EQ(console.screen().rowText(3), line.substr(0, 80));
  // The 81st character of the line lands on row 4, column 1, where the spinner turns. Wiping the
  // spinner leaves a blank there, so the text resumes with the 82nd.
  EXPECT_EQ(row(4), " " + line.substr(81));  // the spinner's cell is wiped
  EXPECT_EQ(console.cursorRow(), 5);
}

TEST_F(UsageLogTest, CapacityCountsEveryCompletedDownloadBeforeItsChecks) {
  writeFile("TELIX.USE", download("94-03-16", "10:00:00", {"A.QWK"}));
  // Both modes show the same message but leave differently: the interactive run waits for a key
  // and restarts the turn, the unattended one shows no such wait and ends the program.
  for (const RunMode mode : {interactiveRun, unattendedRun}) {
    SCOPED_TRACE(mode.unattended ? "/U" : "the menu");
    ProgramState state{console, mode};
    state.settings.usageLogName = "TELIX.USE";
    state.settings.maxRecords = 1;
    state.settings.restrictions[0] = "-QWK";  // the name would be dropped, yet it needs room
    state.settings.restrictionCount = 1;
    // Room for one entry, taken at once by OLD.ZIP, so the first completed download already
    // exceeds it.
    state.list.emplace(1);
    state.list->append(FileNameEntry("OLD.ZIP"));
    keys.type("k");
    if (!mode.unattended) {
      EXPECT_THROW(readDownloads(state, DataFileKind::Alpha, EntryStamp{0, 0}), RestartTurn);
      EXPECT_EQ(row(10), "Hit any key to continue:");
    } else {
      EXPECT_THROW(readDownloads(state, DataFileKind::Alpha, EntryStamp{0, 0}), EndProgram);
      EXPECT_EQ(console.cursorRow(), 11);
    }
    EXPECT_EQ(row(6), "The maximum data file capacity has been exceeded.");
    EXPECT_EQ(row(8), "Choose Configuration Setup from the Main Menu to allow for more records.");
  }
}

TEST_F(UsageLogTest, RenamePromptThenTheScreenIsRedrawn) {
  // Queued before the read, because the question comes up inside it. The name has 18 characters
  // without its path, six more than allowed.
  keys.type("new.zip\r");
  Outcome out = read(download("94-03-16", "10:00:00", {"C:\\DL\\THISNAMEISLONG.ZIP"}), EntryStamp{0, 0});
  EXPECT_EQ(out.names, Names{"NEW.ZIP"});
  EXPECT_EQ(keys.beeps(), 1);
  // The question took over the screen; finding the analyzing line back and row 5 empty shows that
  // it was cleared and drawn again.
  EXPECT_EQ(row(3), "Analyzing ALPHA.QBW and TELIX.USE");
  EXPECT_EQ(row(5), "");

  // a backslash in the last position is never a cut point, so the name asks
  keys.type("\r");
  // An empty reply gives the name up, so nothing is appended. The beep count runs on from the
  // first read, which makes this one the second.
  out = read(download("94-03-16", "10:00:00", {"C:\\DL\\"}), EntryStamp{0, 0});
  EXPECT_EQ(out.names, Names{});
  EXPECT_EQ(keys.beeps(), 2);
}

TEST_F(UsageLogTest, MissingLogAndMissingExtensionFile) {
  ProgramState state{console};
  state.settings.usageLogName = "TELIX.USE";
  state.settings.maxRecords = 10;
  state.list.emplace(10);
  // Passing an UpdateReading makes the call a pass of an update, the only kind that probes
  // EXTEN.QBW, and then only when the extension list is "ENABLED".
  const auto read = [&](bool bothFiles) {
    state.settings.sortByExtension = bothFiles ? "ENABLED" : "DISABLED";
    UpdateReading reading;
    return testing::errorNumberOf([&] { readDownloads(state, DataFileKind::Alpha, EntryStamp{0, 0}, &reading); });
  };
  // The probe is off here, so the error comes from the missing log. Once the log exists, the next
  // 53 can only come from the missing EXTEN.QBW.
  EXPECT_EQ(read(false), 53);
  writeFile("TELIX.USE", "");
  EXPECT_EQ(read(true), 53);
  writeFile("EXTEN.QBW", "Quennelbrightwhistler v2.5\r\n 0 \r\n");
  EXPECT_EQ(read(true), 62);
}

TEST_F(UsageLogTest, ProbeOfTheExtensionFile) {
  struct Case {
    const char* name;
    const char* contents;  // nullptr: no file
    int error;
  };
  // The probe reads three items, text, date and time, and a file that ends before the third gives
  // 62. The entry count behind them is not needed. 1E39 is above the largest single, about 3.4E38,
  // and so gives an overflow instead of a stamp.
  const Case cases[] = {
      {"missing", nullptr, 53},
      {"empty", "", 62},
      {"the header text alone", "Quennelbrightwhistler v2.5\r\n", 62},
      {"no time", "Quennelbrightwhistler v2.5\r\n 940315 \r\n", 62},
      {"header, date and time are enough", "Quennelbrightwhistler v2.5\r\n 940315 \r\n 142201 \r\n", 0},
      {"a whole file", "Quennelbrightwhistler v2.5\r\n 940315 \r\n 142201 \r\n 1 \r\nA.ZIP       \r\n", 0},
      {"a date beyond a single", "Quennelbrightwhistler v2.5\r\n 1E39 \r\n 142201 \r\n", 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the file of the row before, so that a nullptr row really has none; removing a
    // file that does not exist is no error here.
    std::filesystem::remove(dir_ / "EXTEN.QBW");
    if (c.contents) writeFile("EXTEN.QBW", c.contents);
    EXPECT_EQ(testing::errorNumberOf(probeExtensionFile), c.error);
  }
}

// A probe of a file cut short inside its header says so as every reader does.
TEST_F(UsageLogTest, AProbeOfAFileCutShortSaysSoAsEveryReader) {
  writeFile("EXTEN.QBW", "Quennelbrightwhistler v2.5\r\n 940315 \r\n");
  try {
    probeExtensionFile();
    // Without this, a probe that raised nothing would skip the handler and the test would pass.
    ADD_FAILURE() << "probed";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.code, ErrorCode::InputPastEndOfFile);
    EXPECT_EQ(std::string(error.what()), cutShortText("EXTEN.QBW"));
  }
}

void setModified(const std::filesystem::path& path, const timespec& when) {
  // UTIME_OMIT leaves the access time alone; only the modification time is set.
  const timespec times[2] = {{0, UTIME_OMIT}, when};
  ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

timespec modifiedOf(const std::filesystem::path& path) {
  struct stat status {};
  // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and cannot stand in
  // a function that returns one.
  EXPECT_EQ(stat(path.c_str(), &status), 0);
  return status.st_mtim;
}

// The second pass takes the first pass's records only while the log is the
// same file, of the same size and modification time; otherwise it reads
// the log as it now is.
TEST_F(UsageLogTest, ALogChangedBetweenThePassesIsReadAgain) {
  const std::string first = download("94-03-16", "10:00:00", {"A.ZIP"});
  const std::string sameSize = download("94-03-16", "10:00:00", {"B.ZIP"});
  // If the sizes differed, the rows meant to test time and file identity would be caught by size
  // alone.
  ASSERT_EQ(sameSize.size(), first.size());
  struct Case {
    const char* name;
    std::function<void(const std::filesystem::path&)> change;
    Names secondPass;
  };
  const Case cases[] = {
      {"a download added",
       [&](const std::filesystem::path& p) {
         testing::writeBytes(p, first + download("94-03-17", "09:00:00", {"B.ZIP"}));
       },
       {"A.ZIP", "B.ZIP"}},
      {"rewritten at the same size, later",
       [&](const std::filesystem::path& p) {
         // Taken before the write, which sets a new time. A whole second is added so that the
         // change shows even where times are stored coarsely.
         timespec when = modifiedOf(p);
         testing::writeBytes(p, sameSize);
         when.tv_sec += 1;
         setModified(p, when);
       },
       {"B.ZIP"}},
      {"another file of the same size and time",
       [&](const std::filesystem::path& p) {
         const timespec when = modifiedOf(p);
         const std::filesystem::path other = p.parent_path() / "OTHER.USE";
         testing::writeBytes(other, sameSize);
         setModified(other, when);
         // The rename puts a different file under the log's name with size and time unchanged,
         // leaving its identity as the only difference.
         std::filesystem::rename(other, p);
       },
       {"B.ZIP"}},
      // What it cannot tell apart: the proof that the others were read again.
      {"rewritten in place at the same size and time",
       [&](const std::filesystem::path& p) {
         const timespec when = modifiedOf(p);
         testing::writeBytes(p, sameSize);
         setModified(p, when);
       },
       {"A.ZIP"}},
  };
  const EntryStamp stamp{940315, 0};
  // Shared by the passes and the only thing that links them; each alphabetical pass records the
  // log afresh for the extension pass that follows.
  UpdateReading reading;
  // A new state per pass keeps the first pass's names out of the second's list, so what comes back
  // is what that pass itself found. Both passes get the same stamp, without which the records
  // would not be reused.
  auto pass = [&](DataFileKind file) {
    ProgramState state{console};
    state.settings.usageLogName = "TELIX.USE";
    state.settings.maxRecords = 700;
    state.list.emplace(700);
    readDownloads(state, file, stamp, &reading);
    Names names;
    for (int i = 1; i <= state.list->count(); ++i) names.push_back(testing::trimmed(state.list->at(i).text()));
    return names;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("TELIX.USE", first);
    EXPECT_EQ(pass(DataFileKind::Alpha), Names{"A.ZIP"});
    // Were the recording unusable, the second pass would read the log anyway and the first three
    // rows would pass without testing the comparison.
    ASSERT_TRUE(reading.recording.usable);
    c.change(dir_ / "TELIX.USE");
    EXPECT_EQ(pass(DataFileKind::Exten), c.secondPass);
  }
}

}  // namespace
}  // namespace qnbw

namespace qnbw {
namespace {

TEST(LogSpinner, ManyStepsAtOnceLeaveWhatSingleStepsLeave) {
  // The starts and counts lie on and around multiples of 25, where a glyph is due. 1000003 steps
  // are far more than the 32767 an int16_t can hold, so the jump must also end where single steps
  // take the counter.
  for (std::int16_t start : {0, 1, 24, 25, 26, 75, 99, 100, 200, 316}) {
    for (std::uint64_t count : {0ull, 1ull, 2ull, 24ull, 25ull, 26ull, 49ull, 50ull, 99ull, 100ull, 101ull, 173ull,
                                260ull, 1000003ull}) {
      SCOPED_TRACE(std::to_string(start) + " + " + std::to_string(count));
      HeadlessBackend oneKeys, manyKeys;
      Console one{oneKeys}, many{manyKeys};
      std::int16_t oneCounter = start, manyCounter = start;
      // The single steps are the reference: the one jump must leave the same counter, the same
      // glyph and the same cursor position.
      for (std::uint64_t i = 0; i < count; ++i) one.spinnerStep(oneCounter, logSpinner, 3, 40, true);
      many.spinnerSteps(manyCounter, logSpinner, 3, 40, true, count);
      EXPECT_EQ(manyCounter, oneCounter);
      EXPECT_EQ(many.screen().rowText(3), one.screen().rowText(3));
      EXPECT_EQ(many.cursorRow(), one.cursorRow());
      EXPECT_EQ(many.cursorColumn(), one.cursorColumn());
    }
  }
}

}  // namespace
}  // namespace qnbw

namespace qnbw {
namespace {

TEST(AnalyzingScreen, SpinnerPlaceAndTheWipe) {
  struct Case {
    const char* name;
    std::string fileName, logPath;
    SpinnerPlace place;
    std::string row3, row4;  // after the wipe, trailing blanks cut
    int cursorRow;
  };
  // 3 + 37 + 10 = 50 characters. With the 24 before it and " ..." behind, the line ends in column
  // 78; one blank further on, the spinner takes column 80, the last. One character more would need
  // column 81, so the spinner moves to row 4. With 61 characters the line is 89 long, and nine of
  // them run over onto row 4.
  const std::string path50 = "C:\\" + std::string(37, 'D') + "\\TELIX.USE";
  const std::string path51 = path50 + "X";
  const std::string path61 = path50 + std::string(11, 'X');
  const Case cases[] = {
      {"short", "ALPHA.QBW", "TELIX.USE", {3, 39}, "Analyzing ALPHA.QBW and TELIX.USE", "", 4},
      {"the last column", "EXTEN.QBW", path50, {3, 80}, "Analyzing EXTEN.QBW and " + path50, "", 4},
      {"one more: row 4, the dots stay", "EXTEN.QBW", path51, {4, 1},
       "Analyzing EXTEN.QBW and " + path51 + " ...", "", 5},
      {"a line that wraps loses its first character on row 4", "EXTEN.QBW", path61, {4, 1},
       ("Analyzing EXTEN.QBW and " + path61 + " ...").substr(0, 80),
       " " + ("Analyzing EXTEN.QBW and " + path61 + " ...").substr(81), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SpinnerPlace place = analyzingSpinnerPlace(c.fileName, c.logPath);
    EXPECT_EQ(place, c.place);
    HeadlessBackend keys;
    Console console{keys};
    drawAnalyzingScreen(console, c.fileName, c.logPath);
    EXPECT_EQ(console.screen().rowText(1),
              std::string(23, ' ') + "Quennelbrightwhistler Data Update" + std::string(24, ' '));
    EXPECT_EQ(console.screen().at(1, 80).bg, 3);
    std::int16_t counter = 0;
    console.spinnerStep(counter, logSpinner, place.row, place.column, true);
    // Proves that a glyph stood in that cell, so that the blank found after the wipe is the wipe's
    // doing.
    EXPECT_EQ(console.screen().at(place.row, place.column).ch, '|');
    wipeAnalyzingMarks(console, place);
    EXPECT_EQ(testing::trimmedRow(console.screen(), 3), c.row3);
    EXPECT_EQ(testing::trimmedRow(console.screen(), 4), c.row4);
    EXPECT_EQ(console.cursorRow(), c.cursorRow);
    EXPECT_EQ(console.cursorColumn(), 1);
  }
}

}  // namespace
}  // namespace qnbw
