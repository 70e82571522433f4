// Everything that lives for one turn of the program loop. A restart drops
// it whole and the loop builds it afresh; only the console survives.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/FileIdentity.h"
#include "host/OutputFile.h"
#include "host/Temporaries.h"
#include "settings/Settings.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "turn/RunMode.h"

namespace qnbw {

class Console;
class DirectoryLock;

struct UpdateCounters {
  float newNameCount = 0;
  float carriedCount = 0;
  float newEntriesShown = 0;
};

struct BackUpState {
  std::string backUpName;
  bool alphaBackedUp = false;
  bool extenBackedUp = false;
  // An unattended run found no keyboard at a back-up question.
  bool keyboardGone = false;
};

// What a turn read of a data file and what it adds to it, so that the
// names go into the file as it is when they are written, should another
// run have replaced it while a question waited for its key.
struct DataFileWork {
  std::optional<FileIdentity> readAs;
  std::vector<FileNameEntry> newNames;  // as the pass took them, duplicates and all
  EntryStamp stamp;
  // Of a quiet update: the new names the file did not hold when read,
  // which its pending file adds.
  std::vector<FileNameEntry> newToFile;
  // Of an update that keeps both files, once its pass is through: every
  // name the file is to hold, so that the commit can tell whether it lacks
  // a name that only the other pass took.
  std::optional<std::vector<FileNameEntry>> holds;
};

struct ProgramState {
  explicit ProgramState(Console& c, RunMode m = interactiveRun) : console(c), mode(m) {}

  Console& console;
  const RunMode mode;
  float menuChoice = 0;
  bool trapArmed = false;
  // This turn found no settings file: a first run in this directory.
  bool settingsMissing = false;
  std::int16_t spinnerCounter = 0;
  float retrievedCount = 0;
  Settings settings;
  // The settings as this turn read them: a save writes only what changed
  // since, on top of the file as it is then.
  Settings loadedSettings;
  std::optional<FileList> list;
  std::string currentList;
  UpdateCounters counters;
  BackUpState backUp;
  // The data files an update has written, ALPHA.QBW first: put in place
  // together once its last pass is through; a turn that ends before drops
  // them, and the files stay as they were.
  std::vector<std::unique_ptr<OutputFile>> pendingDataFiles;
  // The back-ups made at their questions as the data files' other names,
  // put in place with those files, ahead of them; a turn that ends before
  // drops them, and the back-ups stay as they were.
  std::vector<std::unique_ptr<OutputFile>> pendingBackUps;
  // The manual entry's work file, held while it exists.
  std::optional<WorkFileHold> workFileHold;
  // By the data file's name as the passes spell it.
  std::map<std::string, DataFileWork, std::less<>> dataFileWork;
  // The names a quiet update's commit added to the data files.
  std::vector<FileNameEntry> recordedNames;
  // What an unattended update decided by its rules where nobody could
  // answer a question, one line each, for standard error at its end.
  std::vector<std::string> unansweredNotes;
  // The directory's lock while a TurnLock of this turn holds it: for the
  // writers deep in a pass, which are handed it as proof.
  const DirectoryLock* turnLock = nullptr;

  // Each decision is said once, though both passes make it.
  void noteUnanswered(std::string line);

  bool unattended() const { return mode.unattended; }
  bool quiet() const { return mode.quiet; }
  FileList& fileList() { return *list; }
  // std::logic_error when no TurnLock of this turn holds the lock.
  const DirectoryLock& heldLock() const;
};

}  // namespace qnbw
