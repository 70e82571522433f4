/*
 * Answers the two commands that print recorded names. Both read the settings first, then a data
 * file through namesOf, which either hands over the names or fills the result with the refusal,
 * and both print through printNames. Neither takes the lock or writes a file.
 */
#include "commands/ListCommands.h"

#include <algorithm>
#include <optional>

#include "base/Names.h"
#include "commands/NamePattern.h"
#include "commands/ShellText.h"
#include "console/Cp437.h"
#include "passes/DownloadAlias.h"
#include "settings/Settings.h"
#include "store/MergeOrder.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// Stored names may end in blanks, which would spoil both matching and printing. The view belongs
// to the entry and must not outlive it.
std::string_view bareName(const FileNameEntry& entry) {
  std::string_view name = entry.text();
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return name;
}

// The names of the file, or the line that refuses it.
std::optional<std::vector<FileNameEntry>> namesOf(std::string_view fileName, const Settings& settings,
                                                  CommandResult& result) {
  DataFileContent content = readDataFileContent(fileName, settings.maxRecords);
  if (content.problem == DataFileProblem::None) return std::move(content.names);
  result = failedWith(refusalLine(fileName, content.problem, settings.maxRecords));
  return std::nullopt;
}

void printNames(CommandResult& result, const std::vector<FileNameEntry>& names) {
  // Room for a full-width name and its newline each; the string still grows if a shown name needs
  // more.
  result.out.reserve(names.size() * (entryWidth + 1));
  for (const FileNameEntry& entry : names) {
    addShownName(result.out, bareName(entry));
    result.out += '\n';
  }
}

}  // namespace

CommandResult findNames(const std::vector<std::string>& patterns) {
  const Settings settings = commandSettings();
  CommandResult result;
  std::optional<std::vector<FileNameEntry>> names = namesOf(alphaFileName, settings, result);
  if (!names) return result;
  // A pattern the PC cannot type matches no name it keeps.
  std::vector<std::string> wanted;
  for (const std::string& pattern : patterns) {
    std::optional<std::string> bytes = argumentBytes(pattern);
    if (!bytes) continue;
    // A name too long to be stored was recorded under its alias.
    if (bytes->find_first_of("*?") == std::string::npos) {
      // The alias is added beside the typed name, not in its place. A pattern with * or ? gets
      // none, since it stands for no single name. By the help's example, A-VERY-LONG-NAME.ZIP also
      // looks for A-V~1L5E.ZIP.
      const std::string upper = upperCase(*bytes);
      if (needsNewName(upper)) wanted.push_back(downloadAlias(upper));
    }
    wanted.push_back(std::move(*bytes));
  }
  std::vector<FileNameEntry> found;
  for (const FileNameEntry& entry : *names) {
    const std::string_view name = bareName(entry);
    // One match is enough, so a name that fits several patterns is added once. With no usable
    // pattern left, nothing matches and the status tells it.
    if (std::any_of(wanted.begin(), wanted.end(), [&](const std::string& p) { return matchesNamePattern(name, p); })) {
      found.push_back(entry);
    }
  }
  // ALPHA.QBW is in that order already, unless a hand has been at it.
  std::stable_sort(found.begin(), found.end());
  // unique drops only neighbours that are equal, so it depends on the sort just before it.
  found.erase(std::unique(found.begin(), found.end()), found.end());
  printNames(result, found);
  if (found.empty()) result.status = statusNoneOrRefused;
  return result;
}

CommandResult listNames(bool byExtension) {
  const Settings settings = commandSettings();
  // With the extension list off, EXTEN.QBW is not read: the names come from ALPHA.QBW and are
  // sorted into extension order in memory. Otherwise the chosen file's own order is printed,
  // repeats included.
  const bool extensionFile = byExtension && settings.extensionListEnabled();
  CommandResult result;
  std::optional<std::vector<FileNameEntry>> names =
      namesOf(extensionFile ? extenFileName : alphaFileName, settings, result);
  if (!names) return result;
  if (byExtension && !extensionFile) std::stable_sort(names->begin(), names->end(), extensionOrderLess);
  printNames(result, *names);
  return result;
}

}  // namespace qnbw
