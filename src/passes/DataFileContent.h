// A data file read whole and without a screen, for the runs that draw
// none: its bytes as they are on disk, its header and its names, or why it
// cannot be used.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "store/DataFile.h"
#include "store/FileList.h"

namespace qnbw {

enum class DataFileProblem {
  None,
  NotOurs,       // its first line does not begin with the product's name
  CutShort,      // it ends inside its header, or inside a line
  OverCapacity,  // it holds more names than the maximum number of records
};

struct DataFileContent {
  std::string bytes;  // the whole file, as read
  DataFileHeader header;
  std::vector<FileNameEntry> names;  // in file order
  DataFileProblem problem = DataFileProblem::None;
};

// Reads the file; with a problem, the names are not to be used. Raises the
// file layer's errors (FileNotFound for a missing file), and
// SubscriptOutOfRange for a maximum no list can have.
DataFileContent readDataFileContent(std::string_view fileName, float maxRecords);

}  // namespace qnbw
