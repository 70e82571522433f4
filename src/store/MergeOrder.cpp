#include "store/MergeOrder.h"

#include <algorithm>
#include <numeric>
#include <string_view>

#include "text/TextOps.h"

namespace qnbw {

namespace {

struct ExtensionKey {
  bool hasExtension = false;
  std::string_view text;  // between the first dot and the first blank
};

ExtensionKey extensionKey(const FileNameEntry& entry) {
  const std::string_view all = entry.text();
  const std::size_t dot = all.find('.');
  if (dot == std::string_view::npos) return {};
  std::size_t blank = all.find(' ');
  if (blank == std::string_view::npos) blank = all.size();
  // A blank before the dot leaves the extension empty, but it is one.
  if (blank <= dot + 1) return {true, {}};
  return {true, all.substr(dot + 1, blank - dot - 1)};
}

bool alphabeticalLess(const FileNameEntry& a, const FileNameEntry& b) { return a < b; }

using Less = bool (*)(const FileNameEntry&, const FileNameEntry&);

Less lessOf(MergeOrder order) {
  return order == MergeOrder::Alphabetical ? alphabeticalLess : extensionOrderLess;
}

// Each new name goes in front of the first old position it does not come
// after; the scan covers positions 1 to oldCount only, even after earlier
// insertions have pushed old names above it.
void insertNewNames(std::vector<FileNameEntry>& entries, std::size_t oldCount, Less less,
                    const std::function<void()>& dot) {
  const auto first = entries.begin();
  const auto scanEnd = first + static_cast<std::ptrdiff_t>(oldCount);
  // A sorted old part stays sorted under these insertions, so the first
  // such position can be found by halving.
  const bool sorted = std::is_sorted(first, scanEnd, less);
  for (auto newName = scanEnd; newName != entries.end(); ++newName) {
    dot();
    const FileNameEntry entry = *newName;
    const auto before = [&](const FileNameEntry& e) { return less(e, entry); };
    const auto at = sorted ? std::partition_point(first, scanEnd, before)
                           : std::find_if_not(first, scanEnd, before);
    if (at != scanEnd) {
      std::copy_backward(at, newName, newName + 1);  // one block move, not a rotation
      *at = entry;
    }
  }
}

// Neighbour exchanges until a pass makes none. Every pass lowers by one
// the number of greater entries standing before each entry, so the passes
// with an exchange are as many as the largest such number; the final pass
// makes none. The exchanges never reorder equal entries: the result is the
// stable sort.
bool keyedExtensionLess(const ExtensionKey& keyA, const FileNameEntry& a, const ExtensionKey& keyB,
                        const FileNameEntry& b) {
  if (keyA.hasExtension != keyB.hasExtension) return !keyA.hasExtension;
  if (keyA.hasExtension) {
    const int byExtension = compareText(keyA.text, keyB.text);
    if (byExtension != 0) return byExtension < 0;
  }
  return a < b;
}

int exchangePasses(std::vector<FileNameEntry>& entries, MergeOrder order) {
  const std::size_t total = entries.size();
  if (total < 2) return 1;
  // The extension of every entry is found once, not at every comparison;
  // the keys look into the entries, which stay where they are until the end.
  std::vector<ExtensionKey> keys;
  if (order == MergeOrder::ByExtension) {
    keys.reserve(total);
    for (const FileNameEntry& entry : entries) keys.push_back(extensionKey(entry));
  }
  const auto less = [&](std::size_t a, std::size_t b) {
    return order == MergeOrder::Alphabetical ? entries[a] < entries[b]
                                             : keyedExtensionLess(keys[a], entries[a], keys[b], entries[b]);
  };
  std::vector<std::size_t> byOrder(total);
  std::iota(byOrder.begin(), byOrder.end(), std::size_t{0});
  std::stable_sort(byOrder.begin(), byOrder.end(), less);
  std::vector<std::size_t> rank(total);
  std::size_t ranks = 0;
  for (std::size_t p = 0; p < total; ++p) {
    if (p > 0 && less(byOrder[p - 1], byOrder[p])) ++ranks;
    rank[byOrder[p]] = ranks;
  }
  // Counts of the entries seen so far, by rank (a Fenwick tree).
  std::vector<std::size_t> tree(ranks + 2, 0);
  std::size_t mostGreater = 0;
  for (std::size_t i = 0; i < total; ++i) {
    std::size_t notGreater = 0;
    for (std::size_t r = rank[i] + 1; r > 0; r -= r & (~r + 1)) notGreater += tree[r];
    mostGreater = std::max(mostGreater, i - notGreater);
    for (std::size_t r = rank[i] + 1; r < tree.size(); r += r & (~r + 1)) ++tree[r];
  }
  std::vector<FileNameEntry> sorted;
  sorted.reserve(total);
  for (std::size_t index : byOrder) sorted.push_back(entries[index]);
  entries.swap(sorted);
  return static_cast<int>(mostGreater) + 1;
}

}  // namespace

bool extensionOrderLess(const FileNameEntry& a, const FileNameEntry& b) {
  return keyedExtensionLess(extensionKey(a), a, extensionKey(b), b);
}

void sortMergedList(std::vector<FileNameEntry>& entries, int oldCount, MergeOrder order,
                    const std::function<void()>& dot) {
  const Less less = lessOf(order);
  insertNewNames(entries, static_cast<std::size_t>(oldCount), less, dot);
  const int passes = exchangePasses(entries, order);
  for (int pass = 0; pass < passes; ++pass) dot();
}

std::vector<DuplicateRun> duplicateRuns(const std::vector<FileNameEntry>& entries) {
  // Removing a copy never brings two other equal entries together, so the
  // runs of equal neighbours can be found in one scan; the messages go from
  // the last run to the first, one for every copy beyond the first.
  std::vector<DuplicateRun> runs;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    if (entries[i] != entries[i + 1]) continue;
    if (!runs.empty() && runs.back().first + runs.back().copies == i + 1) {
      ++runs.back().copies;
    } else {
      runs.push_back({i, 1});
    }
  }
  return runs;
}

}  // namespace qnbw
