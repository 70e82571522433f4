#include "passes/CurrentFiles.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Names.h"
#include "host/FileIdentity.h"
#include "passes/DataFileChange.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"

namespace qnbw {

bool dataFilesReplacedSinceRead(const ProgramState& state) {
  for (const auto& [name, work] : state.dataFileWork) {
    if (!work.newNames.empty() && work.readAs && identityOf(name) != work.readAs) return true;
  }
  return false;
}

namespace {

std::vector<FileNameEntry> sortedOnce(std::vector<FileNameEntry> names) {
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

const DataFileWork* workOf(const ProgramState& state, std::string_view fileName) {
  const auto work = state.dataFileWork.find(fileName);
  return work == state.dataFileWork.end() ? nullptr : &work->second;
}

// The names of both passes, each once, in the order the passes took them.
std::vector<FileNameEntry> namesOfBothPasses(const ProgramState& state) {
  std::vector<FileNameEntry> names;
  std::set<FileNameEntry> seen;
  for (std::string_view fileName : {alphaFileName, extenFileName}) {
    const DataFileWork* work = workOf(state, fileName);
    if (!work) continue;
    for (const FileNameEntry& name : work->newNames) {
      if (seen.insert(name).second) names.push_back(name);
    }
  }
  return names;
}

}  // namespace

void noteWhatTheFileHolds(ProgramState& state, std::string_view fileName) {
  state.dataFileWork[std::string(fileName)].holds = state.fileList().entries();
}

bool aFileLacksTheOtherPassesNames(const ProgramState& state) {
  if (state.dataFileWork.empty()) return false;
  // The usual case, costing no sort: every pass took the same names in the same order.
  const DataFileWork& first = state.dataFileWork.begin()->second;
  const bool alike = std::all_of(state.dataFileWork.begin(), state.dataFileWork.end(),
                                 [&](const auto& file) { return file.second.newNames == first.newNames; });
  if (alike) return false;
  const std::vector<FileNameEntry> names = namesOfBothPasses(state);
  for (const auto& [fileName, work] : state.dataFileWork) {
    const std::vector<FileNameEntry> own = sortedOnce(work.newNames);
    std::optional<std::vector<FileNameEntry>> holds;
    for (const FileNameEntry& name : names) {
      if (std::binary_search(own.begin(), own.end(), name)) continue;
      if (!work.holds) return true;
      if (!holds) holds = sortedOnce(*work.holds);
      if (!std::binary_search(holds->begin(), holds->end(), name)) return true;
    }
  }
  return false;
}

void writeIntoCurrentFiles(ProgramState& state) {
  state.pendingDataFiles.clear();
  // Copies, now, of the files as they were at the back-ups' questions: the
  // files written below need not be those the back-ups were linked to.
  for (const auto& backUp : state.pendingBackUps) backUp->putInPlaceAsCopy();
  state.pendingBackUps.clear();
  const std::vector<FileNameEntry> names = namesOfBothPasses(state);
  const auto changeOf = [&](const DataFileWork& work) {
    FileChange change;
    change.add = names;
    if (!work.newNames.empty()) change.stampAtLeast = work.stamp;
    return change;
  };
  DataFilesChange change;
  change.maxRecords = state.settings.maxRecords;
  if (const DataFileWork* alpha = workOf(state, alphaFileName)) change.alpha = changeOf(*alpha);
  if (const DataFileWork* exten = workOf(state, extenFileName)) change.exten = changeOf(*exten);
  // The back-ups were made at their questions, of the files as they were then.
  const DataFilesOutcome outcome = changeDataFiles(state.heldLock(), change);
  switch (outcome.problem) {
    case DataFileProblem::None:
      break;
    case DataFileProblem::NotOurs:
      incompatibleFileAlert(state, outcome.problemFile);
    case DataFileProblem::OverCapacity:
      capacityAlert(state, outcome.problemFile);
  }
  const auto noteRecorded = [&](const FileOutcome& file) {
    for (std::size_t i = 0; i < file.added.size(); ++i) {
      if (file.added[i] == NameOutcome::Recorded) state.recordedNames.push_back(names[i]);
    }
  };
  noteRecorded(outcome.alpha);
  if (outcome.exten) noteRecorded(*outcome.exten);
  const auto filledUp = [](const FileOutcome& file) {
    return std::find(file.added.begin(), file.added.end(), NameOutcome::NoRoom) != file.added.end();
  };
  // What found room is in place, in both files alike; the rest is told as
  // a list that is full.
  if (filledUp(outcome.alpha)) capacityAlert(state, alphaFileName);
  if (outcome.exten && filledUp(*outcome.exten)) capacityAlert(state, extenFileName);
}

}  // namespace qnbw
