/*
 * Pins down the filename search's rules on small lists held in memory, with no screen or file
 * involved. Typed lines are classified by searchRequest, turned into a SearchArgument by
 * searchArgument, and that argument is then handed to the matching, stopping and title functions.
 * Two helpers replay one half of a search each: one collects hits without ever stopping, the other
 * counts entries up to the stop. The stopping tests need their lists in FileNameEntry order, since
 * a stop says something about later entries only when the list is sorted.
 */
#include "view/SearchRule.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/FileList.h"

namespace qnbw {
namespace {

using Names = std::vector<std::string>;

// Tries every name and never asks scanEndsAt, so the list may be in any order; the hits come back
// in the list's own order.
Names hitsAmong(const Names& names, const std::string& typed, float matchLength) {
  const SearchArgument argument = searchArgument(typed, matchLength);
  Names hits;
  for (const std::string& name : names) {
    if (isHit(FileNameEntry(name), argument)) hits.push_back(name);
  }
  return hits;
}

// How many entries of the list a scan examines before it stops.
int examined(const Names& sorted, const std::string& typed, float matchLength) {
  const SearchArgument argument = searchArgument(typed, matchLength);
  int count = 0;
  for (const std::string& name : sorted) {
    // The entry that ends the scan is not counted, so the result is the index of the first entry
    // past the argument, or the list's size if the scan never stops.
    if (scanEndsAt(FileNameEntry(name), argument)) break;
    ++count;
  }
  return count;
}

TEST(SearchRule, WhatTheTypedLineAsksFor) {
  struct Case {
    std::string typed;
    SearchRequest request;
  };
  // The length limit is tried on both sides: ABCDEFGH.ZIP has 12 characters and is a search,
  // ABCDEFGH.ZIPX has 13 and is too long. N is a request only when it stands alone, as NN shows.
  const Case cases[] = {
      {"N", SearchRequest::Narrow},
      {"", SearchRequest::Leave},
      {".", SearchRequest::Illegal},
      {"*", SearchRequest::Illegal},
      {"ABCDEFGH.ZIPX", SearchRequest::TooLong},
      {"A*B*", SearchRequest::TwoWildcards},
      {"**", SearchRequest::TwoWildcards},
      {"ABCDEFGH.ZIP", SearchRequest::Search},
      {"NN", SearchRequest::Search},
      {".ZIP", SearchRequest::Search},
      {"*.ZIP", SearchRequest::Search},
      {"AB*", SearchRequest::Search},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(searchRequest(c.typed), c.request);
  }
}

TEST(SearchRule, ArgumentPositionsAndLengths) {
  struct Case {
    std::string typed;
    float setting;
    float matchLength;
    int star, compare, asterisk;
  };
  const Case cases[] = {
      {"ABC.ZIP", 12, 12, 0, 7, 0},
      {"ABC.ZIP", 3, 3, 0, 3, 0},
      // A final asterisk: L is the length before it, for this search only.
      {"AB*", 3, 2, 0, 2, 3},
      {"A*.ZIP", 3, 3, 2, 3, 2},
      {"*.ZIP", 3, 3, 1, 3, 1},
      // Settings the search itself would not store.
      {"ABC", 0, 0, 0, 0, 0},
      {"ABC", -2, -2, 0, 0, 0},
      {"ABC", 2.5f, 2.5f, 0, 2, 0},
      {"ABC", 40, 40, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " with " + std::to_string(c.setting));
    const SearchArgument a = searchArgument(c.typed, c.setting);
    EXPECT_EQ(a.text, c.typed);
    // Exact comparison of floats holds here because each expected value, 2.5 included, has an
    // exact binary form.
    EXPECT_EQ(a.matchLength, c.matchLength);
    EXPECT_EQ(a.starPosition, c.star);
    EXPECT_EQ(a.compareLength, c.compare);
    EXPECT_EQ(a.asteriskPosition, c.asterisk);
  }
}

TEST(SearchRule, Matching) {
  // Deliberately unsorted. The lower-case abc.zip is in no expected list, because isHit does not
  // fold case.
  const Names names = {"A",        "A.ZIP",   "AB",      "AB.ZIP",     "ABC",     "ABC.ARC",     "ABC.ZIP",
                       "ABC.ZIPX", "ABCD.ZIP", "ABD.ZIP", "AZIP",       "B.ZIP",   ".ZIP",        "ZIP",
                       "XA.ZIP",   "A.ARC",   "ACB",     "ABCDEFGH.ZIP", "abc.zip"};
  struct Case {
    std::string typed;
    float setting;
    Names hits;
  };
  // The expected names must stand in the order of the list above, as whole vectors are compared.
  // ABC. misses ABC because its fourth character, the dot, meets a padding blank; A*C takes A.ARC
  // but not ACB, which does not end in C.
  const Case cases[] = {
      // The whole argument, and longer names that begin with it.
      {"ABC.ZIP", 12, {"ABC.ZIP", "ABC.ZIPX"}},
      // Its first three characters.
      {"ABC.ZIP", 3, {"ABC", "ABC.ARC", "ABC.ZIP", "ABC.ZIPX", "ABCD.ZIP", "ABCDEFGH.ZIP"}},
      // Never more characters than the argument has; a short name's blanks take part.
      {"AB", 12, {"AB", "AB.ZIP", "ABC", "ABC.ARC", "ABC.ZIP", "ABC.ZIPX", "ABCD.ZIP", "ABD.ZIP", "ABCDEFGH.ZIP"}},
      {"ABC.", 12, {"ABC.ARC", "ABC.ZIP", "ABC.ZIPX"}},
      {"AB*", 12, {"AB", "AB.ZIP", "ABC", "ABC.ARC", "ABC.ZIP", "ABC.ZIPX", "ABCD.ZIP", "ABD.ZIP", "ABCDEFGH.ZIP"}},
      {"*.ZIP", 3, {"A.ZIP", "AB.ZIP", "ABC.ZIP", "ABCD.ZIP", "ABD.ZIP", "B.ZIP", ".ZIP", "XA.ZIP", "ABCDEFGH.ZIP"}},
      // The asterisk may stand for nothing: A.ZIP itself matches.
      {"A*.ZIP", 3, {"A.ZIP", "AB.ZIP", "ABC.ZIP", "ABCD.ZIP", "ABD.ZIP", "ABCDEFGH.ZIP"}},
      {"A*C", 3, {"ABC", "ABC.ARC", "A.ARC"}},
      // A leading dot is compared like any character.
      {".ZIP", 3, {".ZIP"}},
      // Stored names are compared as they are stored.
      {"ABC.ZIP", 12, {"ABC.ZIP", "ABC.ZIPX"}},
      {"A", 1, {"A", "A.ZIP", "AB", "AB.ZIP", "ABC", "ABC.ARC", "ABC.ZIP", "ABC.ZIPX", "ABCD.ZIP", "ABD.ZIP", "AZIP",
                "A.ARC", "ACB", "ABCDEFGH.ZIP"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " with " + std::to_string(c.setting));
    EXPECT_EQ(hitsAmong(names, c.typed, c.setting), c.hits);
  }
}

TEST(SearchRule, ExactMatchIsTheWholeArgument) {
  // With a setting of 3 both ABC.ZIPX and ABC are hits for this argument, so the test shows that
  // an exact match ignores the setting.
  const SearchArgument a = searchArgument("ABC.ZIP", 3);
  EXPECT_TRUE(isExactMatch(FileNameEntry("ABC.ZIP"), a));
  EXPECT_FALSE(isExactMatch(FileNameEntry("ABC.ZIPX"), a));
  EXPECT_FALSE(isExactMatch(FileNameEntry("ABC"), a));
}

TEST(SearchRule, APrefixSearchExaminesOnlyTheEntriesUpToThePrefix) {
  const Names sorted = {"A", "A.ZIP", "AA.ZIP", "AB", "AB.ZIP", "ABC", "ABC.ZIP", "ABC.ZIQ", "ABCD", "ABD", "AC", "B.ZIP",
                        "C.ZIP"};
  // The counts below are positions in this list, so a change of order would make them meaningless;
  // the test ends here if the list is not sorted.
  ASSERT_TRUE(std::is_sorted(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
    return FileNameEntry(a) < FileNameEntry(b);
  }));
  struct Case {
    std::string typed;
    float setting;
    int examined;
  };
  // Each count is the index of the entry where the scan stops. AB* still examines ABD, at index 9,
  // and stops at AC, giving 10; ABC.ZIP with 3 compares only ABC and stops at ABD itself, giving
  // 9.
  const Case cases[] = {
      {"AB*", 3, 10},       // up to ABD, the first entry after AB
      {"ABC.ZIP", 3, 9},    // up to ABD, the first after ABC
      {"ABC.ZIP", 12, 7},   // up to ABC.ZIQ
      {"A*.ZIP", 3, 11},    // up to B.ZIP, the first after A
      {"A", 1, 11},
      {"B", 3, 12},
      {"*.ZIP", 3, 13},     // the whole list
      {"*.ZIP", 12, 13},
      {"ABC", 0, 13},       // with a setting of 0 every name matches: the whole list
      {"0", 1, 0},          // the first entry already comes after it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " with " + std::to_string(c.setting));
    EXPECT_EQ(examined(sorted, c.typed, c.setting), c.examined);
  }
}

// Over every sorted list made of short names, the early stop loses no hit.
TEST(SearchRule, TheEarlyStopLosesNoHit) {
  Names names;
  const std::string letters = "AB.";
  for (char a : letters)
    for (char b : letters)
      for (char c : letters) {
        names.push_back(std::string{a});
        names.push_back(std::string{a, b});
        names.push_back(std::string{a, b, c});
      }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return FileNameEntry(a) < FileNameEntry(b);
  });
  // The loops push 81 names, the shorter ones repeatedly: A comes 9 times and AB 3 times.
  // std::unique drops only neighbours, so the sort must come first; 39 names remain.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  Names arguments;
  for (const std::string& name : names) {
    if (name == "." ) continue;
    arguments.push_back(name);
    // Puts an asterisk in every position, both ends included: AB gives *AB, A*B and AB*.
    for (std::size_t at = 0; at <= name.size(); ++at) arguments.push_back(name.substr(0, at) + "*" + name.substr(at));
  }
  for (const std::string& typed : arguments) {
    // searchArgument may only be given lines that ask for a search.
    if (searchRequest(typed) != SearchRequest::Search) continue;
    // The first three settings can cut an argument short; 12 is longer than any argument here, so
    // the whole of it counts.
    for (float setting : {1.0f, 2.0f, 3.0f, 12.0f}) {
      SCOPED_TRACE(typed + " with " + std::to_string(setting));
      const SearchArgument argument = searchArgument(typed, setting);
      Names all, scanned;
      bool stopped = false;
      for (const std::string& name : names) {
        const FileNameEntry entry(name);
        // Once set, the flag stays set and scanEndsAt is not asked again, just as a real scan
        // would look no further. Later hits still go into all, so a stop that came too early shows
        // up as a difference between the two lists.
        stopped = stopped || scanEndsAt(entry, argument);
        if (!isHit(entry, argument)) continue;
        all.push_back(name);
        if (!stopped) scanned.push_back(name);
      }
      EXPECT_EQ(scanned, all);
    }
  }
}

TEST(SearchRule, Titles) {
  struct Case {
    std::string typed;
    float setting;
    std::string title;
  };
  const std::string search = "Quennelbrightwhistler Filename Search";
  // The count appears only when the comparison is shorter than the argument: ABC with 3 is shown
  // whole, ABCDEFGH.ZIP with 11 is not. A single compared character is shown by itself, and
  // arguments with an asterisk or a leading dot are shown as typed.
  const Case cases[] = {
      {"ABCDEF", 3, search + " to match 1st 3 characters of ABCDEF"},
      {"ABC.ZIP", 3, search + " to match 1st 3 characters of ABC.ZIP"},
      {"ABC", 1, search + " to match A"},
      {"*.ZIP", 3, search + " to match *.ZIP"},
      {"AB*", 3, search + " to match AB*"},
      {"A*.ZIP", 3, search + " to match A*.ZIP"},
      {".ZIP", 3, search + " to match .ZIP"},
      {"A", 3, search + " to match A"},
      {"ABC", 3, search + " to match ABC"},
      {"ABC.ZIP", 12, search + " to match ABC.ZIP"},
      {"ABCDEFGH.ZIP", 11, search + " to match 1st 11 characters of ABCDEFGH.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed + " with " + std::to_string(c.setting));
    EXPECT_EQ(searchTitle(searchArgument(c.typed, c.setting)), c.title);
  }
}

}  // namespace
}  // namespace qnbw
