/*
 * Prints and changes the settings through one table, in which each row ties a setting's name to a
 * function that shows its value and one that takes a new one. A set command first turns all its
 * words into assignments, so a badly made word ends it before the settings are loaded; then it
 * tries each value on a copy and keeps the copy only if the shown value differs. A refused value
 * gets its line on standard error while the rest go on. The file is written once at the end, under
 * the lock, and only if something changed.
 */
#include "commands/SettingsCommands.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "base/Errors.h"
#include "commands/ShellText.h"
#include "console/Cp437.h"
#include "settings/RestrictionRules.h"
#include "settings/SettingRules.h"
#include "settings/Settings.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// What became of one value: refused (why), or taken, perhaps with a line
// that says how (a capacity clamped, a directory not found).
struct Taken {
  // Empty when the value was taken; setSettings tests this and nothing else to tell a refusal.
  std::string refusal;
  std::string note;
};

Taken refused(std::string why) { return {std::move(why), {}}; }

// A whole number or fraction, nothing else on the line; none otherwise.
std::optional<double> numberValue(std::string_view value) {
  if (value.empty()) return std::nullopt;
  try {
    std::size_t consumed = 0;
    const double number = textToNumber(value, &consumed);
    // The whole text must have been read: of "12x" only 2 of the 3 characters are, so it is no
    // number.
    if (consumed != value.size()) return std::nullopt;
    return number;
  } catch (const ProgramError&) {
    return std::nullopt;  // beyond any number
  }
}

// One of two words, in any case; none for anything else.
std::optional<bool> eitherWord(std::string_view value, std::string_view yes, std::string_view no) {
  const std::string word = upperCase(value);
  if (word == upperCase(yes)) return true;
  if (word == upperCase(no)) return false;
  return std::nullopt;
}

// --- the settings, one by one ---

std::string shownLogName(const Settings& s) { return shownName(s.usageLogName); }
Taken takeLogName(Settings& s, std::string_view value) {
  const std::optional<std::string> bytes = argumentBytes(value);
  if (!bytes) return refused("a file name holds no such character");
  const std::optional<std::string> name = usageLogNameAnswer(*bytes);
  if (!name) return refused("not a valid filename: at most 12 characters");
  s.usageLogName = *name;
  return {};
}

std::string shownLogPath(const Settings& s) { return shownName(s.usageLogPath); }
Taken takeLogPath(Settings& s, std::string_view value) {
  const std::optional<std::string> bytes = argumentBytes(value);
  if (!bytes) return refused("a path holds no such character");
  // Empty stays empty: the log in whatever directory the program runs in.
  s.usageLogPath = usageLogPathAnswer(*bytes, "", homeDirectory());
  if (usageLogDirectoryFound(s.usageLogPath)) return {};
  return {{}, "qnbw: the directory " + shownName(s.usageLogPath) +
                  " cannot be found; log-path is set to it all the same"};
}

std::string shownCapacity(const Settings& s) { return unsignedNumberText(s.maxRecords); }
Taken takeCapacity(Settings& s, std::string_view value) {
  const std::optional<double> number = numberValue(value);
  if (!number) return refused("not a number; the capacity is 100 to 5461 names");
  // Clamped before it is narrowed: 1e300 lies outside the range of float, where the conversion is
  // undefined. At 1e9 it is still far too high and ends at 5461.
  const CapacityAnswer answer = clampedCapacity(static_cast<float>(std::clamp(*number, -1e9, 1e9)));
  s.maxRecords = answer.maxRecords;
  const std::string given = "qnbw: " + quotedArgument("capacity=" + std::string(value));
  if (answer.tooLow) return {{}, given + " is too low; the capacity is set at 700"};
  if (answer.tooHigh) return {{}, given + " is too high; the capacity is set at 5461, the most a data file holds"};
  return {};
}

std::string shownSortByExtension(const Settings& s) {
  if (s.extensionListEnabled()) return "enabled";
  if (s.extensionListDisabled()) return "disabled";
  return shownName(s.sortByExtension);  // neither, as a hand left it
}
Taken takeSortByExtension(Settings& s, std::string_view value) {
  const std::optional<bool> enabled = eitherWord(value, "enabled", "disabled");
  if (!enabled) return refused("takes enabled or disabled");
  s.sortByExtension = *enabled ? "ENABLED" : "DISABLED";
  return {};
}

std::string shownBackUp(const Settings& s) { return s.backUpsOn() ? "yes" : "no"; }
Taken takeBackUp(Settings& s, std::string_view value) {
  const std::optional<bool> on = eitherWord(value, "yes", "no");
  if (!on) return refused("takes yes or no");
  s.backUpOldData = *on ? "YES" : "NO";
  return {};
}

std::string shownBackUpName(const Settings& s) { return s.asksBackUpName() ? "ask" : "fixed"; }
Taken takeBackUpName(Settings& s, std::string_view value) {
  const std::optional<bool> asks = eitherWord(value, "ask", "fixed");
  if (!asks) return refused("takes fixed (ALPHA.BAK and EXTEN.BAK) or ask (at each update)");
  // The stored text answers another question than the command's word does: ask is kept as yes,
  // fixed as no.
  s.backUpNaming = *asks ? "yes" : "no";
  return {};
}

std::string shownFormat(const Settings& s) { return s.twelveColumnFormat() ? "12-column" : "standard"; }
Taken takeFormat(Settings& s, std::string_view value) {
  const std::optional<bool> twelve = eitherWord(value, "12-column", "standard");
  if (!twelve) return refused("takes standard or 12-column");
  s.displayFormat = *twelve ? 1 : 0;
  return {};
}

std::string shownMatchLength(const Settings& s) { return unsignedNumberText(s.searchMatchLength); }
Taken takeMatchLength(Settings& s, std::string_view value) {
  const std::optional<double> number = numberValue(value);
  // No number and a number out of range both end as none, and so share one refusal.
  const std::optional<float> length = number ? matchLengthAnswer(*number) : std::nullopt;
  if (!length) return refused("the maximum is 12 and the minimum is 1");
  s.searchMatchLength = *length;
  return {};
}

std::string shownRestrictions(const Settings& s) {
  std::string list;
  // The second bound keeps the index inside the array whatever count the settings carry.
  for (int i = 0; i < s.restrictionCount && i < maxRestrictions; ++i) {
    if (i > 0) list += ',';
    list += shownName(s.restrictions[static_cast<std::size_t>(i)]);
  }
  return list;
}
// Builds the new list apart and copies it over at the end, so a refusal at any item leaves the
// restrictions untouched.
Taken takeRestrictions(Settings& s, std::string_view value) {
  std::vector<std::string> list;
  // Empty: no restrictions. Blanks around the commas are the shell's, not
  // the list's: a restriction holds none.
  while (!value.empty()) {
    // Each turn takes the text up to the next comma: "-A,-B" gives "-A", then "-B", after which no
    // comma is left and the loop ends.
    const std::size_t comma = value.find(',');
    std::string_view item = value.substr(0, comma);
    while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
    while (!item.empty() && item.back() == ' ') item.remove_suffix(1);
    const std::optional<std::string> bytes = argumentBytes(item);
    const std::string shown = item.empty() ? std::string("an empty one") : quotedArgument(item);
    // An item that could not be turned into bytes counts as illegal; hence past the switch bytes
    // holds a value.
    switch (bytes ? checkRestriction(*bytes) : RestrictionCheck::Illegal) {
      case RestrictionCheck::NoSign:
        return refused(shown + " must begin with either a plus sign or a minus sign");
      case RestrictionCheck::Illegal:
        return refused(shown + " is illegal: a sign and 1 to 3 characters, none of them . \\ * or a blank");
      case RestrictionCheck::Valid:
        break;
    }
    if (!list.empty() && list.front()[0] != (*bytes)[0]) {
      return refused("all of one sign: + records only the extensions listed, - never records them");
    }
    if (list.size() == maxRestrictions) return refused("at most 10 restrictions");
    list.push_back(upperCase(*bytes));
    if (comma == std::string_view::npos) break;
    value.remove_prefix(comma + 1);
    // After "-A," nothing is left, and the loop would end as if the comma were not there; this
    // makes it a refusal.
    if (value.empty()) return refused("an empty one after the last comma");
  }
  std::copy(list.begin(), list.end(), s.restrictions.begin());
  // The count marks where the list ends: slots past it keep their former text.
  s.restrictionCount = static_cast<std::int16_t>(list.size());
  return {};
}

struct SettingRule {
  std::string_view name;
  std::string_view example;  // a value, for --help
  std::string_view meaning;  // for --help; "\n" begins a line of its own
  // Its text also decides equality: setSettings calls a setting changed when this text changes.
  std::string (*shown)(const Settings&);
  // May alter the settings it is given, so setSettings passes a trial copy.
  Taken (*take)(Settings&, std::string_view value);
};

// The order of the rows is the order in which --settings and --help list them.
constexpr SettingRule settingRules[] = {
    {"log-name", "TELIX.USE", "the usage log's name, at most 12 characters", shownLogName, takeLogName},
    {"log-path", "~/telix", "the directory that holds it; ~ is HOME, and empty\nthe directory qnbw runs in",
     shownLogPath, takeLogPath},
    {"capacity", "700", "the names a data file holds, 100 to 5461", shownCapacity, takeCapacity},
    {"sort-by-extension", "enabled", "keep EXTEN.QBW too: enabled or disabled", shownSortByExtension,
     takeSortByExtension},
    {"back-up", "yes", "copy the data files before an update: yes or no", shownBackUp, takeBackUp},
    {"back-up-name", "fixed", "fixed: ALPHA.BAK, EXTEN.BAK; ask: at each update", shownBackUpName,
     takeBackUpName},
    {"format", "standard", "how the lists show names: standard or 12-column", shownFormat, takeFormat},
    {"match-length", "3", "leading characters a search must match, 1 to 12", shownMatchLength, takeMatchLength},
    {"restrictions", "-QWK,-GIF", "extensions never recorded (-), or the only ones\n(+): up to 10, all of one sign; empty: none",
     shownRestrictions, takeRestrictions},
};

// Exact, case included: "Capacity" finds nothing. The pointer goes into the constant table, so it
// stays valid and two of them can be compared to tell a setting given twice.
const SettingRule* ruleNamed(std::string_view name) {
  for (const SettingRule& rule : settingRules) {
    if (rule.name == name) return &rule;
  }
  return nullptr;
}

struct Assignment {
  const SettingRule* rule;
  std::string_view value;
  std::string_view given;  // the whole word, for the lines about it
};

CommandResult wronglyMade(std::string_view line) {
  return failedWith("qnbw: " + std::string(line) + "; qnbw --help lists the settings");
}

}  // namespace

CommandResult printSettings() {
  const Settings settings = commandSettings();
  CommandResult result;
  for (const SettingRule& rule : settingRules) {
    addLine(result.out, std::string(rule.name) + "=" + rule.shown(settings));
  }
  return result;
}

CommandResult setSettings(const std::vector<std::string>& words, const LockLimit& lockLimit) {
  std::vector<Assignment> assignments;
  // By reference, since the assignments hold views into these strings and are read after this
  // loop; a copy made for each turn would leave them dangling.
  for (const std::string& word : words) {
    // The first sign divides the word, so a value may hold more of them: log-name=A=B has the
    // value A=B.
    const std::size_t equals = word.find('=');
    if (equals == std::string::npos) {
      return wronglyMade("--set takes NAME=VALUE, as in qnbw --set capacity=1000, not " + quotedArgument(word));
    }
    const std::string_view name = std::string_view(word).substr(0, equals);
    const SettingRule* rule = ruleNamed(name);
    if (rule == nullptr) return wronglyMade("no setting is called " + quotedArgument(name));
    if (std::any_of(assignments.begin(), assignments.end(), [&](const Assignment& a) { return a.rule == rule; })) {
      return wronglyMade(std::string(name) + " is given twice");
    }
    assignments.push_back({rule, std::string_view(word).substr(equals + 1), word});
  }

  // Kept unedited beside the copy: the save gets both, and their difference is what was changed.
  const Settings loaded = commandSettings();
  Settings edited = loaded;
  bool changed = false;
  CommandResult result;
  for (const Assignment& a : assignments) {
    const std::string before = a.rule->shown(edited);
    // As --settings printed it: the setting stays, whatever a hand or DOS
    // put there, so that what was printed always goes back as it was.
    if (a.value != before) {
      // A separate copy, so that a refused value leaves no trace in edited.
      Settings trial = edited;
      const Taken taken = a.rule->take(trial, a.value);
      if (!taken.refusal.empty()) {
        addLine(result.err, "qnbw: " + quotedArgument(a.given) + ": " + taken.refusal);
        result.status = statusNoneOrRefused;
        continue;
      }
      // A value of the same meaning keeps the field's own text or number.
      if (a.rule->shown(trial) != before) {
        // back-up=Yes, where yes was shown, does not get here: take stores YES, which is shown as
        // yes again.
        edited = trial;
        changed = true;
      }
      // Outside the test above: capacity=99 on a setting of 700 changes nothing, yet the user is
      // told it was too low.
      if (!taken.note.empty()) addLine(result.err, taken.note);
    }
    addLine(result.out, std::string(a.rule->name) + "=" + a.rule->shown(edited));
  }
  // Without a change neither the lock is taken nor the file written.
  if (changed) {
    CommandResult gaveUp;
    // When underLock gives up, gaveUp replaces result, so no line claims that a setting was set.
    if (!underLock(lockLimit, [&](const DirectoryLock& lock) { saveSettingsChanges(lock, loaded, edited); }, gaveUp)) return gaveUp;
  }
  return result;
}

std::string settingsHelp() {
  // Wide enough for the longest item, sort-by-extension=enabled with its 25 characters; a longer
  // name or example may need more.
  constexpr std::size_t column = 29;
  std::string text;
  for (const SettingRule& rule : settingRules) {
    addHelpItem(text, std::string(rule.name) + "=" + std::string(rule.example), rule.meaning, column);
  }
  return text;
}

}  // namespace qnbw
