/*
 * Gives the writing commands their common course: pairChange builds the change from the settings,
 * and changeUnderLock runs it through underLock and turns a refusal into a result. The result
 * passed in is written only on failure, so callers fill it themselves after a success.
 */
#include "commands/CommandLock.h"

#include "base/Names.h"
#include "host/DirectoryLock.h"
#include "settings/Settings.h"
#include "turn/LockWaiting.h"

namespace qnbw {

bool underLock(const LockLimit& lockLimit, const std::function<void(const DirectoryLock&)>& work,
               CommandResult& result) {
  try {
    // The limit is asked for here, just before the wait. The lock is a named local so that it
    // lives until the work has returned; errors other than the time-out pass on to the caller.
    const DirectoryLock lock = DirectoryLock::take({lockLimit(), {}, {}});
    work(lock);
    return true;
  } catch (const LockTimedOut& out) {
    result = failedWith(lockGivenUpMessage(out.waited));
  }
  return false;
}

DataFilesChange pairChange(const Settings& settings, const std::vector<FileNameEntry>& names, bool adding) {
  DataFilesChange change;
  change.maxRecords = settings.maxRecords;
  change.alpha.backUpName = backUpNameWithoutQuestion(settings, alphaFileName);
  (adding ? change.alpha.add : change.alpha.remove) = names;
  if (settings.extensionListEnabled()) {
    // Copied only after the names are set, so that both files get the same ones; the back-up name
    // alone then differs.
    change.exten = change.alpha;
    change.exten->backUpName = backUpNameWithoutQuestion(settings, extenFileName);
  }
  return change;
}

std::optional<DataFilesOutcome> changeUnderLock(const DataFilesChange& wanted, const LockLimit& lockLimit,
                                                CommandResult& result,
                                                const std::function<std::string(const DataFilesOutcome&)>& refusal) {
  std::optional<DataFilesOutcome> outcome;
  const auto change = [&](const DirectoryLock& lock) { outcome = changeDataFiles(lock, wanted); };
  // The outcome is filled inside the work, so it may be read only when underLock returned true.
  if (!underLock(lockLimit, change, result)) return std::nullopt;
  if (outcome->problem == DataFileProblem::None) return outcome;
  result =
      failedWith(refusal ? refusal(*outcome) : refusalLine(outcome->problemFile, outcome->problem, wanted.maxRecords));
  return std::nullopt;
}

}  // namespace qnbw
