#include "store/MergeOrder.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <numeric>
#include <string_view>

#include "text/TextOps.h"

namespace qnbw {

namespace {

// The extension text, between the first dot and the first blank, packed
// for cheap comparison: its bytes big-endian behind each other, zeros
// after them, then its length, so that the words compare as the texts do.
// Sixteen bytes, so that a key is handed back in registers.
struct ExtensionKey {
  std::uint64_t head = 0;  // the first eight bytes
  std::uint32_t tail = 0;  // the next three, and the length
  bool hasExtension = false;
};

// The extension's place and length: after the first dot, up to the first
// blank; none without a dot.
struct ExtensionPlace {
  bool hasExtension = false;
  std::size_t first = 0;
  std::size_t length = 0;
};

ExtensionPlace extensionPlace(std::string_view all) {
  // Twelve bytes: a plain scan, cheaper than a library search per call.
  std::size_t dot = 0;
  while (dot < all.size() && all[dot] != '.') ++dot;
  if (dot == all.size()) return {};
  std::size_t blank = 0;
  while (blank < all.size() && all[blank] != ' ') ++blank;
  // A blank before the dot leaves the extension empty, but it is one.
  return {true, dot + 1, blank <= dot + 1 ? 0 : blank - dot - 1};
}

// Found for every entry of a merge by extension: the extension's bytes
// joined big-endian as two words, which the compiler makes a load and a
// byte swap each, and cut to its length.
ExtensionKey extensionKey(const FileNameEntry& entry) {
  const ExtensionPlace place = extensionPlace(entry.text());
  if (!place.hasExtension) return {};
  ExtensionKey key{0, 0, true};
  if (place.length == 0) return key;
  // Room behind the twelve bytes for the loads of a long extension.
  unsigned char text[24] = {};
  std::memcpy(text, entry.bytes.data(), entryWidth);
  const unsigned char* extension = text + place.first;
  std::uint64_t head = 0;
  for (int i = 0; i < 8; ++i) head = head << 8 | extension[i];
  std::uint32_t tail = 0;
  for (int i = 8; i < 12; ++i) tail = tail << 8 | extension[i];
  // At most eleven bytes: the head's bytes past the length, and the tail's last, are cleared.
  const std::size_t inHead = std::min<std::size_t>(place.length, 8);
  key.head = inHead == 8 ? head : head & ~(~std::uint64_t{0} >> (8 * inHead));
  const std::size_t inTail = place.length - inHead;
  key.tail = (inTail == 0 ? 0 : tail & ~(~std::uint32_t{0} >> (8 * inTail))) | static_cast<std::uint32_t>(place.length);
  return key;
}

bool keyedExtensionLess(const ExtensionKey& keyA, const FileNameEntry& a, const ExtensionKey& keyB,
                        const FileNameEntry& b) {
  if (keyA.hasExtension != keyB.hasExtension) return !keyA.hasExtension;
  if (keyA.head != keyB.head) return keyA.head < keyB.head;
  if (keyA.tail != keyB.tail) return keyA.tail < keyB.tail;
  return a < b;
}

// The entries of a merge in the order wanted, by their places in the list
// as it came: each extension is found once, not at every comparison.
class MergeOrdering {
 public:
  MergeOrdering(const std::vector<FileNameEntry>& entries, MergeOrder order) : entries_(entries), order_(order) {
    if (order_ == MergeOrder::ByExtension) {
      keys_.reserve(entries.size());
      for (const FileNameEntry& entry : entries) keys_.push_back(extensionKey(entry));
    }
  }
  bool operator()(std::size_t a, std::size_t b) const {
    return order_ == MergeOrder::Alphabetical ? entries_[a] < entries_[b]
                                              : keyedExtensionLess(keys_[a], entries_[a], keys_[b], entries_[b]);
  }

 private:
  const std::vector<FileNameEntry>& entries_;
  MergeOrder order_;
  std::vector<ExtensionKey> keys_;
};

using Arrangement = std::vector<std::size_t>;  // places in the list as it came, in their new order

// The first place from `from` up to `to` where `holds` is false, `holds`
// being true for a first part of them and false for the rest: by halving.
template <class Holds>
std::size_t firstPlaceWhereNot(std::size_t from, std::size_t to, const Holds& holds) {
  while (from < to) {
    const std::size_t middle = from + (to - from) / 2;
    if (holds(middle)) {
      from = middle + 1;
    } else {
      to = middle;
    }
  }
  return from;
}

// An arrangement and how long a part of it, from its start, is known to be
// in order.
struct Inserted {
  Arrangement places;
  std::size_t inOrder = 0;
};

// The insertions of insertNewNames when the old part is in order, without
// moving the list once per name. The window of the first oldCount positions
// then stays in order: a name that finds a place in it goes there and
// pushes the window's last entry out, in front of those pushed out before;
// a name greater than the whole window stays where it is, behind them. The
// window holds a prefix of the old names and some of the new ones, and the
// entry pushed out is always its greatest, the last in position: among
// equal entries the new ones stand first, the latest first, then the old
// ones in their order.
Inserted insertIntoSortedOldPart(std::size_t total, std::size_t oldCount, const MergeOrdering& less,
                                 const std::function<void()>& dot) {
  // Position in the window: by entry, then new names (the latest first) before old ones.
  const auto before = [&](std::size_t a, std::size_t b) {
    if (less(a, b)) return true;
    if (less(b, a)) return false;
    const bool newA = a >= oldCount, newB = b >= oldCount;
    if (newA != newB) return newA;
    return newA ? a > b : a < b;
  };
  Arrangement placed;  // the new names in the window, as a heap with the last on top
  std::size_t oldKept = oldCount;
  Arrangement pushedOut;  // the latest last
  Arrangement stayed;
  for (std::size_t name = oldCount; name < total; ++name) {
    dot();
    const bool oldIsLast = oldKept > 0 && (placed.empty() || before(placed.front(), oldKept - 1));
    if (oldCount == 0 || less(oldIsLast ? oldKept - 1 : placed.front(), name)) {
      stayed.push_back(name);
      continue;
    }
    placed.push_back(name);
    std::push_heap(placed.begin(), placed.end(), before);
    if (oldKept > 0 && before(placed.front(), oldKept - 1)) {
      pushedOut.push_back(--oldKept);
    } else {
      std::pop_heap(placed.begin(), placed.end(), before);
      pushedOut.push_back(placed.back());
      placed.pop_back();
    }
  }
  std::sort_heap(placed.begin(), placed.end(), before);
  Inserted result;
  Arrangement& places = result.places;
  places.reserve(total);
  // The window: the old names in order with the placed ones among them, each
  // behind the old ones before it (an old name and a new one that are equal
  // keep the new one first), found by halving, not name by name.
  std::size_t old = 0;
  for (const std::size_t name : placed) {
    const std::size_t low = firstPlaceWhereNot(old, oldKept, [&](std::size_t e) { return less(e, name); });
    for (; old < low; ++old) places.push_back(old);
    places.push_back(name);
  }
  for (; old < oldKept; ++old) places.push_back(old);
  result.inOrder = places.size();
  places.insert(places.end(), pushedOut.rbegin(), pushedOut.rend());
  places.insert(places.end(), stayed.begin(), stayed.end());
  return result;
}

// Each new name goes in front of the first old position it does not come
// after; the scan covers positions 1 to oldCount only, even after earlier
// insertions have pushed old names above it.
Inserted insertNewNames(std::size_t total, std::size_t oldCount, const MergeOrdering& less,
                        const std::function<void()>& dot) {
  bool sorted = true;
  for (std::size_t i = 1; i < oldCount && sorted; ++i) sorted = !less(i, i - 1);
  if (sorted) return insertIntoSortedOldPart(total, oldCount, less, dot);
  Inserted result;
  Arrangement& places = result.places;
  places.resize(total);
  std::iota(places.begin(), places.end(), std::size_t{0});
  const auto first = places.begin();
  const auto scanEnd = first + static_cast<std::ptrdiff_t>(oldCount);
  for (auto newName = scanEnd; newName != places.end(); ++newName) {
    dot();
    const std::size_t name = *newName;
    const auto at = std::find_if_not(first, scanEnd, [&](std::size_t e) { return less(e, name); });
    if (at != scanEnd) {
      std::copy_backward(at, newName, newName + 1);  // one block move, not a rotation
      *at = name;
    }
  }
  return result;
}

// Neighbour exchanges until a pass makes none, over the arrangement: the
// entries in their final order, and how many passes. Every pass lowers by
// one the number of greater entries standing before each entry, so the
// passes with an exchange are as many as the largest such number; the final
// pass makes none. The exchanges never reorder equal entries: the result is
// the stable sort.
int exchangePasses(const Inserted& inserted, const MergeOrdering& less, const std::vector<FileNameEntry>& entries,
                   std::vector<FileNameEntry>& sorted) {
  const Arrangement& places = inserted.places;
  const std::size_t total = places.size();
  const auto lessAt = [&](std::size_t a, std::size_t b) { return less(places[a], places[b]); };
  sorted.clear();
  sorted.reserve(total);
  // The list mostly comes in order up to a short tail, which is sorted
  // alone and merged in, the entries in front first among equal ones.
  std::size_t inOrder = std::max(inserted.inOrder, std::size_t{total == 0 ? 0u : 1u});
  while (inOrder < total && !lessAt(inOrder, inOrder - 1)) ++inOrder;
  if (inOrder == total) {
    for (const std::size_t place : places) sorted.push_back(entries[place]);
    return 1;
  }
  Arrangement tail(total - inOrder);
  std::iota(tail.begin(), tail.end(), inOrder);
  std::stable_sort(tail.begin(), tail.end(), lessAt);
  // The greatest number of greater entries before an entry is also the
  // farthest any entry moves towards the front: the entry with the most
  // has no smaller one behind it, so it moves by exactly that many, and
  // none moves by more than it has greater ones before it. Only the tail's
  // move forward; those in front of it only make room.
  std::size_t mostGreater = 0;
  std::size_t front = 0;
  for (const std::size_t moved : tail) {
    // The entries in front that are not greater go first, found by halving.
    const std::size_t low = firstPlaceWhereNot(front, inOrder, [&](std::size_t e) { return !lessAt(moved, e); });
    for (; front < low; ++front) sorted.push_back(entries[places[front]]);
    if (moved > sorted.size()) mostGreater = std::max(mostGreater, moved - sorted.size());
    sorted.push_back(entries[places[moved]]);
  }
  for (; front < inOrder; ++front) sorted.push_back(entries[places[front]]);
  return static_cast<int>(mostGreater) + 1;
}

FileNameEntry folded(const FileNameEntry& entry) {
  FileNameEntry key = entry;
  for (unsigned char& byte : key.bytes) byte = static_cast<unsigned char>(upperCase(static_cast<char>(byte)));
  return key;
}

}  // namespace

bool extensionOrderLess(const FileNameEntry& a, const FileNameEntry& b) {
  return keyedExtensionLess(extensionKey(a), a, extensionKey(b), b);
}

void sortMergedList(std::vector<FileNameEntry>& entries, int oldCount, MergeOrder order,
                    const std::function<void()>& dot) {
  const MergeOrdering less(entries, order);
  const Inserted inserted = insertNewNames(entries.size(), static_cast<std::size_t>(oldCount), less, dot);
  std::vector<FileNameEntry> sorted;
  const int passes = exchangePasses(inserted, less, entries, sorted);
  for (int pass = 0; pass < passes; ++pass) dot();
  entries.swap(sorted);
}

std::vector<DuplicateRun> duplicateRuns(const std::vector<FileNameEntry>& entries) {
  // Removing a copy never brings two other equal entries together, so the
  // runs of equal neighbours can be found in one scan; the messages go from
  // the last run to the first, one for every copy beyond the first.
  std::vector<DuplicateRun> runs;
  for (std::size_t i = 0; i + 1 < entries.size(); ++i) {
    if (entries[i] != entries[i + 1]) continue;
    if (!runs.empty() && runs.back().first + runs.back().copies == i) {
      ++runs.back().copies;
    } else {
      runs.push_back({i, 1});
    }
  }
  return runs;
}

bool sameDosName(const FileNameEntry& a, const FileNameEntry& b) { return folded(a) == folded(b); }

std::vector<FileNameEntry> mergedNames(std::vector<FileNameEntry> held, const std::vector<FileNameEntry>& add,
                                       const std::vector<FileNameEntry>& remove, MergeOrder order) {
  if (!remove.empty()) {
    std::vector<FileNameEntry> keys;
    keys.reserve(remove.size());
    for (const FileNameEntry& name : remove) keys.push_back(folded(name));
    std::sort(keys.begin(), keys.end());
    std::erase_if(held, [&](const FileNameEntry& e) { return std::binary_search(keys.begin(), keys.end(), folded(e)); });
  }
  const auto oldCount = static_cast<int>(held.size());
  held.insert(held.end(), add.begin(), add.end());
  sortMergedList(held, oldCount, order, [] {});
  // Sorted, equal entries stand together: what removeDuplicates leaves.
  held.erase(std::unique(held.begin(), held.end()), held.end());
  return held;
}

}  // namespace qnbw
