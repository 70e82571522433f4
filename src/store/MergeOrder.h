// The two orders of the data files, the sort that puts new names in
// among old ones, and the runs of equal names it leaves.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "store/FileList.h"

namespace qnbw {

// The extension order: names without an extension first, by the whole
// entry; the others by their extension text, then by the whole entry.
bool extensionOrderLess(const FileNameEntry& a, const FileNameEntry& b);

enum class MergeOrder { Alphabetical, ByExtension };

// The insertion and exchange phases of a merge: entries behind oldCount are
// put in order among the old ones. dot runs once for each new name and once
// for each exchange pass, as many times as the screen shows dots.
void sortMergedList(std::vector<FileNameEntry>& entries, int oldCount, MergeOrder order,
                    const std::function<void()>& dot);

// Equal neighbours in a sorted list: the first of them and how many copies
// follow it.
struct DuplicateRun {
  std::size_t first;
  std::size_t copies;
};
std::vector<DuplicateRun> duplicateRuns(const std::vector<FileNameEntry>& entries);

// The headless merge, as the screens' passes run it (sortMergedList, then
// removeDuplicates): the names a file is to hold, given those it holds,
// those to take out and those to put in, in the file's order. The names to
// take out go first, the new ones are sorted in among the rest, then every
// copy of a name beyond the first goes, copies the file held already
// included. Names are the 12 bytes of their entries: a name that differs
// from another only in case is another entry, kept beside it in byte order.
// Only the names to take out match whatever their case, as DOS names do. So
// the same inputs give the same list, and the same bytes, here as on the
// screens.
std::vector<FileNameEntry> mergedNames(std::vector<FileNameEntry> held, const std::vector<FileNameEntry>& add,
                                       const std::vector<FileNameEntry>& remove, MergeOrder order);

// Entry a names the same DOS file as entry b: equal once their letters are
// in upper case.
bool sameDosName(const FileNameEntry& a, const FileNameEntry& b);

}  // namespace qnbw
