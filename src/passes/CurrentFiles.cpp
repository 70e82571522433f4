#include "passes/CurrentFiles.h"

#include <algorithm>
#include <string>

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

void writeIntoCurrentFiles(ProgramState& state) {
  state.pendingDataFiles.clear();
  const auto changeOf = [&](std::string_view fileName) {
    FileChange change;
    const auto work = state.dataFileWork.find(fileName);
    if (work == state.dataFileWork.end()) return change;
    change.add = work->second.newNames;
    change.stampAtLeast = work->second.stamp;
    return change;
  };
  DataFilesChange change;
  change.maxRecords = state.settings.maxRecords;
  change.alpha = changeOf(alphaFileName);
  if (state.dataFileWork.contains(extenFileName)) change.exten = changeOf(extenFileName);
  // The back-ups were made at their questions, of the files as they were then.
  const DataFilesOutcome outcome = changeDataFiles(change);
  switch (outcome.problem) {
    case DataFileProblem::None:
      break;
    case DataFileProblem::NotOurs:
      incompatibleFileAlert(state, outcome.problemFile);
    case DataFileProblem::OverCapacity:
      capacityAlert(state, outcome.problemFile);
  }
  const auto filledUp = [](const FileOutcome& file) {
    return std::find(file.added.begin(), file.added.end(), NameOutcome::NoRoom) != file.added.end();
  };
  // What found room is in place, in both files alike; the rest is told as
  // a list that is full.
  if (filledUp(outcome.alpha)) capacityAlert(state, alphaFileName);
  if (outcome.exten && filledUp(*outcome.exten)) capacityAlert(state, extenFileName);
}

}  // namespace qnbw
