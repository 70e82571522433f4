// Names recorded in and taken out of the data files without a screen, as
// the files are on disk at the moment: under the directory's lock, both
// files read afresh, merged, backed up and put in place together. The
// shell's --add and --remove change the lists through it, and so may any
// run that merges its names into the files as they stand when it writes.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/DataFile.h"
#include "store/DataFileContent.h"
#include "store/FileList.h"

namespace qnbw {

class DirectoryLock;
struct Settings;

// What one data file is to get.
struct FileChange {
  // Recorded unless the file holds them already (byte for byte), in the
  // order given, while there is room; then merged in the file's own order.
  std::vector<FileNameEntry> add;
  // Taken out, every entry that names the same DOS file, whatever its case.
  std::vector<FileNameEntry> remove;
  // The stamp the file is to carry at least; a file's stamp never goes
  // back, and without this it stays as it is.
  std::optional<EntryStamp> stampAtLeast;
  // Where the file as it was is kept (or copied) as it is replaced; empty: no
  // back-up. Made only when the file is rewritten.
  std::string backUpName;
};

struct DataFilesChange {
  FileChange alpha;                 // ALPHA.QBW
  std::optional<FileChange> exten;  // EXTEN.QBW; none: that file is not read, nor written
  float maxRecords = 0;             // the capacity, as the settings give it
  // The repair of the pair: each file also gets every name the other holds
  // (all of them or none: a name without room is a file over capacity),
  // and a missing EXTEN.QBW is made from ALPHA.QBW, with its stamp.
  bool joinThePair = false;
};

enum class NameOutcome {
  Recorded,         // added to the file
  AlreadyRecorded,  // the file held it (or got it from an earlier copy in the same list)
  NoRoom,           // the file was full
  Removed,          // taken out of the file
  NotRecorded,      // the file did not hold it
};

struct FileOutcome {
  std::vector<NameOutcome> added;    // one for each name of FileChange::add
  std::vector<NameOutcome> removed;  // one for each name of FileChange::remove
  std::vector<FileNameEntry> joined;  // the names the other file gave it (joinThePair)
  bool written = false;              // replaced: its bytes are not those it is to have
  bool made = false;                 // it was not there (joinThePair's EXTEN.QBW)
  EntryStamp stamp;                  // the stamp the file carries now
  int count = 0;                     // the names it holds now
  DataFileContent before;            // the file as it was read (empty when made)
};

struct DataFilesOutcome {
  // The file that could not be used, and why; nothing was written then.
  DataFileProblem problem = DataFileProblem::None;
  std::string problemFile;
  FileOutcome alpha;
  std::optional<FileOutcome> exten;
};

// Makes the change under the directory's lock that its caller holds and
// passes (std::logic_error when it is not held). Every
// file's names go through the headless merge (mergedNames), which gives the
// bytes the screens' passes would; a file whose bytes
// would stay the same is not rewritten. The back-ups and
// the new files are flushed to disk before any is renamed into place, the
// back-ups first, then ALPHA.QBW, then EXTEN.QBW: a failure anywhere leaves
// every file as it was. Raises the file layer's errors (a missing file among them).
DataFilesOutcome changeDataFiles(const DirectoryLock& lock, const DataFilesChange& change);

// The back-up of a data file that a run which cannot ask makes: the
// default name when the settings keep back-ups, whether or not they ask
// for a name at each update; empty when they keep none.
std::string backUpNameWithoutQuestion(const Settings& settings, std::string_view dataFileName);

}  // namespace qnbw
