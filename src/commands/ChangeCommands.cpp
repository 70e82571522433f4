#include "commands/ChangeCommands.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>

#include "commands/ShellText.h"
#include "console/Cp437.h"
#include "host/DosNames.h"
#include "passes/DataFileChange.h"
#include "passes/TypedNames.h"
#include "settings/Settings.h"
#include "store/FileList.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// One name of the command line, with what became of it.
struct Given {
  std::string argument;  // as typed
  std::string name;      // as stored: the bytes of the typed name, tested
  std::string refusal;   // why it goes to no file; empty when it goes to the writer
  std::optional<std::size_t> sent;  // its place in the writer's lists
};

std::string refusedLine(const Given& given, std::string_view why) {
  return "qnbw: " + quotedArgument(given.argument) + ": " + std::string(why);
}

// Each name once: a name given again, as it would be stored, adds nothing.
bool givenBefore(const std::vector<Given>& given, const std::string& name) {
  const std::string key = upperCase(name);
  return std::any_of(given.begin(), given.end(), [&](const Given& g) { return g.sent && upperCase(g.name) == key; });
}

// The outcome of a name over the files it went to: the first of these
// that any file gives.
NameOutcome overall(const DataFilesOutcome& outcome, std::size_t at, bool adding,
                    std::initializer_list<NameOutcome> order) {
  std::vector<NameOutcome> each{adding ? outcome.alpha.added[at] : outcome.alpha.removed[at]};
  if (outcome.exten) each.push_back(adding ? outcome.exten->added[at] : outcome.exten->removed[at]);
  for (const NameOutcome wanted : order) {
    if (std::find(each.begin(), each.end(), wanted) != each.end()) return wanted;
  }
  return each.front();
}

}  // namespace

CommandResult addNames(const std::vector<std::string>& names, const LockLimit& lockLimit) {
  const Settings settings = commandSettings();
  std::vector<Given> given;
  std::vector<FileNameEntry> sent;
  for (const std::string& argument : names) {
    Given g{argument, {}, {}, {}};
    const std::optional<std::string> bytes = argumentBytes(argument);
    // A line the manual entry would take for a directory to list is no name either.
    const TypedName typed = bytes && !bytes->starts_with('/') ? checkTypedName(*bytes, settings) : TypedName{};
    switch (typed.verdict) {
      case NameVerdict::Illegal:
        g.refusal = "that filename is illegal";
        break;
      case NameVerdict::TooLong:
        g.refusal = "too many characters in filename";
        break;
      case NameVerdict::Restricted:
        g.refusal = "restricted from entry";
        break;
      case NameVerdict::Accepted:
        if (givenBefore(given, typed.name)) continue;
        g.name = typed.name;
        g.sent = sent.size();
        sent.emplace_back(typed.name);
        break;
    }
    given.push_back(std::move(g));
  }

  CommandResult result;
  std::optional<DataFilesOutcome> outcome;
  if (!sent.empty()) {
    outcome = changeUnderLock(pairChange(settings, sent, true), lockLimit, result);
    if (!outcome) return result;
  }
  for (const Given& g : given) {
    std::string refusal = g.refusal;
    if (g.sent) {
      switch (overall(*outcome, *g.sent, true, {NameOutcome::NoRoom, NameOutcome::Recorded})) {
        case NameOutcome::Recorded:
          addLine(result.out, shownName(g.name));
          continue;
        case NameOutcome::NoRoom:
          refusal = "no more room; the data file capacity is " + unsignedNumberText(settings.maxRecords) + " records";
          break;
        default:
          refusal = "already recorded";
          break;
      }
    }
    addLine(result.err, refusedLine(g, refusal));
    result.status = statusNoneOrRefused;
  }
  return result;
}

CommandResult removeNames(const std::vector<std::string>& names, const LockLimit& lockLimit) {
  const Settings settings = commandSettings();
  std::vector<Given> given;
  std::vector<FileNameEntry> sent;
  for (const std::string& argument : names) {
    Given g{argument, {}, {}, {}};
    std::optional<std::string> bytes = argumentBytes(argument);
    // Stored names have lost a final dot, as typed and as read from the log.
    if (bytes && bytes->size() > 1 && bytes->back() == '.') bytes->pop_back();
    if (!bytes || bytes->empty() || bytes->size() > entryWidth) {
      g.refusal = "not recorded";
    } else if (givenBefore(given, *bytes)) {
      continue;
    } else {
      g.name = upperCase(*bytes);
      g.sent = sent.size();
      sent.emplace_back(*bytes);
    }
    given.push_back(std::move(g));
  }

  CommandResult result;
  std::optional<DataFilesOutcome> outcome;
  if (!sent.empty()) {
    outcome = changeUnderLock(pairChange(settings, sent, false), lockLimit, result);
    if (!outcome) return result;
  }
  for (const Given& g : given) {
    if (g.sent && overall(*outcome, *g.sent, false, {NameOutcome::Removed}) == NameOutcome::Removed) {
      addLine(result.out, shownName(g.name));
      continue;
    }
    addLine(result.err, refusedLine(g, "not recorded"));
    result.status = statusNoneOrRefused;
  }
  return result;
}

}  // namespace qnbw
