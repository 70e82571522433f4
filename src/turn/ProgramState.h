// Everything that lives for one turn of the program loop. A restart drops
// it whole and the loop builds it afresh; only the console survives.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "settings/Settings.h"
#include "store/FileList.h"
#include "host/OutputFile.h"

namespace qnbw {

class Console;

// True when the command line, upper case, holds "/U" anywhere.
bool isUnattended(std::string_view commandLine);

struct UpdateCounters {
  float newNameCount = 0;
  float carriedCount = 0;
  float newEntriesShown = 0;
};

struct BackUpState {
  std::string backUpName;
  bool alphaBackedUp = false;
  bool extenBackedUp = false;
};

struct ProgramState {
  ProgramState(Console& c, std::string_view line) : console(c), commandLine(line) {}

  Console& console;
  std::string commandLine;
  float menuChoice = 0;
  bool trapArmed = false;
  // This turn found no settings file: a first run in this directory.
  bool settingsMissing = false;
  std::int16_t spinnerCounter = 0;
  float retrievedCount = 0;
  Settings settings;
  std::optional<FileList> list;
  std::string currentList;
  UpdateCounters counters;
  BackUpState backUp;
  // The data files an update has written, ALPHA.QBW first: put in place
  // together once its last pass is through; a turn that ends before drops
  // them, and the files stay as they were.
  std::vector<std::unique_ptr<OutputFile>> pendingDataFiles;

  bool unattended() const { return isUnattended(commandLine); }
  FileList& fileList() { return *list; }
};

}  // namespace qnbw
