#include "passes/DataFileChange.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/Names.h"
#include "host/DirectoryLock.h"
#include "host/OutputFile.h"
#include "passes/BackUp.h"
#include "passes/TypedNames.h"
#include "settings/Settings.h"
#include "store/MergeOrder.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// The entry as DOS compares names: its letters in upper case.
FileNameEntry folded(const FileNameEntry& entry) {
  FileNameEntry key = entry;
  for (unsigned char& byte : key.bytes) byte = static_cast<unsigned char>(upperCase(static_cast<char>(byte)));
  return key;
}

// One file's change worked out on its names, before anything is written.
struct PlannedFile {
  std::string_view fileName;
  const FileChange* change = nullptr;
  DataFileContent content;
  std::vector<FileNameEntry> entries;  // the names it is to hold
  FileOutcome outcome;
};

void takeOut(PlannedFile& file, bool& changed) {
  for (const FileNameEntry& name : file.change->remove) {
    const FileNameEntry key = folded(name);
    const auto gone = std::erase_if(file.entries, [&](const FileNameEntry& e) { return folded(e) == key; });
    file.outcome.removed.push_back(gone > 0 ? NameOutcome::Removed : NameOutcome::NotRecorded);
    changed = changed || gone > 0;
  }
}

void putIn(PlannedFile& file, MergeOrder order, float maxRecords, int capacity, bool& changed) {
  std::vector<FileNameEntry> held;
  held.reserve(file.entries.size() + file.change->add.size());
  for (const FileNameEntry& entry : file.entries) held.push_back(folded(entry));
  std::sort(held.begin(), held.end());
  const auto oldCount = static_cast<int>(file.entries.size());
  std::vector<FileNameEntry> added;  // folded, in the order given
  for (const FileNameEntry& name : file.change->add) {
    const FileNameEntry key = folded(name);
    if (std::binary_search(held.begin(), held.end(), key) ||
        std::find(added.begin(), added.end(), key) != added.end()) {
      file.outcome.added.push_back(NameOutcome::AlreadyRecorded);
    } else if (noRoomLeft(static_cast<int>(file.entries.size()), maxRecords, capacity)) {
      file.outcome.added.push_back(NameOutcome::NoRoom);
    } else {
      file.entries.push_back(name);
      added.push_back(key);
      file.outcome.added.push_back(NameOutcome::Recorded);
    }
  }
  if (added.empty()) return;
  sortMergedList(file.entries, oldCount, order, [] {});
  changed = true;
}

void plan(PlannedFile& file, MergeOrder order, float maxRecords, int capacity) {
  file.entries = file.content.names;
  bool changed = false;
  takeOut(file, changed);
  putIn(file, order, maxRecords, capacity, changed);
  const EntryStamp found = file.content.header.stamp;
  file.outcome.stamp = file.change->stampAtLeast ? std::max(found, *file.change->stampAtLeast) : found;
  file.outcome.written = changed || file.outcome.stamp != found;
  file.outcome.count = static_cast<int>(file.entries.size());
}

std::unique_ptr<OutputFile> backUpOf(const PlannedFile& file) {
  auto backUp = std::make_unique<OutputFile>(file.change->backUpName, OutputFile::Mode::Replace);
  backUp->write(file.content.bytes);
  return backUp;
}

std::unique_ptr<OutputFile> newFileOf(const PlannedFile& file, int capacity) {
  FileList list(capacity);
  list.entries() = file.entries;
  return prepareDataFile(file.fileName, file.outcome.stamp, list);
}

}  // namespace

DataFilesOutcome changeDataFiles(const DataFilesChange& change) {
  DirectoryLock::requireHeld();
  const int capacity = listCapacity(change.maxRecords);
  DataFilesOutcome outcome;
  std::vector<PlannedFile> files;
  files.push_back({alphaFileName, &change.alpha, {}, {}, {}});
  if (change.exten) files.push_back({extenFileName, &*change.exten, {}, {}, {}});
  for (PlannedFile& file : files) {
    file.content = readDataFileContent(file.fileName, change.maxRecords);
    if (file.content.problem != DataFileProblem::None) {
      outcome.problem = file.content.problem;
      outcome.problemFile = std::string(file.fileName);
      return outcome;
    }
  }
  for (PlannedFile& file : files) {
    plan(file, file.fileName == alphaFileName ? MergeOrder::Alphabetical : MergeOrder::ByExtension,
         change.maxRecords, capacity);
  }

  std::vector<std::unique_ptr<OutputFile>> written;
  for (const PlannedFile& file : files) {
    if (file.outcome.written && !file.change->backUpName.empty()) written.push_back(backUpOf(file));
  }
  for (const PlannedFile& file : files) {
    if (file.outcome.written) written.push_back(newFileOf(file, capacity));
  }
  std::vector<OutputFile*> together;
  for (const auto& file : written) together.push_back(file.get());
  commitTogether(together);

  outcome.alpha = std::move(files[0].outcome);
  if (change.exten) outcome.exten = std::move(files[1].outcome);
  return outcome;
}

std::string backUpNameWithoutQuestion(const Settings& settings, std::string_view dataFileName) {
  return settings.backUpsOn() ? defaultBackUpName(dataFileName) : std::string();
}

}  // namespace qnbw
