/*
 * Compares the two name files and reports or mends what is wrong with them. The check reads each
 * file into a Checked record, collects problem lines from each on its own, then compares their
 * names in both directions if both could be used; two flags gathered on the way decide which
 * closing hint goes to standard error. The repair hands one combined change to changeUnderLock and
 * afterwards derives its report from the content each file had before. Both rely on faultsOf, so a
 * problem and its mending are told from the same facts.
 */
#include "commands/PairCommands.h"

#include <string>
#include <string_view>
#include <vector>

#include "base/Names.h"
#include "commands/ShellText.h"
#include "console/Cp437.h"
#include "host/DosNames.h"
#include "settings/Settings.h"
#include "store/DataFileCheck.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// The name without its trailing blanks, as the messages show it. A name of blanks alone gets words
// instead, since nothing would be visible in the line.
std::string shown(const FileNameEntry& entry) {
  const std::string name = trimTrailing(entry.text());
  return name.empty() ? "(a blank name)" : shownName(name);
}

std::string orderName(MergeOrder order) { return order == MergeOrder::Alphabetical ? "alphabetical" : "extension"; }

MergeOrder orderOf(std::string_view fileName) {
  return fileName == alphaFileName ? MergeOrder::Alphabetical : MergeOrder::ByExtension;
}

// One file of the pair as the check reads it: whole, whatever the capacity.
struct Checked {
  std::string_view fileName;
  bool missing = false;
  DataFileContent content;
  bool usable() const { return !missing && content.problem == DataFileProblem::None; }
};

// A missing file is recorded as such only where mayBeMissing allows it; otherwise the read goes
// ahead and meets the absence itself.
Checked readForCheck(std::string_view fileName, bool mayBeMissing) {
  Checked file{fileName, false, {}};
  if (mayBeMissing && !fileExists(fileName)) {
    file.missing = true;
    return file;
  }
  // The limit here is maxListCapacity, not the maximum in the settings, so that a file over the
  // latter is still read and its names can be counted and checked.
  file.content = readDataFileContent(fileName, static_cast<float>(maxListCapacity));
  return file;
}

// What mendable and refused say: a problem that the repair mends was
// found; one that makes it leave both files as they are.
void checkFile(const Checked& file, float maxRecords, std::vector<std::string>& problems, bool& mendable,
               bool& refused) {
  const std::string name(file.fileName);
  if (file.missing) {
    problems.push_back(name + " is missing, and the extension list is on");
    mendable = true;
    return;
  }
  if (file.content.problem == DataFileProblem::NotOurs) {
    problems.push_back(name + ": not a data file of this program (its first line does not begin with " +
                       std::string(productTag) + ")");
    refused = true;
    return;
  }
  const std::size_t held = file.content.names.size();
  // Two limits meet here. With a maximum of 700 and 800 names in the file, the read reports no
  // problem but the comparison does, and the line gives 800; beyond maxListCapacity the line gives
  // no exact count, hence "more than".
  if (file.content.problem == DataFileProblem::OverCapacity || static_cast<float>(held) > maxRecords) {
    const std::string names = file.content.problem == DataFileProblem::OverCapacity
                                  ? "more than " + std::to_string(maxListCapacity)
                                  : unsignedNumberText(static_cast<float>(held));
    problems.push_back(name + ": " + names + " names, more than the capacity of " + unsignedNumberText(maxRecords) +
                       " records; raise it in Configuration Setup");
    refused = true;
    // A file over just the maximum in the settings goes on to the checks below, so its other
    // faults are listed in the same run.
    if (file.content.problem != DataFileProblem::None) return;
  }
  const DataFileFaults faults = faultsOf(file.content, orderOf(file.fileName));
  mendable = mendable || faults.any();
  if (faults.countLine) {
    problems.push_back(name + ": the count line says " + unsignedNumberText(*faults.countLine) +
                       ", but the file holds " + unsignedNumberText(static_cast<float>(held)) + " names");
  }
  if (faults.outOfOrder) {
    problems.push_back(name + ": names out of " + orderName(orderOf(file.fileName)) + " order: " +
                       shown(faults.outOfOrder->second) + " before " + shown(faults.outOfOrder->first));
  }
  for (const auto& [entry, times] : faults.duplicates) {
    problems.push_back(name + ": " + shown(entry) + " is there " + std::to_string(times) + " times");
  }
  for (const NameLineFault& line : faults.lines) {
    problems.push_back(name + " line " + std::to_string(line.line) + " " + line.reason +
                       (line.shown ? ": \"" + shownName(line.text) + "\"" : std::string()));
  }
}

void checkLacking(const Checked& lacks, const Checked& holds, std::vector<std::string>& problems) {
  for (const FileNameEntry& entry : namesLacking(lacks.content.names, holds.content.names)) {
    problems.push_back(std::string(lacks.fileName) + " lacks " + shown(entry) + ", which " +
                       std::string(holds.fileName) + " holds");
  }
}

// The changes the repair made to one file, a line each.
void reportRepair(std::string_view fileName, const FileOutcome& file, std::vector<std::string>& lines) {
  if (!file.written) return;
  const std::string name(fileName);
  if (file.made) {
    lines.push_back(name + ": made from " + std::string(alphaFileName) + ", with its " +
                    unsignedNumberText(static_cast<float>(file.count)) + " names");
    return;
  }
  const std::size_t before = lines.size();
  for (const FileNameEntry& entry : file.joined) lines.push_back(name + ": added " + shown(entry));
  // The faults are those of the content before the change, so they name what the rewriting
  // removed.
  const DataFileFaults faults = faultsOf(file.before, orderOf(fileName));
  for (const auto& [entry, times] : faults.duplicates) {
    // One copy stays: a name found 3 times gives "removed 2 copies", one found twice "removed 1
    // copy".
    lines.push_back(name + ": removed " + std::to_string(times - 1) + (times == 2 ? " copy" : " copies") + " of " +
                    shown(entry));
  }
  if (faults.outOfOrder) lines.push_back(name + ": put in " + orderName(orderOf(fileName)) + " order");
  for (const NameLineFault& line : faults.lines) {
    lines.push_back(name + ": line " + std::to_string(line.line) + " written as it is read (it " + line.reason + ")");
  }
  if (faults.countLine)
    lines.push_back(name + ": count line set to " + unsignedNumberText(static_cast<float>(file.count)));
  // Written, yet none of the cases above added a line: the file still gets one, so no rewriting
  // goes untold.
  if (lines.size() == before) lines.push_back(name + ": written again in this program's form");
}

}  // namespace

CommandResult checkPair() {
  const Settings settings = commandSettings();
  listCapacity(settings.maxRecords);  // a maximum no list can have is an error, as for every command
  std::vector<Checked> files{readForCheck(alphaFileName, false)};
  if (settings.extensionListEnabled()) files.push_back(readForCheck(extenFileName, true));
  std::vector<std::string> problems;
  bool mendable = false, refused = false;
  for (const Checked& file : files) checkFile(file, settings.maxRecords, problems, mendable, refused);
  // Both contents must be there to compare; a missing EXTEN.QBW, for one, would otherwise seem to
  // lack every name ALPHA.QBW holds.
  if (files.size() == 2 && files[0].usable() && files[1].usable()) {
    const std::size_t before = problems.size();
    checkLacking(files[1], files[0], problems);
    checkLacking(files[0], files[1], problems);
    // checkLacking raises no flag itself, so the growth of the list tells whether it found
    // anything; a lacking name is something the repair mends.
    mendable = mendable || problems.size() > before;
  }
  CommandResult result;
  for (const std::string& line : problems) addLine(result.out, line);
  if (problems.empty()) return result;
  result.status = statusNoneOrRefused;
  // Refusal outweighs mendable faults, because the repair leaves both files alone when either is
  // refused.
  if (refused) {
    addLine(result.err, "qnbw: --repair mends no pair with a file over the capacity or not of this program");
  } else if (mendable) {
    addLine(result.err, "qnbw: qnbw --repair mends these");
  }
  return result;
}

CommandResult repairPair(const LockLimit& lockLimit) {
  const Settings settings = commandSettings();
  DataFilesChange change = pairChange(settings, {}, true);
  change.joinThePair = true;
  CommandResult result;
  // Anything but NotOurs is told as a lack of capacity, so a new kind of DataFileProblem would
  // need a line of its own here.
  const auto refusal = [&](const DataFilesOutcome& outcome) {
    const std::string file = "qnbw: " + outcome.problemFile;
    if (outcome.problem == DataFileProblem::NotOurs) {
      return file + " is not a data file of this program; both files are left as they are";
    }
    return file + ": the names of the pair do not fit in the capacity of " + unsignedNumberText(settings.maxRecords) +
           " records; both files are left as they are: raise it in Configuration Setup";
  };
  const std::optional<DataFilesOutcome> outcome = changeUnderLock(change, lockLimit, result, refusal);
  if (!outcome) return result;
  std::vector<std::string> lines;
  reportRepair(alphaFileName, outcome->alpha, lines);
  if (outcome->exten) reportRepair(extenFileName, *outcome->exten, lines);
  for (const std::string& line : lines) addLine(result.out, line);
  return result;
}

}  // namespace qnbw
