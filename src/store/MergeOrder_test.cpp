#include "store/MergeOrder.h"

#include <algorithm>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store/FileList.h"
#include "support/Entries.h"

namespace qnbw {
namespace {

using Names = std::vector<std::string>;

using testing::entriesOf;

// The phases as first written down: a scan of the old positions for every
// new name, then neighbour exchanges until a pass makes none.
int literalSort(std::vector<FileNameEntry>& e, std::size_t oldCount, MergeOrder order) {
  auto less = [order](const FileNameEntry& a, const FileNameEntry& b) {
    return order == MergeOrder::Alphabetical ? a < b : extensionOrderLess(a, b);
  };
  int dots = 0;
  for (std::size_t j = oldCount; j < e.size(); ++j) {
    ++dots;
    for (std::size_t i = 0; i < oldCount; ++i) {
      if (!less(e[i], e[j])) {
        const FileNameEntry taken = e[j];
        for (std::size_t m = j; m > i; --m) e[m] = e[m - 1];
        e[i] = taken;
        break;
      }
    }
  }
  bool exchanged = true;
  while (exchanged) {
    ++dots;
    exchanged = false;
    for (std::size_t i = 0; i + 1 < e.size(); ++i) {
      if (less(e[i + 1], e[i])) {
        std::swap(e[i], e[i + 1]);
        exchanged = true;
      }
    }
  }
  return dots;
}

TEST(ExtensionOrder, EdgeCases) {
  struct Case {
    const char* first;
    const char* second;
  };
  const Case cases[] = {
      {"LICENSE", "README"},          // neither has an extension: whole names
      {"README", "A.ARC"},            // the one without an extension first
      {"A.ARC", "BAR.ARC"},           // the same extension: whole names
      {"BAR.ARC", "FOO.ZIP"},         // by extension
      {"FOO.ZIP", "ZED.ZIP"},
      {"A.GZ", "A.TAR.GZ"},           // GZ before TAR.GZ
      {"FOO.ZI", "FOO.ZIP"},          // a beginning comes first
      {"Z.ZIO", "ABCDEFGH.ZIP"},      // no blank: the extension runs to position 12
      {"ABCDEFGH.ZIP", "Z.ZIP"},
      {"Z", "A."},                    // a dot alone makes an extension, an empty one
      {"A.", "A.B"},
      {"Z", "A .B"},                  // a blank before the dot: an empty extension
      {"A .B", "A."},
      {"A .B", "A.A"},
      {"B", "B.ZIP"},
      {".ABCDEFGHIJ", ".ABCDEFGHIK"},  // the eleventh byte of an extension decides
      {".ABCDEFGHI", ".ABCDEFGHIJ"},   // and a beginning past the eighth
      {"A.Z", "A.\xE9"},               // codes above 127 after the letters
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + " before " + c.second);
    EXPECT_TRUE(extensionOrderLess(FileNameEntry(c.first), FileNameEntry(c.second)));
    EXPECT_FALSE(extensionOrderLess(FileNameEntry(c.second), FileNameEntry(c.first)));
  }
  EXPECT_FALSE(extensionOrderLess(FileNameEntry("A.ZIP"), FileNameEntry("A.ZIP")));
}

TEST(ExtensionOrder, AsTheTextsCompareOnRandomNames) {
  // The order spelt out on texts: no extension first, then by the text
  // between the first dot and the first blank, then by the whole entry.
  const auto literalLess = [](const FileNameEntry& a, const FileNameEntry& b) {
    const auto extension = [](const FileNameEntry& e) -> std::optional<std::string> {
      const std::string text(e.text());
      const std::size_t dot = text.find('.');
      if (dot == std::string::npos) return std::nullopt;
      const std::size_t blank = std::min(text.find(' '), text.size());
      return blank <= dot + 1 ? std::string() : text.substr(dot + 1, blank - dot - 1);
    };
    const std::optional<std::string> ea = extension(a), eb = extension(b);
    if (ea.has_value() != eb.has_value()) return !ea.has_value();
    if (ea && *ea != *eb)
      return std::lexicographical_compare(ea->begin(), ea->end(), eb->begin(), eb->end(),
                                          [](char x, char y) { return static_cast<unsigned char>(x) < static_cast<unsigned char>(y); });
    return a < b;
  };
  std::mt19937 random(24);
  const std::string alphabet = std::string("AB. Z\xE9\x01", 7);
  const auto name = [&] {
    std::string text(random() % 13, ' ');
    for (char& c : text) c = alphabet[random() % alphabet.size()];
    return FileNameEntry(text);
  };
  for (int round = 0; round < 200000; ++round) {
    const FileNameEntry a = name(), b = name();
    ASSERT_EQ(extensionOrderLess(a, b), literalLess(a, b)) << a.text() << " / " << b.text();
  }
}

// Both phases put the same list in order, and show the same dots, as the
// literal scans and exchanges would.
TEST(SortMergedList, MatchesTheLiteralPhases) {
  std::mt19937 random(20240315);
  const std::string letters = "AB.Z G";
  auto randomName = [&] {
    std::string name;
    const int length = 1 + static_cast<int>(random() % 12);
    for (int i = 0; i < length; ++i) name += letters[random() % letters.size()];
    return name;
  };
  for (int trial = 0; trial < 600; ++trial) {
    const MergeOrder order = trial % 2 == 0 ? MergeOrder::Alphabetical : MergeOrder::ByExtension;
    const bool big = trial >= 596;
    const std::size_t oldCount = big ? 1500 : random() % 30;
    const std::size_t newCount = big ? 250 : random() % 30;
    Names names;
    for (std::size_t i = 0; i < oldCount + newCount; ++i) names.push_back(randomName());
    std::vector<FileNameEntry> entries = entriesOf(names);
    // Mostly an old part in order, as the data files keep it; sometimes not.
    if (trial % 5 != 4) {
      std::sort(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(oldCount),
                [order](const FileNameEntry& a, const FileNameEntry& b) {
                  return order == MergeOrder::Alphabetical ? a < b : extensionOrderLess(a, b);
                });
    }
    std::vector<FileNameEntry> expected = entries;
    const int expectedDots = literalSort(expected, oldCount, order);
    int dots = 0;
    sortMergedList(entries, static_cast<int>(oldCount), order, [&] { ++dots; });
    SCOPED_TRACE(trial);
    EXPECT_EQ(dots, expectedDots);
    EXPECT_TRUE(entries == expected);
  }
}

// A run of equal neighbours is one run however long: its first entry and
// the copies behind it.
TEST(DuplicateRuns, EachRunOnceWithItsCopies) {
  const std::vector<DuplicateRun> runs = duplicateRuns(entriesOf({"A", "A", "A", "B", "C", "C", "D", "D", "D", "D"}));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[0].first, 0u);
  EXPECT_EQ(runs[0].copies, 2u);
  EXPECT_EQ(runs[1].first, 4u);
  EXPECT_EQ(runs[1].copies, 1u);
  EXPECT_EQ(runs[2].first, 6u);
  EXPECT_EQ(runs[2].copies, 3u);
  EXPECT_TRUE(duplicateRuns(entriesOf({"A", "B"})).empty());
  EXPECT_TRUE(duplicateRuns({}).empty());
}

}  // namespace
}  // namespace qnbw
