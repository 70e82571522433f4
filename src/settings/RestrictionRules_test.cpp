/*
 * Checks the restriction rules with tables of cases: which values are acceptable, where the next
 * slot lies, and what each edit leaves in the list and returns. Small helpers turn a plain list of
 * texts into Settings and back, so a case states its lists before and after. The edit cases share
 * one loop that picks deletion or storing by whether the value is empty.
 */
#include "settings/RestrictionRules.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

using List = std::vector<std::string>;

// The list must fit the restrictions array, because its length is not tested here; the other
// settings keep their defaults.
Settings withList(const List& list) {
  Settings s;
  for (std::size_t i = 0; i < list.size(); ++i) s.restrictions[i] = list[i];
  s.restrictionCount = static_cast<std::int16_t>(list.size());
  return s;
}

// Reads no further than the count, so texts left behind by a deletion or a replaced list do not
// disturb the comparison.
List listOf(const Settings& s) { return List(s.restrictions.begin(), s.restrictions.begin() + s.restrictionCount); }

// A count of 3 with '-' gives -A, -B, -C. Each entry differs, so a wrong shift or a lost entry
// shows in the result.
List lettered(int count, char sign) {
  List list;
  for (int i = 0; i < count; ++i) list.push_back(std::string(1, sign) + static_cast<char>('A' + i));
  return list;
}

TEST(RestrictionRules, CheckingAValue) {
  struct Case {
    const char* value;
    RestrictionCheck check;
  };
  // The sign is tested before anything else, which is why "*ZIP" gives NoSign although it also
  // holds a refused character.
  const Case cases[] = {
      {"-QWK", RestrictionCheck::Valid},   {"+z", RestrictionCheck::Valid},
      {"+ZIP", RestrictionCheck::Valid},   {"+-", RestrictionCheck::Valid},  // only four characters are refused
      {"QWK", RestrictionCheck::NoSign},   {"*ZIP", RestrictionCheck::NoSign},
      {"+", RestrictionCheck::Illegal},    {"-", RestrictionCheck::Illegal},
      {"+ZIPX", RestrictionCheck::Illegal}, {"+Z.P", RestrictionCheck::Illegal},
      {"+Z P", RestrictionCheck::Illegal}, {"+Z\\P", RestrictionCheck::Illegal},
      {"+Z*P", RestrictionCheck::Illegal}, {"-.", RestrictionCheck::Illegal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(checkRestriction(c.value), c.check);
  }
}

TEST(RestrictionRules, NextSlot) {
  EXPECT_EQ(nextSlot(withList({})), 1);
  EXPECT_EQ(nextSlot(withList(lettered(9, '-'))), 10);
  // Ten in effect would make the next slot 11; the limit holds it at 10.
  EXPECT_EQ(nextSlot(withList(lettered(10, '-'))), 10);
}

TEST(RestrictionRules, DeletingAndStoringByTheFirstRuleThatFits) {
  struct Case {
    const char* name;
    List start;
    int slot;
    const char* value;  // empty: delete
    List result;
    // The value returned, kept apart from the list: deleting the empty tenth slot of nine leaves
    // the list alone and still returns true.
    bool changed;
  };
  const List nine = lettered(9, '-');
  const List ten = lettered(10, '-');
  List tenWithX = ten;
  // Index 9 is slot 10, the last one.
  tenWithX[9] = "-X";
  List nineWithX = nine;
  nineWithX.push_back("-X");
  const Case cases[] = {
      {"delete the tenth of ten", ten, 10, "", nine, true},
      {"delete the empty tenth of nine", nine, 10, "", nine, true},
      {"delete the empty slot", {"-A", "-B"}, 3, "", {"-A", "-B"}, false},
      {"delete the last", {"-A", "-B", "-C"}, 3, "", {"-A", "-B"}, true},
      {"delete the first", {"-A", "-B", "-C"}, 1, "", {"-B", "-C"}, true},
      {"delete the middle", {"-A", "-B", "-C"}, 2, "", {"-A", "-C"}, true},
      {"delete the only one", {"+ZIP"}, 1, "", {}, true},
      {"minus into a plus list", {"+ZIP", "+ARC"}, 3, "-QWK", {"+ZIP", "+ARC"}, false},
      {"minus over a plus one of two", {"+ZIP", "+ARC"}, 1, "-QWK", {"+ZIP", "+ARC"}, false},
      {"minus after a single plus", {"+ZIP"}, 2, "-QWK", {"+ZIP"}, false},
      {"minus over the single plus", {"+ZIP"}, 1, "-qwk", {"-QWK"}, true},
      {"minus into slot ten of ten", ten, 10, "-x", tenWithX, true},
      {"minus into slot ten of nine", nine, 10, "-X", nineWithX, true},
      {"minus replaces", {"-QWK", "-GIF"}, 2, "-arc", {"-QWK", "-ARC"}, true},
      {"minus adds", {"-QWK", "-GIF"}, 3, "-ARC", {"-QWK", "-GIF", "-ARC"}, true},
      {"the first one", {}, 1, "-qwk", {"-QWK"}, true},
      {"the first plus", {}, 1, "+zip", {"+ZIP"}, true},
      {"plus replaces a minus list", {"-QWK", "-GIF"}, 3, "+ZIP", {"+ZIP"}, true},
      {"plus over minus two", {"-QWK", "-GIF"}, 2, "+ZIP", {"+ZIP"}, true},
      {"plus replaces", {"+ZIP", "+ARC"}, 2, "+lzh", {"+ZIP", "+LZH"}, true},
      {"plus adds", {"+ZIP", "+ARC"}, 3, "+LZH", {"+ZIP", "+ARC", "+LZH"}, true},
      {"plus into slot ten of ten", lettered(10, '+'), 10, "+X",
       [] { List l = lettered(10, '+'); l[9] = "+X"; return l; }(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Settings s = withList(c.start);
    // Taken before the edit, because storeRestriction wants the mode as it stood when the screen
    // was drawn, not the one the new value brings about.
    const RestrictionMode mode = restrictionMode(s);
    const std::string value = c.value;
    const bool changed = value.empty() ? deleteRestriction(s, c.slot) : storeRestriction(s, c.slot, value, mode);
    EXPECT_EQ(listOf(s), c.result);
    EXPECT_EQ(changed, c.changed);
  }
}

}  // namespace
}  // namespace qnbw
