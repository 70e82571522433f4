// The settings record and its file SETUP.QBW.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace qnbw {

class DirectoryLock;
class OutputFile;

inline constexpr int maxRestrictions = 10;

struct Settings {
  std::string usageLogName;
  std::string usageLogPath;
  float maxRecords = 0;
  std::int16_t displayFormat = 0;   // 1: "12-Column Format", else "Standard"
  std::string sortByExtension;      // "ENABLED" or "DISABLED", compared exactly
  std::string backUpOldData;        // "YES" or "NO"
  std::string backUpNaming;         // "no" (the fixed name) or "yes" (asked for)
  float searchMatchLength = 0;
  std::array<std::string, maxRestrictions> restrictions{};
  std::int16_t restrictionCount = 0;

  // Two tests, which part only for a text that is neither: what needs the
  // extension list kept asks for "ENABLED", what needs it dropped for
  // "DISABLED".
  bool extensionListEnabled() const { return sortByExtension == "ENABLED"; }
  bool extensionListDisabled() const { return sortByExtension == "DISABLED"; }
  // Only 1 shows names in the "12-Column Format"; every other value is "Standard".
  bool twelveColumnFormat() const { return displayFormat == 1; }
  // Only "YES" turns the back-up on.
  bool backUpsOn() const { return backUpOldData == "YES"; }
  // Every text but "no" asks for the back-up's name at each update.
  bool asksBackUpName() const { return backUpNaming != "no"; }
};

// The log's full name, as it is opened and as every screen shows it: the
// name alone without a path; a host path (one that begins with "/") and "/"
// (none when it already ends in one), then the name; any other path (a DOS
// path) and "\", then the name.
std::string usageLogPathName(const Settings& settings);

// Reads setup.qbw from the current directory. FileNotFound when it is
// missing, InputPastEndOfFile when it ends before its eighth field.
Settings loadSettings();
// Reads only the first two fields of setup.qbw, the usage log's name and
// path as saved, into the record. FileNotFound when the file is missing.
void reloadUsageLog(Settings& settings);
// Replaces setup.qbw whole with the record.
void saveSettings(const Settings& settings);
// The same content, written but not yet put in the old file's place: that
// happens at commit(), and not at all if the file is dropped first.
std::unique_ptr<OutputFile> prepareSettingsFile(const Settings& settings);

// What a session saves that loaded `loaded` and changed it to `edited`
// while the file now holds `current`: its own changes on top of the file,
// field by field, so that two sessions' saves both stay. The usage log's
// name and path, the back-up with its naming, and the restriction list
// each change as one.
Settings mergedSettings(const Settings& loaded, const Settings& edited, const Settings& current);

// Saves a session's changes under the directory's lock that its caller
// holds and passes (std::logic_error when it is not held), merged into
// setup.qbw as it is then (a missing or unreadable file takes the record
// whole), and returns the record saved: the session's new `loaded`.
Settings saveSettingsChanges(const DirectoryLock& lock, const Settings& loaded, const Settings& edited);

// What a new user is told on standard error when the current directory has
// no settings file: where it was looked for and what makes one.
std::string missingSettingsText();

}  // namespace qnbw
