// What is wrong with a data file that its readers take all the same, and
// with the pair: what the shell's check tells and its repair mends.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "store/DataFileContent.h"
#include "store/MergeOrder.h"

namespace qnbw {

// A name line that the reader takes otherwise than it stands, so that the
// file, written again, would not hold that line.
struct NameLineFault {
  int line = 0;        // from 1, in the file
  std::string text;    // the line, without its line end; empty when not shown
  std::string reason;  // "holds a comma"
  bool shown = true;   // false for a line too long to show
};

struct DataFileFaults {
  std::optional<float> countLine;  // what line 4 says, when it is not the number of names
  // The first two neighbours out of the file's order, the later one first.
  std::optional<std::pair<FileNameEntry, FileNameEntry>> outOfOrder;
  std::vector<std::pair<FileNameEntry, int>> duplicates;  // a name held more than once, and how often
  std::vector<NameLineFault> lines;
  bool any() const { return countLine || outOfOrder || !duplicates.empty() || !lines.empty(); }
};

// The faults of a file read without a problem, in its own order.
DataFileFaults faultsOf(const DataFileContent& content, MergeOrder order);

// The names of `others` that `names` lacks (byte for byte), each once, in
// the order of `others`.
std::vector<FileNameEntry> namesLacking(const std::vector<FileNameEntry>& names,
                                        const std::vector<FileNameEntry>& others);

}  // namespace qnbw
