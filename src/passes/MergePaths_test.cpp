// The screens' merge steps and the headless merge of changeDataFiles, given
// the same names, write the same bytes: the headless one runs the merge as
// the screens' passes do.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/DirectoryLock.h"
#include "host/OutputFile.h"
#include "passes/DataFileChange.h"
#include "passes/MergeSteps.h"
#include "store/DataFile.h"
#include "store/MergeOrder.h"
#include "support/Builders.h"
#include "support/Entries.h"
#include "support/HeadlessConsole.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

using testing::dataFileText;
using Names = std::vector<std::string>;

using testing::entriesOf;

// Runs one set of names through each route in the same test directory, so a difference in the
// bytes can come from the routes alone and not from their input.
class MergePathsTest : public testing::HeadlessConsoleTest {
 protected:
  // The file an update's pass writes through the screens' steps.
  std::string screensWrite(MergeOrder order, const Names& old, const Names& fresh) {
    ProgramState state(console);
    state.settings.maxRecords = 700;
    // With the extension list disabled no second pass follows an update, so mergeAlphabetical puts
    // ALPHA.QBW in place itself and the file can be read straight after it.
    state.settings.sortByExtension = "DISABLED";
    state.settings.backUpOldData = "NO";
    state.list.emplace(700);
    for (const FileNameEntry& entry : entriesOf(old)) state.list->append(entry);
    for (const FileNameEntry& entry : entriesOf(fresh)) state.list->append(entry);
    state.counters.newNameCount = static_cast<float>(fresh.size());
    // mergeByExtension takes its final count from carriedCount, which the alphabetical pass
    // normally leaves behind. No such pass runs before it here, so the value is set by hand.
    state.counters.carriedCount = state.counters.newNameCount;
    const int oldCount = static_cast<int>(old.size());
    if (order == MergeOrder::Alphabetical) {
      mergeAlphabetical(state, oldCount, stamp, OperationKind::Update);
      return readFile("ALPHA.QBW");
    }
    mergeByExtension(state, oldCount, static_cast<int>(fresh.size()), stamp, OperationKind::Update);
    // The extension pass leaves EXTEN.QBW pending even when it succeeds; without this commit there
    // would be no new file to read.
    std::vector<OutputFile*> files;
    for (const auto& file : state.pendingDataFiles) files.push_back(file.get());
    commitTogether(files);
    return readFile("EXTEN.QBW");
  }
  // The same through the merge into the files as they are.
  std::string headlessWrite(MergeOrder order, const Names& old, const Names& fresh) {
    // Puts both files back to the old names, because screensWrite has just left its own result in
    // one of them. The older stamp also shows that the merge writes a new header.
    writeFile("ALPHA.QBW", dataFileText("930101", "0", old));
    writeFile("EXTEN.QBW", dataFileText("930101", "0", old));
    FileChange change{entriesOf(fresh), {}, stamp, ""};
    const DirectoryLock lock = DirectoryLock::take({});
    changeDataFiles(lock, {change, change, 700});
    return readFile(order == MergeOrder::Alphabetical ? "ALPHA.QBW" : "EXTEN.QBW");
  }

  // Shared by both routes, since the date and time are part of the bytes compared.
  const EntryStamp stamp{940315, 142201};
};

TEST_F(MergePathsTest, TheScreensAndTheHeadlessMergeWriteTheSameBytes) {
  struct Case {
    const char* what;
    Names old, fresh;
    Names alpha;  // what both write, alphabetically
  };
  // The old and new names are given unsorted and with duplicates on purpose. In the case without
  // old names, the second B.ZIP can only be a duplicate of another new name.
  const Case cases[] = {
      // An old duplicate goes; a name in another case is another entry.
      {"duplicates and case", {"A.ZIP", "A.ZIP", "B.ZIP"}, {"A.ZIP", "a.zip", "NEW.ZIP"},
       {"A.ZIP", "B.ZIP", "NEW.ZIP", "a.zip"}},
      {"three copies", {"X.ARC", "X.ARC", "X.ARC"}, {"X.ARC"}, {"X.ARC"}},
      {"out of order by hand", {"C.ZIP", "A.ZIP"}, {"B.ZIP"}, {"A.ZIP", "B.ZIP", "C.ZIP"}},
      {"a name downloaded twice", {}, {"B.ZIP", "A.ARC", "B.ZIP"}, {"A.ARC", "B.ZIP"}},
      {"both orders", {"README", "A.ARC", "FOO.ZIP"}, {"ZED.ZIP", "LICENSE", "a.arc", "BAR.ARC"},
       {"A.ARC", "BAR.ARC", "FOO.ZIP", "LICENSE", "README", "ZED.ZIP", "a.arc"}},
  };
  for (const Case& c : cases) {
    for (const MergeOrder order : {MergeOrder::Alphabetical, MergeOrder::ByExtension}) {
      SCOPED_TRACE(std::string(c.what) + (order == MergeOrder::Alphabetical ? " alphabetical" : " by extension"));
      const std::string screens = screensWrite(order, c.old, c.fresh);
      EXPECT_EQ(headlessWrite(order, c.old, c.fresh), screens);
      // A third route, which builds the bytes in memory from the two name lists and must agree as
      // well.
      EXPECT_EQ(dataFileBytes(stamp, mergedNames(entriesOf(c.old), entriesOf(c.fresh), {}, order)), screens);
      // Only the alphabetical result is spelled out in the table; for the extension order the
      // routes are held against one another.
      if (order == MergeOrder::Alphabetical) {
        EXPECT_EQ(screens, dataFileText("940315", "142201", c.alpha));
      }
    }
  }
}

}  // namespace
}  // namespace qnbw
