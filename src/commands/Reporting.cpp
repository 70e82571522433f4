/*
 * Forms the texts and results that the commands share. Lines are gathered in strings for the
 * caller to print, and the settings are loaded in one place so that a missing file is told alike
 * by each command that asks here.
 */
#include "commands/Reporting.h"

#include "base/Errors.h"
#include "base/Names.h"
#include "settings/Settings.h"
#include "text/NumberText.h"

namespace qnbw {

void addLine(std::string& lines, std::string_view line) {
  lines += line;
  lines += '\n';
}

CommandResult failedWith(std::string_view line) {
  CommandResult result;
  result.status = statusFailed;
  addLine(result.err, line);
  return result;
}

Settings commandSettings() {
  try {
    return loadSettings();
  } catch (const ProgramError& error) {
    // Any other error passes on unchanged; for a missing file alone the text is replaced, under
    // the same code.
    if (error.code != ErrorCode::FileNotFound) throw;
    throw ProgramError(ErrorCode::FileNotFound, missingSettingsText());
  }
}

std::string refusalLine(std::string_view fileName, DataFileProblem problem, float maxRecords) {
  const std::string file = "qnbw: " + std::string(fileName);
  switch (problem) {
    case DataFileProblem::NotOurs:
      return file + " is not compatible with version " + std::string(versionText) +
             ": it is not a data file of this program";
    case DataFileProblem::OverCapacity:
      return file + " contains more than the data file capacity of " + unsignedNumberText(maxRecords) +
             " records; choose Configuration Setup to increase it";
    case DataFileProblem::None:
      break;
  }
  return {};
}

}  // namespace qnbw
