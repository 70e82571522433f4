/*
 * Checks the rules of manual entry with tables of inputs and expected results, without a console.
 * The tables concentrate on the borders: the order of the tests on a typed line, the first slot
 * with a warning, the last pause, and answers just outside the new slots.
 */
#include "entry/EntryRules.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "support/Restricted.h"

namespace qnbw {
namespace {

using testing::restrictedBy;

TEST(ClassifyTypedLine, TheListingsComeBeforeTheTestsOfTheName) {
  using enum TypedLineKind;
  const Settings none;
  const Settings onlyZip = restrictedBy({"+ZIP"});
  struct Case {
    std::string line;
    // A reference, so both settings have to be declared before the table and outlive it.
    const Settings& settings;
    TypedLineKind kind;
    std::string name = {};
  };
  // Only the bare word DIR lists; "dir/w" goes on to the tests of the name and passes. "readme"
  // has no ZIP extension, so onlyZip restricts it, yet its name still comes back in upper case.
  const Case cases[] = {
      // Directory listings: A:\ to D:\ in either case, "\", and this system's "/".
      {"\\TEMP", none, ListPath},
      {"c:\\mysub\\*.zip/w", none, ListPath},
      {"A:\\", none, ListPath},
      {"d:\\X", none, ListPath},
      {"/tmp/*.zip/w", none, ListPath},
      {"\\tmp;ls", none, ListPath},
      {"/", none, ListPath},
      {"E:\\TEMP", none, Illegal},
      {"C:/TEMP", none, Accepted, "C:/TEMP"},
      {"dir", none, ListCurrent},
      {"Dir", none, ListCurrent},
      {"DIR", none, ListCurrent},
      {"dir/w", none, Accepted, "DIR/W"},
      {"", none, EndOfTyping},
      // Then the tests of the name, each of its verdicts.
      {".PROFILE", none, Illegal},
      {"ABCDEFGHI.ZIP", none, TooLong},
      {"readme", onlyZip, Restricted, "README"},
      {"readme.", none, Accepted, "README"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TypedLine typed = classifyTypedLine(c.line, c.settings);
    EXPECT_EQ(typed.kind, c.kind);
    EXPECT_EQ(typed.name, c.name);
  }
}

TEST(RoomWarning, FromTheFifthLastSlot) {
  struct Case {
    int slot;
    std::optional<float> room;
  };
  const Case cases[] = {{1, {}}, {695, {}}, {696, 5.0f}, {698, 3.0f}, {700, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.slot);
    EXPECT_EQ(roomWarning(c.slot, 700), c.room);
  }
}

TEST(NetCountCheck, NoneLeftOffersToStartAgain) {
  EXPECT_EQ(netCountCheck(0), NetCount::NoData);
  EXPECT_EQ(netCountCheck(1), NetCount::Review);
}

TEST(ReviewPausesBefore, EveryTwentiethLineUpToThe181st) {
  // Going on to 300 shows that the pauses stop: 201 also follows a multiple of 20 lines but lies
  // beyond 181.
  for (int line = 1; line <= 300; ++line) {
    const bool expected = line == 21 || line == 41 || line == 61 || line == 81 || line == 101 || line == 121 ||
                          line == 141 || line == 161 || line == 181;
    EXPECT_EQ(reviewPausesBefore(line), expected) << "line " << line;
  }
}

TEST(FixAnswer, NoChangeAskAgainOrTheSlot) {
  using enum FixChoice;
  struct Case {
    float answer;
    FixChoice choice;
    int slot;
  };
  // 523.9 and 530.1 would round to the valid slots 524 and 530; asking again shows that the range
  // is tested on the unrounded answer.
  const Case cases[] = {
      {0, NoChange, 0},     {523, AskAgain, 0},  {531, AskAgain, 0}, {-524, AskAgain, 0},
      {523.9f, AskAgain, 0}, {530.1f, AskAgain, 0}, {524, Entry, 524}, {530, Entry, 530},
      {527.5f, Entry, 528}, {526.5f, Entry, 526},  // halves to the even neighbour
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    const FixAnswer answer = fixAnswer(c.answer, 524, 530);
    EXPECT_EQ(answer.choice, c.choice);
    EXPECT_EQ(answer.slot, c.slot);
  }
}

TEST(SlotText, NoBlankBefore) {
  EXPECT_EQ(slotText(524), "524");
  // Four digits come without a separator.
  EXPECT_EQ(slotText(5461), "5461");
}

}  // namespace
}  // namespace qnbw
