// Every reader of a data file takes what the others take: the screens'
// loads in each of their styles (the passes, the display, the print), the
// commands' and the merge into the files as they are. A last name line
// without its line end is read; a file that ends inside its header is
// refused by all with the same words.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/DirectoryLock.h"
#include "passes/DataFileChange.h"
#include "passes/Loading.h"
#include "store/DataFileContent.h"
#include "support/Builders.h"
#include "support/Entries.h"
#include "support/HeadlessConsole.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

using testing::dataFileText;
using Names = std::vector<std::string>;
using testing::textsOf;

class DataFileReadersTest : public testing::HeadlessConsoleTest {
 protected:
  // Each reader, giving the names it read.
  std::vector<std::pair<std::string, std::function<Names()>>> readers() {
    // The closures run only when a test calls them, after this function has returned. The ones
    // that capture the fixture are therefore good only as long as it lives, and each finds
    // ALPHA.QBW as it stands on disk at that moment.
    std::vector<std::pair<std::string, std::function<Names()>>> out;
    for (const auto& [what, progress] : {std::pair{"first file", LoadProgress::FirstFile},
                                         std::pair{"second pass", LoadProgress::UpdateSecondPass},
                                         std::pair{"manual second pass", LoadProgress::ManualSecondPass},
                                         std::pair{"print", LoadProgress::Print},
                                         std::pair{"display", LoadProgress::Display}}) {
      out.emplace_back(what, [this, progress] {
        // A new state replaces the one the reader before left, so that names loaded earlier cannot
        // show up in this result.
        state_.emplace(console);
        state_->settings.maxRecords = 700;
        state_->list.emplace(700);
        // The first-file and display styles write no "Working ..." of their own but turn the
        // spinner on row 3, which counts on this screen being there.
        console.workingScreen();
        readIntoList(*state_, "ALPHA.QBW", progress);
        return textsOf(state_->list->entries());
      });
    }
    out.emplace_back("commands", [] { return textsOf(readDataFileContent("ALPHA.QBW", 700).names); });
    out.emplace_back("merge into the files as they are", [this] {
      // The merge is given one name to add, so that it has a change to make. That name is taken
      // out again below, and what remains can be compared with what the other readers give.
      FileChange nothing;
      nothing.add.emplace_back("ZZZ.ZIP");
      {
        const DirectoryLock lock = DirectoryLock::take({});
        changeDataFiles(lock, {nothing, std::nullopt, 700});
      }
      // The lock's block has ended by now; the names come from the file as the merge left it.
      Names names = textsOf(readDataFileContent("ALPHA.QBW", 700).names);
      // Entries are padded to 12 characters: the 7 of ZZZ.ZIP need five blanks, or nothing would
      // match and the added name would stay.
      std::erase(names, "ZZZ.ZIP     ");
      return names;
    });
    return out;
  }
  std::optional<ProgramState> state_;
};

TEST_F(DataFileReadersTest, ALastLineWithoutItsLineEndIsReadByEveryReader) {
  const std::string whole = dataFileText("880529", "4110", {"README.TXT", "ZTC100.ARC"});
  struct Case {
    const char* what;
    std::string bytes;
    Names names;
  };
  // The cuts count back from the end of the last line, "ZTC100.ARC", two blanks, CR, LF: 2 takes
  // the line end, 1 leaves the CR, 4 takes the padding too. All must give the same padded name.
  const Case cases[] = {
      {"whole", whole, {"README.TXT  ", "ZTC100.ARC  "}},
      {"no line end", whole.substr(0, whole.size() - 2), {"README.TXT  ", "ZTC100.ARC  "}},
      {"half a line end", whole.substr(0, whole.size() - 1), {"README.TXT  ", "ZTC100.ARC  "}},
      {"unpadded", whole.substr(0, whole.size() - 4), {"README.TXT  ", "ZTC100.ARC  "}},
      {"the count line without its line end", "Quennelbrightwhistler v2.5\r\n 0 \r\n 0 \r\n 0", {}},
  };
  for (const Case& c : cases) {
    for (const auto& [reader, read] : readers()) {
      SCOPED_TRACE(std::string(c.what) + ", " + reader);
      // Written again for each reader, because the merge changes the file.
      writeFile("ALPHA.QBW", c.bytes);
      EXPECT_EQ(read(), c.names);
    }
  }
}

TEST_F(DataFileReadersTest, AFileThatEndsInsideItsHeaderIsRefusedByEveryReaderAlike) {
  // The header is the name line, the date, the time and the count. These stop before the first
  // line, after it, and after the time with the count still to come.
  for (const std::string bytes : {"", "Quennelbrightwhistler v2.5\r\n", "Quennelbrightwhistler v2.5\r\n 880529 \r\n 0 "}) {
    for (const auto& [reader, read] : readers()) {
      SCOPED_TRACE(::testing::PrintToString(bytes) + ", " + reader);
      writeFile("ALPHA.QBW", bytes);
      try {
        read();
        // Without this a reader that returns normally would pass the test, as the checks stand
        // only in the handler.
        ADD_FAILURE() << "read";
      } catch (const ProgramError& error) {
        EXPECT_EQ(error.code, ErrorCode::InputPastEndOfFile);
        EXPECT_STREQ(error.what(), "ALPHA.QBW is cut short: it ends inside its header; check that the data files "
                                   "are in their proper form");
      }
      // The refusal must come before anything is written, which counts above all for the merge.
      EXPECT_EQ(readFile("ALPHA.QBW"), bytes);
    }
  }
}

}  // namespace
}  // namespace qnbw
