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

}  // namespace qnbw
