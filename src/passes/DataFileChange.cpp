#include "passes/DataFileChange.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <utility>

#include "base/Errors.h"
#include "base/Names.h"
#include "host/DirectoryLock.h"
#include "host/DosNames.h"
#include "host/FileIdentity.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "passes/BackUp.h"
#include "passes/TypedNames.h"
#include "settings/Settings.h"
#include "store/MergeOrder.h"

namespace qnbw {

namespace {

// One file's change worked out on its names, before anything is written.
struct PlannedFile {
  std::string_view fileName;
  const FileChange* change = nullptr;
  MergeOrder order = MergeOrder::Alphabetical;
  std::vector<FileNameEntry> recorded;  // the names it is to get, each new to it
  std::set<FileNameEntry> recordedSet;  // the same, to look names up in
  std::string bytes;                    // what it is to hold
  FileOutcome outcome;
};

void noteRemovals(PlannedFile& file) {
  const std::vector<FileNameEntry>& held = file.outcome.before.names;
  for (const FileNameEntry& name : file.change->remove) {
    const bool there = std::any_of(held.begin(), held.end(), [&](const FileNameEntry& e) { return sameDosName(e, name); });
    file.outcome.removed.push_back(there ? NameOutcome::Removed : NameOutcome::NotRecorded);
  }
}

// Each name that the file, its removals made, does not hold byte for byte
// is to be recorded while there is room.
std::vector<NameOutcome> noteAdditions(PlannedFile& file, const std::vector<FileNameEntry>& names,
                                       std::vector<FileNameEntry>& kept, float maxRecords, int capacity) {
  std::vector<NameOutcome> outcomes;
  for (const FileNameEntry& name : names) {
    if (std::binary_search(kept.begin(), kept.end(), name) || file.recordedSet.contains(name)) {
      outcomes.push_back(NameOutcome::AlreadyRecorded);
    } else if (noRoomLeft(static_cast<int>(kept.size() + file.recorded.size()), maxRecords, capacity)) {
      outcomes.push_back(NameOutcome::NoRoom);
    } else {
      file.recorded.push_back(name);
      file.recordedSet.insert(name);
      outcomes.push_back(NameOutcome::Recorded);
    }
  }
  return outcomes;
}

// False when the names of the other file do not all find room.
bool plan(PlannedFile& file, const std::vector<FileNameEntry>* otherNames, float maxRecords, int capacity) {
  const std::vector<FileNameEntry>& held = file.outcome.before.names;
  noteRemovals(file);
  std::vector<FileNameEntry> kept = mergedNames(held, {}, file.change->remove, MergeOrder::Alphabetical);
  file.outcome.added = noteAdditions(file, file.change->add, kept, maxRecords, capacity);
  bool fits = true;
  if (otherNames) {
    const std::size_t before = file.recorded.size();
    for (const NameOutcome joined : noteAdditions(file, *otherNames, kept, maxRecords, capacity)) {
      fits = fits && joined != NameOutcome::NoRoom;
    }
    file.outcome.joined.assign(file.recorded.begin() + static_cast<std::ptrdiff_t>(before), file.recorded.end());
  }
  const std::vector<FileNameEntry> names = mergedNames(held, file.recorded, file.change->remove, file.order);
  const EntryStamp found = file.outcome.before.header.stamp;
  file.outcome.stamp = file.change->stampAtLeast ? laterStamp(found, *file.change->stampAtLeast) : found;
  file.bytes = dataFileBytes(file.outcome.stamp, names);
  // A file too large to keep is damaged: written again in any case.
  file.outcome.written = !file.outcome.before.bytes || file.bytes != *file.outcome.before.bytes;
  file.outcome.count = static_cast<int>(names.size());
  return fits;
}

// The bytes not kept are copied from the file on disk, which must be the
// one that was read: the lock keeps other runs out, not other programs.
std::unique_ptr<OutputFile> backUpOf(const PlannedFile& file) {
  const DataFileContent& before = file.outcome.before;
  // The file itself where it can be kept under the back-up's name; the copy otherwise.
  if (before.readAs) {
    if (auto kept = OutputFile::linkedBackUp(file.fileName, file.change->backUpName, *before.readAs)) return kept;
  }
  std::optional<InputFile> original;
  if (!before.bytes) {
    original.emplace(file.fileName);
    const std::optional<FileIdentity>& now = original->identityWhenOpened();
    // (A back-up's link, tried and given up, changed no more than the inode's time.)
    if (!before.readAs || !now || !sameFileAndContent(*now, *before.readAs)) {
      throw ProgramError(ErrorCode::PathFileAccessError,
                         std::string(file.fileName) + " was changed by another program while it was read");
    }
  }
  auto backUp = std::make_unique<OutputFile>(file.change->backUpName, OutputFile::Mode::Replace);
  if (original) {
    backUp->writeRestOf(*original);
  } else {
    backUp->write(*before.bytes);
  }
  if (before.readAs) {
    // The date and time of the file as it was read, as a back-up kept by its link has them.
    const std::int64_t modified = before.readAs->modified;
    backUp->keepTimes({0, UTIME_OMIT},
                      {static_cast<time_t>(modified / 1'000'000'000), static_cast<long>(modified % 1'000'000'000)});
  }
  return backUp;
}

std::unique_ptr<OutputFile> newFileOf(const PlannedFile& file) {
  auto written = std::make_unique<OutputFile>(file.fileName, OutputFile::Mode::Replace);
  written->write(file.bytes);
  return written;
}

}  // namespace

DataFilesOutcome changeDataFiles(const DirectoryLock& lock, const DataFilesChange& change) {
  lock.expectHeld();
  const int capacity = listCapacity(change.maxRecords);
  DataFilesOutcome outcome;
  std::vector<PlannedFile> files;
  files.push_back({alphaFileName, &change.alpha, MergeOrder::Alphabetical, {}, {}, {}, {}});
  if (change.exten) files.push_back({extenFileName, &*change.exten, MergeOrder::ByExtension, {}, {}, {}, {}});
  for (PlannedFile& file : files) {
    if (change.joinThePair && file.fileName == extenFileName && !fileExists(extenFileName)) {
      // Made from ALPHA.QBW: its names come as the other file's, its stamp is ALPHA.QBW's.
      file.outcome.made = true;
      file.outcome.before.header.stamp = files.front().outcome.before.header.stamp;
      continue;
    }
    file.outcome.before = readDataFileContent(file.fileName, change.maxRecords);
    if (file.outcome.before.problem != DataFileProblem::None) {
      outcome.problem = file.outcome.before.problem;
      outcome.problemFile = std::string(file.fileName);
      return outcome;
    }
  }
  for (std::size_t i = 0; i < files.size(); ++i) {
    const std::vector<FileNameEntry>* other =
        change.joinThePair && files.size() == 2 ? &files[1 - i].outcome.before.names : nullptr;
    if (!plan(files[i], other, change.maxRecords, capacity)) {
      outcome.problem = DataFileProblem::OverCapacity;
      outcome.problemFile = std::string(files[i].fileName);
      return outcome;
    }
  }

  std::vector<std::unique_ptr<OutputFile>> written;
  for (const PlannedFile& file : files) {
    if (file.outcome.written && !file.outcome.made && !file.change->backUpName.empty()) {
      written.push_back(backUpOf(file));
    }
  }
  for (const PlannedFile& file : files) {
    if (file.outcome.written) written.push_back(newFileOf(file));
  }
  std::vector<OutputFile*> together;
  for (const auto& file : written) together.push_back(file.get());
  commitTogether(together);

  outcome.alpha = std::move(files[0].outcome);
  if (change.exten) outcome.exten = std::move(files[1].outcome);
  return outcome;
}

// The result can go straight into FileChange::backUpName, where an empty string means no back-up.
std::string backUpNameWithoutQuestion(const Settings& settings, std::string_view dataFileName) {
  return settings.backUpsOn() ? defaultBackUpName(dataFileName) : std::string();
}

}  // namespace qnbw
