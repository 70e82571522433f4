/*
 * Feeds hand-written scan reports through a LogRecorder over a real TELIX.USE, without the scanner
 * itself, and looks at what the listener heard, what the recording holds and what it replays. The
 * fixture's recorded() builds each recording. The tests then replay it or ask whether it still
 * fits a log and a stamp.
 */
#include "import/LogRecording.h"

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "host/InputFile.h"
#include "support/ProgramRun.h"

namespace qnbw {
namespace {

// Every report as text, in order: "s3 d<item>".
class Trace {
 public:
  // Keeps each call apart, so a recorder that merged or reordered reports before passing them on
  // would show.
  void scanSteps(std::uint64_t count) { text += "s" + std::to_string(count) + " "; }
  void completedDownload(std::string_view fileItem) { text += "d" + std::string(fileItem) + " "; }
  std::string text;
};

// The same with the steps between downloads summed, as a replay reports them.
class StepSums {
 public:
  void scanSteps(std::uint64_t count) { steps_ += count; }
  void completedDownload(std::string_view fileItem) {
    text_ += std::to_string(steps_) + " " + std::string(fileItem) + " ";
    steps_ = 0;
  }
  std::string text() const { return text_ + std::to_string(steps_); }

 private:
  std::string text_;
  std::uint64_t steps_ = 0;
};

class LogRecordingTest : public testing::ProgramTest {
 protected:
  void SetUp() {
    ProgramTest::SetUp();
    writeFile("TELIX.USE", "the log");
  }
  // Records what `scan` reports of TELIX.USE, passing it on to `next`.
  template <class Next>
  LogRecording recorded(const EntryStamp& stamp, Next& next, const std::function<void(LogRecorder<Next>&)>& scan) {
    LogRecording recording;
    // A leftover the recorder must clear when it is constructed, or the replay would begin with
    // it.
    recording.records.push_back({7, "left from before"});
    InputFile log("TELIX.USE");
    LogRecorder<Next> recorder(recording, log, stamp, next);
    scan(recorder);
    return recording;
  }
};

TEST_F(LogRecordingTest, RecordsWhatItPassesOnAndReplaysIt) {
  Trace passedOn;
  const LogRecording recording = recorded<Trace>(EntryStamp{940315, 142201}, passedOn, [](auto& scan) {
    scan.scanSteps(3);
    scan.scanSteps(2);
    scan.completedDownload("A");
    scan.completedDownload("B");
    scan.scanSteps(1);
    scan.completedDownload("C");
    scan.scanSteps(4);
  });
  EXPECT_EQ(passedOn.text, "s3 s2 dA dB s1 dC s4 ");
  EXPECT_TRUE(recording.usable);
  EXPECT_EQ(recording.stamp, (EntryStamp{940315, 142201}));
  ASSERT_EQ(recording.records.size(), 3u);  // what was there before is gone
  EXPECT_EQ(recording.stepsAfter, 4u);

  // The steps 3 and 2 were summed into one record, so the replay says 5 before A; B followed at
  // once and gets 0.
  StepSums replayed;
  recording.replay(replayed);
  EXPECT_EQ(replayed.text(), "5 A 0 B 1 C 4");
}

TEST_F(LogRecordingTest, TooManyRecordsAreNotKeptButStillPassedOn) {
  StepSums passedOn;
  // One past the limit: add number 20001 finds 20000 records, marks the recording unusable and
  // empties it.
  const std::size_t downloads = LogRecording::maxRecords + 1;
  const LogRecording recording = recorded<StepSums>(EntryStamp{0, 0}, passedOn, [&](auto& scan) {
    for (std::size_t i = 0; i < downloads; ++i) {
      scan.scanSteps(1);
      scan.completedDownload("A");
    }
  });
  EXPECT_EQ(passedOn.text().size(), downloads * 4 + 1);  // "1 A " each, then "0"
  EXPECT_FALSE(recording.usable);
  EXPECT_TRUE(recording.records.empty());
  // File and stamp both match here, so the refusal comes from usable alone.
  InputFile log("TELIX.USE");
  EXPECT_FALSE(recording.replays(log, EntryStamp{0, 0}));
}

// Which changes of the log are seen is shown where they matter, in the
// reader's two passes (UsageLog_test).
TEST_F(LogRecordingTest, ReplaysOnlyTheSameLogAgainstTheSameStamp) {
  const EntryStamp stamp{940315, 142201};
  StepSums passedOn;
  // A scan that reports nothing still leaves a usable recording, as start sets that from the log's
  // identity.
  const LogRecording recording = recorded<StepSums>(stamp, passedOn, [](auto&) {});
  {
    InputFile log("TELIX.USE");
    EXPECT_TRUE(recording.sameLog(log));
    EXPECT_TRUE(recording.replays(log, stamp));
    EXPECT_FALSE(recording.replays(log, EntryStamp{940315, 142202}));
    EXPECT_FALSE(recording.replays(log, EntryStamp{940316, 142201}));
  }
  // The stamp stays the same, so only the file's change from 7 to 16 bytes can turn the answer.
  writeFile("TELIX.USE", "the log and more");
  InputFile log("TELIX.USE");
  EXPECT_FALSE(recording.sameLog(log));
  EXPECT_FALSE(recording.replays(log, stamp));
}

}  // namespace
}  // namespace qnbw
