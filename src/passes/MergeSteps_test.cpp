/*
 * Drives the merge steps against a headless console and files in the test's directory, then checks
 * the screen rows, the counters and the bytes written. A ProgramState is built with the old names
 * in its list followed by the new ones, a merge step works on that list, and what it leaves
 * pending reaches the disk once the test commits it. The alphabetical pass normally hands
 * carriedCount and, for a manual entry, the work file temp.qbw on to the extension pass; a test
 * that runs the extension pass alone has to supply these itself.
 */
#include "passes/MergeSteps.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/DosNames.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "passes/Loading.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "support/Builders.h"
#include "support/Entries.h"
#include "support/HeadlessConsole.h"
#include "textfile/FieldReader.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

using testing::dataFileText;
using Names = std::vector<std::string>;

using testing::entriesOf;

// Holds the state between the set-up and the merge, together with the number of old names, which
// the merge steps need to tell where the new ones begin.
class MergeTest : public testing::HeadlessConsoleTest {
 protected:
  // Replaces any earlier state, so counters start afresh and files still pending from the last one
  // are dropped. The console is not reset with it. The defaults switch off the extension list and
  // the back-up; a test that needs them changes the settings afterwards.
  ProgramState& stateWith(const Names& old, const Names& fresh, float capacity = 700) {
    state_.emplace(console);
    Settings& settings = state_->settings;
    settings.maxRecords = capacity;
    settings.sortByExtension = "DISABLED";
    settings.backUpOldData = "NO";
    settings.backUpNaming = "no";
    state_->list.emplace(static_cast<int>(capacity));
    for (const FileNameEntry& entry : entriesOf(old)) state_->list->append(entry);
    for (const FileNameEntry& entry : entriesOf(fresh)) state_->list->append(entry);
    state_->counters.newNameCount = static_cast<float>(fresh.size());
    oldCount_ = static_cast<int>(old.size());
    return *state_;
  }
  MergeResult mergeAlpha(OperationKind kind = OperationKind::Update) {
    return mergeAlphabetical(*state_, oldCount_, stamp, kind);
  }
  // What the update does once its last pass is through.
  void commitPending() {
    // Goes straight to commitTogether, without the checks of commitPendingDataFiles for files
    // replaced or out of step in the meantime. It may be called with nothing pending.
    std::vector<OutputFile*> files;
    for (const auto& file : state_->pendingDataFiles) files.push_back(file.get());
    commitTogether(files);
    state_->pendingDataFiles.clear();
  }
  Names names() const { return testing::textsOf(state_->list->entries()); }
  // Fills names with blanks to the 12 characters an entry's text has. A name must not be longer
  // than that, as the subtraction is unsigned and would wrap round.
  static Names padded(const Names& names) {
    Names out;
    for (const std::string& name : names) out.push_back(name + std::string(12 - name.size(), ' '));
    return out;
  }

  const EntryStamp stamp{940315, 142201};
  std::optional<ProgramState> state_;
  int oldCount_ = 0;
};

TEST_F(MergeTest, AlphabeticalMergeWritesTheSortedFile) {
  // The content need not be a data file: the merge takes the old names from the list and merely
  // replaces what is on disk.
  writeFile("ALPHA.QBW", "old");
  ProgramState& state = stateWith({"A.ZIP", "C.ZIP"}, {"B.ZIP", "D.ZIP"});
  EXPECT_EQ(mergeAlpha(), MergeResult::Written);
  // two insertion dots, one exchange pass that finds the list in order
  EXPECT_EQ(row(1), "Sorting 2 records on disk plus 2 new entries alphabetically...");
  // One line end closes the row of dots and a second leaves row 2 empty.
  EXPECT_EQ(console.cursorRow(), 3);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(readFile("ALPHA.QBW"),
            "Quennelbrightwhistler v2.5\r\n 940315 \r\n 142201 \r\n 4 \r\nA.ZIP       \r\nB.ZIP       \r\n"
            "C.ZIP       \r\nD.ZIP       \r\n");
  EXPECT_EQ(state.counters.newNameCount, 2);
  EXPECT_EQ(state.counters.carriedCount, 2);
  EXPECT_EQ(state.counters.newEntriesShown, 2);
  // A work file is written just for a manual entry with the extension list enabled, never for an
  // update.
  EXPECT_FALSE(fileExists("temp.qbw"));
}

TEST_F(MergeTest, ProgressLineAndDots) {
  struct Case {
    const char* what;
    Names old, fresh, sorted;
    std::string line;
  };
  // The dots add up to one for each new name and one for each exchange pass, the last of which
  // finds nothing to exchange: 1 + 1 = 2 for the first case, 3 + 2 = 5 for the second and 3 + 3 =
  // 6 for the third. In the third, a blank comes before "." and "." before "A", which puts B
  // before B.ZIP before BA.ZIP.
  const Case cases[] = {
      {"one new name", {"A.ZIP", "C.ZIP"}, {"B.ZIP"}, {"A.ZIP", "B.ZIP", "C.ZIP"},
       "Sorting 2 records on disk plus 1 new entry alphabetically.."},
      // D.ZIP stays behind the old part, so B.ZIP is put before C.ZIP and
      // one exchange pass is needed for D.ZIP and E.ZIP.
      {"exchanges", {"A.ZIP", "C.ZIP"}, {"E.ZIP", "D.ZIP", "B.ZIP"}, {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP", "E.ZIP"},
       "Sorting 2 records on disk plus 3 new entries alphabetically....."},
      {"the padding blank sorts low", {}, {"BA.ZIP", "B.ZIP", "B"}, {"B", "B.ZIP", "BA.ZIP"},
       "Sorting 0 records on disk plus 3 new entries alphabetically......"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // stateWith leaves the screen alone, so without this the next case would not print on row 1.
    console.clearScreen();
    console.moveCursor(1, 1);
    stateWith(c.old, c.fresh);
    mergeAlpha();
    EXPECT_EQ(row(1), c.line);
    EXPECT_EQ(names(), padded(c.sorted));
  }
}

TEST_F(MergeTest, DuplicatesAreRemovedFromTheEndWithAMessageEach) {
  // A.ZIP three times, C.ZIP twice: the later name's message comes first.
  ProgramState& state = stateWith({"A.ZIP", "B.ZIP", "C.ZIP"}, {"C.ZIP", "A.ZIP", "A.ZIP"});
  EXPECT_EQ(mergeAlpha(), MergeResult::Written);
  EXPECT_EQ(row(3), "C.ZIP        is already recorded; duplicate has been removed.  New entries: 2");
  EXPECT_EQ(row(4), "A.ZIP        is already recorded; duplicate has been removed.  New entries: 1");
  EXPECT_EQ(row(5), "A.ZIP        is already recorded; duplicate has been removed.  New entries: 0");
  // Column 64 counts from 1, the substring from 0.
  EXPECT_EQ(console.screen().rowText(3).substr(63, 12), "New entries:");
  EXPECT_EQ(row(6), "");
  EXPECT_EQ(console.cursorRow(), 7);  // one more line end because names were removed
  EXPECT_EQ(state.counters.newNameCount, 0);
  // carriedCount is taken before the duplicates go, so the extension pass starts from 3 and not
  // from 0.
  EXPECT_EQ(state.counters.carriedCount, 3);
  EXPECT_EQ(state.counters.newEntriesShown, 0);
  // every new name was a duplicate: the update still rewrites, with the new stamp
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "142201", {"A.ZIP", "B.ZIP", "C.ZIP"}));
}

TEST_F(MergeTest, AnOldDuplicatePairCanTakeTheCountBelowZero) {
  // Each removed copy lowers the count, whether it was an old or a new name: the one new name
  // gives 1, then 0 for B.ZIP and -1 for A.ZIP. The minus sign takes the place of the blank before
  // a positive number.
  ProgramState& state = stateWith({"A.ZIP", "A.ZIP", "B.ZIP", "B.ZIP"}, {"C.ZIP"});
  mergeAlpha();
  EXPECT_EQ(row(3), "B.ZIP        is already recorded; duplicate has been removed.  New entries: 0");
  EXPECT_EQ(row(4), "A.ZIP        is already recorded; duplicate has been removed.  New entries:-1");
  EXPECT_EQ(state.counters.newNameCount, -1);
  EXPECT_EQ(names(), padded({"A.ZIP", "B.ZIP", "C.ZIP"}));
}

TEST_F(MergeTest, RemoveDuplicatesKeepsOneOfEveryRun) {
  ProgramState& state = stateWith({}, {});
  // Runs of 4, 1, 2 and 3 names lose 3, 0, 1 and 2 copies, six in all. The counters start at zero
  // because the names are appended after stateWith, so the shown count ends at -6.
  const Names many = {"A", "A", "A", "A", "B", "C", "C", "D", "D", "D"};
  for (const FileNameEntry& entry : entriesOf(many)) state.fileList().append(entry);
  removeDuplicates(state);
  EXPECT_EQ(names(), padded({"A", "B", "C", "D"}));
  EXPECT_EQ(state.counters.newEntriesShown, -6);
  for (int r = 1; r <= 6; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(row(r).substr(0, 12), r <= 2 ? "D           " : r == 3 ? "C           " : "A           ");
  }
  EXPECT_EQ(row(7), "");
}

// The duplicate step as first written down: a rescan of the whole list for
// every copy removed. The one-scan step shows the same screen.
TEST_F(MergeTest, RemoveDuplicatesMatchesTheRescanningStep) {
  // A fixed seed makes each run draw the same lists, so a failing trial can be repeated by its
  // number.
  std::mt19937 random(19940315);
  for (int trial = 0; trial < 300; ++trial) {
    SCOPED_TRACE(trial);
    Names drawn;
    // Between 0 and 20 names out of four letters: long runs are frequent, and the empty list comes
    // up too.
    const std::size_t size = random() % 21;
    for (std::size_t i = 0; i < size; ++i) drawn.push_back(std::string(1, static_cast<char>('A' + random() % 4)));
    // Every third trial stays unsorted. Only neighbours count as duplicates, so equal names that
    // stand apart must survive in both versions.
    if (trial % 3 != 0) std::sort(drawn.begin(), drawn.end());
    console.clearScreen();
    console.moveCursor(1, 1);
    ProgramState& state = stateWith(drawn, {});
    state.counters.newNameCount = 3;
    state.counters.newEntriesShown = 3;
    removeDuplicates(state);

    // The rescanning version prints to a console of its own, so that the two screens can be
    // compared row by row.
    HeadlessBackend otherKeys;
    Console other(otherKeys);
    std::vector<FileNameEntry> e = entriesOf(drawn);
    float newNames = 3;
    float shown = 3;
    // Each round looks for the last pair of equal neighbours, removes the second of the two and
    // reports it; last stays at the list's size when no pair is left. For A A B B this removes a B
    // first, then an A, the order in which the one-scan step walks its runs.
    for (;;) {
      std::size_t last = e.size();
      for (std::size_t i = 0; i + 1 < e.size(); ++i) {
        if (e[i] == e[i + 1]) last = i;
      }
      if (last == e.size()) break;
      e.erase(e.begin() + static_cast<std::ptrdiff_t>(last) + 1);
      newNames -= 1;
      shown -= 1;
      other.write(e[last].text());
      other.write(" is already recorded; duplicate has been removed.");
      other.tabTo(64);
      other.write("New entries:");
      other.writeNumber(shown);
      other.lineEnd();
    }
    EXPECT_TRUE(state.fileList().entries() == e);
    EXPECT_EQ(state.counters.newNameCount, newNames);
    EXPECT_EQ(state.counters.newEntriesShown, shown);
    for (int r = 1; r <= screenRows; ++r) EXPECT_EQ(row(r), testing::trimmedRow(other.screen(), r)) << r;
  }
}

TEST_F(MergeTest, ManualEntryLeavesTheWorkFileAndSkipsAnEmptyResult) {
  const std::string old = dataFileText("940315", "142201", {"A.ZIP", "B.ZIP"});
  struct Case {
    const char* what;
    const char* extensions;
    Names fresh;
    MergeResult result;
    std::string alpha;
    bool workFile;
  };
  // The work file is written before the sort, so it is there even in the last case, where two new
  // names less two duplicates leave 0 and the pass returns before the back-up.
  const Case cases[] = {
      {"new names, extension list on", "ENABLED", {"D.ZIP", "C.ZIP"}, MergeResult::Written,
       dataFileText("940315", "142201", {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP"}), true},
      {"new names, extension list off", "DISABLED", {"D.ZIP", "C.ZIP"}, MergeResult::Written,
       dataFileText("940315", "142201", {"A.ZIP", "B.ZIP", "C.ZIP", "D.ZIP"}), false},
      {"only duplicates", "ENABLED", {"B.ZIP", "A.ZIP"}, MergeResult::NothingToWrite, old, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeFile("ALPHA.QBW", old);
    // A work file left by the case before would hide that the second case writes none.
    if (fileExists("temp.qbw")) removeFile("temp.qbw");
    ProgramState& state = stateWith({"A.ZIP", "B.ZIP"}, c.fresh);
    state.settings.sortByExtension = c.extensions;
    state.settings.backUpOldData = "YES";
    EXPECT_EQ(mergeAlpha(OperationKind::ManualEntry), c.result);
    // With the extension list kept, the new file waits for the second pass.
    EXPECT_EQ(state.pendingDataFiles.size(), c.workFile && c.result == MergeResult::Written ? 1u : 0u);
    EXPECT_EQ(readFile("ALPHA.QBW"), state.pendingDataFiles.empty() ? c.alpha : old);
    commitPending();
    EXPECT_EQ(readFile("ALPHA.QBW"), c.alpha);
    EXPECT_EQ(exists("ALPHA.BAK"), c.result == MergeResult::Written);
    // Otherwise the back-up of an earlier case would still be found in the last one, which must
    // make none.
    std::filesystem::remove(dir_ / "ALPHA.BAK");
    // the new names as typed, before the sort and before any was removed
    EXPECT_EQ(fileExists("temp.qbw"), c.workFile);
    if (c.workFile) {
      // Five characters and seven blanks make up the 12 of an entry.
      EXPECT_EQ(readFile(hostPath("temp.qbw")), c.fresh[0] + "       \r\n" + c.fresh[1] + "       \r\n");
    }
  }
}

// A typed line in quotes may give a name with a comma: the work file must
// hand it to the extension pass as the one name it is.
TEST_F(MergeTest, TheWorkFileGivesBackEveryNameWhole) {
  writeFile("ALPHA.QBW", dataFileText("940315", "142201", {"A.ZIP"}));
  writeFile("EXTEN.QBW", dataFileText("940315", "142201", {"A.ZIP"}));
  // The comma must not split the first name, and the second must keep its leading blank.
  ProgramState& state = stateWith({"A.ZIP"}, {"B,C.ZIP", " D.ZIP"});
  state.settings.sortByExtension = "ENABLED";
  EXPECT_EQ(mergeAlpha(OperationKind::ManualEntry), MergeResult::Written);
  // The first state goes, and its pending ALPHA.QBW with it; the names reach the second pass
  // through temp.qbw on disk alone.
  ProgramState& second = stateWith({}, {});
  second.counters.carriedCount = 2;
  loadDataFile(second, "EXTEN.QBW", LoadProgress::ManualSecondPass);
  EXPECT_EQ(mergeByExtension(second, 1, 2, stamp, OperationKind::ManualEntry), MergeResult::Written);
  commitPending();
  FileList list(10);
  InputFile file("EXTEN.QBW");
  FieldReader reader(file);
  ASSERT_TRUE(readDataFileHeader(reader));
  readDataFileNames(reader, list, 10);
  // The extensions are all ZIP, so the names decide, and the leading blank puts D.ZIP first.
  std::vector<FileNameEntry> expected = entriesOf({" D.ZIP", "A.ZIP", "B,C.ZIP"});
  EXPECT_EQ(list.entries(), expected);
}

TEST_F(MergeTest, TheBackUpHoldsTheOldFile) {
  const std::string old = dataFileText("930101", "0", {"A.ZIP"});
  writeFile("ALPHA.QBW", old);
  ProgramState& state = stateWith({"A.ZIP"}, {"B.ZIP"});
  state.settings.backUpOldData = "YES";
  mergeAlpha();
  // The back-up still has the old stamp and the single old name, so it was taken before the new
  // file was put in place.
  EXPECT_EQ(readFile("ALPHA.BAK"), old);
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("940315", "142201", {"A.ZIP", "B.ZIP"}));
}

TEST_F(MergeTest, ExtensionMergeOfAnUpdate) {
  ProgramState& state = stateWith({"README", "A.ARC", "FOO.ZIP"}, {"ZED.ZIP", "LICENSE", "BAR.ARC"});
  // The count reported at the end starts from this value and not from the 3 names sorted in here.
  // As no duplicate is found, newNameCount ends at 4, while newEntriesShown goes from 0 to 3.
  state.counters.carriedCount = 4;  // the alphabetical pass had one more new name
  state.counters.newEntriesShown = 0;
  EXPECT_EQ(mergeByExtension(state, 3, 3, stamp, OperationKind::Update), MergeResult::Written);
  // BAR.ARC finds no old name it does not come after and waits for the exchanges
  EXPECT_EQ(row(1), "Sorting 3 records on disk plus 3 new entries by extension......");
  // written, but put in place only with the rest of the update's files
  EXPECT_FALSE(exists("EXTEN.QBW"));
  ASSERT_EQ(state.pendingDataFiles.size(), 1u);
  commitPending();
  // Names without an extension come first, then ARC before ZIP, and names in order within one
  // extension.
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940315", "142201",
                                                {"LICENSE", "README", "A.ARC", "BAR.ARC", "FOO.ZIP", "ZED.ZIP"}));
  EXPECT_EQ(state.counters.newNameCount, 4);
  EXPECT_EQ(state.counters.newEntriesShown, 3);
  // two line ends, and one more while the file is written
  EXPECT_EQ(console.cursorRow(), 4);
}

TEST_F(MergeTest, AnExtensionFileDuplicateLowersTheReportedCount) {
  ProgramState& state = stateWith({"A.ZIP", "A.ZIP"}, {"B.ZIP"});
  // Both copies of A.ZIP are old, yet removing one takes the carried count from 1 to 0.
  state.counters.carriedCount = 1;
  mergeByExtension(state, 2, 1, stamp, OperationKind::Update);
  EXPECT_EQ(row(1), "Sorting 2 records on disk plus 1 new entry by extension..");
  EXPECT_EQ(row(3), "A.ZIP        is already recorded; duplicate has been removed.  New entries: 0");
  EXPECT_EQ(state.counters.newNameCount, 0);
  EXPECT_EQ(console.cursorRow(), 6);  // the line end for the removed name, then the file's
  commitPending();
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940315", "142201", {"A.ZIP", "B.ZIP"}));
}

TEST_F(MergeTest, ExtensionMergeOfAManualEntryReadsTheWorkFile) {
  writeFile("EXTEN.QBW", dataFileText("930101", "0", {"B.ARC", "A.ZIP"}));
  // The names stand as they were typed, unsorted, and are appended behind the two loaded from
  // EXTEN.QBW.
  writeFile("temp.qbw", "C.ZIP       \r\nA.ARC       \r\n");
  ProgramState& state = stateWith({}, {});
  state.counters.carriedCount = 2;
  // The starting row matters: loading prints its "Reading" line on row 6, and the merge then moves
  // the cursor two rows up from where loading left it.
  console.moveCursor(5, 1);
  loadDataFile(state, "EXTEN.QBW", LoadProgress::ManualSecondPass);
  EXPECT_EQ(mergeByExtension(state, 2, 2, stamp, OperationKind::ManualEntry), MergeResult::Written);
  EXPECT_EQ(row(6), "Reading EXTEN.QBW");
  // on the empty row between the "Reading" line and the wiped one
  EXPECT_EQ(row(7), "Sorting 2 records on disk plus 2 new entries by extension...");
  EXPECT_EQ(row(8), "");
  // Row 7 holds the sorting line; two line ends lead to row 9 and the one behind the written count
  // to row 10.
  EXPECT_EQ(console.cursorRow(), 10);
  EXPECT_FALSE(fileExists("temp.qbw"));
  commitPending();
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("940315", "142201", {"A.ARC", "B.ARC", "A.ZIP", "C.ZIP"}));
  EXPECT_EQ(state.counters.newNameCount, 2);
}

TEST_F(MergeTest, ManualEntryWithOnlyDuplicatesLeavesTheExtensionFile) {
  const std::string old = dataFileText("930101", "0", {"A.ZIP"});
  writeFile("EXTEN.QBW", old);
  writeFile("temp.qbw", "A.ZIP       \r\n");
  ProgramState& state = stateWith({"A.ZIP"}, {});
  state.counters.carriedCount = 1;
  state.settings.backUpOldData = "YES";
  // No file is loaded here, so the merge's step of two rows up goes from row 5 to row 3.
  console.moveCursor(5, 1);
  EXPECT_EQ(mergeByExtension(state, 1, 1, stamp, OperationKind::ManualEntry), MergeResult::NothingToWrite);
  EXPECT_EQ(readFile("EXTEN.QBW"), old);
  // Back-ups are switched on, but the pass returns before making one because the count has come
  // down to 0.
  EXPECT_FALSE(exists("EXTEN.BAK"));
  // The work file is deleted as soon as its names are read, before it is known whether there is
  // anything to write.
  EXPECT_FALSE(fileExists("temp.qbw"));
  EXPECT_EQ(row(3), "Sorting 1 records on disk plus 1 new entry by extension..");
  EXPECT_EQ(row(5), "A.ZIP        is already recorded; duplicate has been removed.  New entries: 0");
  // mergeByExtension returns ahead of that line end, whereas mergeAlphabetical prints it before it
  // decides to return.
  EXPECT_EQ(console.cursorRow(), 6);  // no line end for the removed name here
}

TEST_F(MergeTest, WorkFileNamesBeyondTheCapacityRaiseTheAlert) {
  const std::string old = dataFileText("930101", "0", {"A.ZIP", "B.ZIP"});
  writeFile("EXTEN.QBW", old);
  writeFile("temp.qbw", "C.ZIP       \r\nD.ZIP       \r\n");
  // With room for 3 and two names loaded, C.ZIP still fits and D.ZIP would be the fourth, which
  // stops the reading.
  ProgramState& state = stateWith({"A.ZIP", "B.ZIP"}, {}, 3);
  state.counters.carriedCount = 2;
  keys.type("x");
  console.moveCursor(5, 1);
  EXPECT_THROW(mergeByExtension(state, 2, 2, stamp, OperationKind::ManualEntry), RestartTurn);
  EXPECT_EQ(row(6), "Your current data file capacity is 3 records.");
  EXPECT_EQ(row(7), "EXTEN.QBW contains more than that maximum.");
  // C.ZIP stays in the list; it is not taken back when the next name finds no room.
  EXPECT_EQ(state.fileList().count(), 3);
  EXPECT_EQ(readFile("EXTEN.QBW"), old);
  // The work file has to go before the alert, since the exception leaves the merge there and the
  // usual deletion is not reached.
  EXPECT_FALSE(fileExists("temp.qbw"));
}

TEST_F(MergeTest, AMissingWorkFileGoesToTheTrap) {
  ProgramState& state = stateWith({"A.ZIP"}, {});
  // The work file is opened first in a manual entry's extension pass, so the error comes before
  // anything is sorted or written.
  EXPECT_EQ(testing::errorNumberOf([&] { mergeByExtension(state, 1, 1, stamp, OperationKind::ManualEntry); }), 53);
}

}  // namespace
}  // namespace qnbw
