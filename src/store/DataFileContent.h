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

struct DataFileContent {
  std::string bytes;  // the whole file, as read
  DataFileHeader header;
  std::vector<FileNameEntry> names;  // in file order
  DataFileProblem problem = DataFileProblem::None;
};

// Reads the file through readDataFile; with a problem, the names are not to
// be used. Raises the file layer's errors (FileNotFound for a missing
// file), InputPastEndOfFile for a file that ends inside its header, and
// SubscriptOutOfRange for a maximum no list can have.
DataFileContent readDataFileContent(std::string_view fileName, float maxRecords);

}  // namespace qnbw
