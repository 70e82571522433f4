#include "view/ListLayout.h"

#include <gtest/gtest.h>

namespace qnbw {
namespace {

TEST(ListLayout, FourColumnsOfTwentyRowsFromRowThree) {
  struct Case {
    int number, last;
    ListSpot spot;
  };
  const Case cases[] = {
      {1, 1, {3, 1}},       {20, 80, {22, 1}},   {21, 80, {3, 22}},   {40, 80, {22, 22}},
      {41, 80, {3, 43}},    {60, 80, {22, 43}},  {61, 80, {3, 64}},   {80, 80, {22, 64}},
      // 81 names: the 81st alone at the top of the second page.
      {80, 81, {22, 64}},   {81, 81, {3, 1}},    {161, 200, {3, 1}},  {9999, 9999, {21, 64}},
      // A page whose numbers reach five digits has columns of 20 (the first
      // rows of its page included); the pages before it keep theirs.
      {9920, 10000, {22, 64}}, {9921, 10000, {3, 1}}, {9941, 10000, {3, 21}}, {9980, 10000, {22, 41}}, {9981, 10000, {3, 61}},
      {10000, 10000, {22, 61}}, {10001, 10001, {3, 1}}, {10061, 12000, {3, 61}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " of " + std::to_string(c.last));
    EXPECT_EQ(listSpot(c.number, c.last), c.spot);
  }
}

TEST(ListLayout, NumbersAndNamesEndByColumnEightyWithoutTouching) {
  // The widest number of each width, in the fourth column of the last page
  // (slot 79), and the number in the third column beside it (slot 59).
  for (int last : {9999, 99999, 999999, 9999999}) {
    SCOPED_TRACE(last);
    const ListSpot fourth = listSpot(last, last);
    const ListSpot third = listSpot(last - 20, last);
    ASSERT_EQ(fourth.row, third.row);
    const int width = static_cast<int>(entryNumberText(last).size()) + 12;
    EXPECT_LE(fourth.column + width - 1, 80);
    EXPECT_LE(fourth.column + hitNumberWidth(last, last) + 12 - 1, 80);
    EXPECT_LT(third.column + width - 1, fourth.column);
  }
}

TEST(ListLayout, NumberTexts) {
  EXPECT_EQ(entryNumberText(1), "1  ");
  EXPECT_EQ(entryNumberText(9), "9  ");
  EXPECT_EQ(entryNumberText(10), "10 ");
  EXPECT_EQ(entryNumberText(100), "100 ");
  EXPECT_EQ(entryNumberText(1000), "1000 ");
}

TEST(ListLayout, HitNumberWidths) {
  struct Case {
    int number, hits, width;
  };
  const Case cases[] = {
      {1, 1, 2}, {9, 9, 2}, {1, 10, 3}, {10, 10, 3}, {99, 500, 3}, {100, 500, 4},
      {999, 5000, 4}, {1000, 5000, 5}, {5461, 5461, 5}, {10000, 10000, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " of " + std::to_string(c.hits));
    EXPECT_EQ(hitNumberWidth(c.number, c.hits), c.width);
  }
}

}  // namespace
}  // namespace qnbw
