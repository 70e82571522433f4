#include "passes/TypedNames.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "support/Restricted.h"

namespace qnbw {
namespace {

using testing::restrictedBy;

TEST(CheckTypedName, TheTestsInTheirOrder) {
  using enum NameVerdict;
  const Settings none;
  const Settings onlyZip = restrictedBy({"+ZIP"});
  const Settings noQwk = restrictedBy({"-QWK"});
  struct Case {
    std::string typed;
    const Settings& settings;
    NameVerdict verdict;
    std::string name = {};
  };
  const Case cases[] = {
      // Names DOS could not store.
      {"", none, Illegal},
      {".", none, Illegal},
      {".PROFILE", none, Illegal},
      {"A..B", none, Illegal},
      {"A*.ZIP", none, Illegal},
      {"X\\Y", none, Illegal},
      {"\\TEMP", none, Illegal},
      {"ABCDEFGHIJ*.ZIP", none, Illegal},  // illegal before too long
      {"ABCDEFGHI.ZIP", none, TooLong},
      {"ABCDEFGH.ZIP.", none, TooLong},  // the length counts the final dot
      {"ABCDEFGH.ZIP", none, Accepted, "ABCDEFGH.ZIP"},
      // The final dot, the case, and nothing else looked at.
      {"readme.", none, Accepted, "README"},
      {"a.", none, Accepted, "A"},
      {"abc.zip", none, Accepted, "ABC.ZIP"},
      {"a b.zip", none, Accepted, "A B.ZIP"},
      {"\"q\"", none, Accepted, "\"Q\""},
      {"dir", none, Accepted, "DIR"},
      {"/tmp", none, Accepted, "/TMP"},
      // Restrictions, tested on the name as it would be stored.
      {"readme", onlyZip, Restricted, "README"},
      {"foo.zip", onlyZip, Accepted, "FOO.ZIP"},
      {"mail.qwk", noQwk, Restricted, "MAIL.QWK"},
      {"mail.qwk.", noQwk, Restricted, "MAIL.QWK"},
      {"MAIL.ZIP", noQwk, Accepted, "MAIL.ZIP"},
      {"README", noQwk, Accepted, "README"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const TypedName typed = checkTypedName(c.typed, c.settings);
    EXPECT_EQ(typed.verdict, c.verdict);
    EXPECT_EQ(typed.name, c.name);
  }
}

TEST(NoRoomLeft, AtTheMaximumOrTheListsOwnCapacity) {
  struct Case {
    int count;
    float maxRecords;
    int capacity;
    bool full;
  };
  const Case cases[] = {
      {699, 700, 700, false}, {700, 700, 700, true},
      // A maximum with a fraction: the list was made with the nearest whole size.
      {699, 699.6f, 700, false}, {700, 699.6f, 700, true}, {699, 700.4f, 700, false}, {700, 700.4f, 700, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.count) + " of " + std::to_string(c.maxRecords));
    EXPECT_EQ(noRoomLeft(c.count, c.maxRecords, c.capacity), c.full);
  }
}

}  // namespace
}  // namespace qnbw
