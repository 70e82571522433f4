// A data file read without a screen, for the runs that draw none: its
// header and its names, or why it cannot be used; its bytes as they are on
// disk while the file is of a size that a data file can have, and its lines
// as the check judges them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/FileIdentity.h"
#include "store/DataFile.h"
#include "store/FileList.h"

namespace qnbw {

// The most bytes of a file that are kept. No sound data file comes near it
// (5,461 names of 14 bytes and the header are under 80 KB); a larger one is
// damaged, and holding it whole could take any amount of memory.
inline constexpr std::size_t keptDataFileBytes = 1024 * 1024;

// One line of a data file: the lines end in CR LF, a last one without its
// line end counts, and what follows a byte 26 is no part of the file.
struct DataFileLine {
  // Longer than any line a name can stand on, quoted and padded; a longer
  // line's text is cut there.
  static constexpr std::size_t keptText = 80;
  // More lines than a file of the largest capacity has (5,461 names and
  // the header); the lines after them (a quoted text may run over any
  // number) are passed over.
  static constexpr std::size_t keptLines = 8192;
  std::string text;
  std::size_t length = 0;  // in the file
  bool whole() const { return text.size() == length; }
};

// Cuts a stream of bytes into lines, in constant memory.
class DataFileLines {
 public:
  void add(std::string_view bytes);  // the next bytes
  std::vector<DataFileLine> finish();

 private:
  void append(char byte);
  void endLine();
  std::vector<DataFileLine> lines_;
  DataFileLine current_;
  bool pendingReturn_ = false;
  bool ended_ = false;  // a byte 26 was reached
};

// The lines of bytes held whole.
std::vector<DataFileLine> linesOf(std::string_view bytes);

struct DataFileContent {
  // The whole file as read, when it is no larger than keptDataFileBytes;
  // none for a larger one, which the reading passed through.
  std::optional<std::string> bytes;
  // The file that was read, so that a later copy of it can be sure it
  // copies the same file.
  std::optional<FileIdentity> readAs;
  DataFileHeader header;
  std::vector<FileNameEntry> names;  // in file order
  DataFileProblem problem = DataFileProblem::None;
  // For a file whose bytes are not kept, read without a problem: its lines.
  std::vector<DataFileLine> lines;
};

// The lines of the file as read: from its bytes, or those kept for it.
std::vector<DataFileLine> linesOf(const DataFileContent& content);

// Reads the file through readDataFile in constant memory, whatever it
// holds; with a problem, the names are not to be used. Raises the file
// layer's errors (FileNotFound for a missing file, PathFileAccessError for
// anything but a regular file), InputPastEndOfFile for a file that ends
// inside its header, and SubscriptOutOfRange for a maximum no list can have.
DataFileContent readDataFileContent(std::string_view fileName, float maxRecords);

}  // namespace qnbw
