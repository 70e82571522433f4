/*
 * Loads the settings record from setup.qbw, saves it whole, and merges one session's edits into
 * what the file holds by then. The file names no fields: eight stand in a fixed order, then up to
 * ten restrictions, so loading, reloading the usage log and writing must all keep to the same
 * order. A save under the directory lock reads the file again, merges, replaces it, and returns
 * the result as the caller's next baseline.
 */
#include "settings/Settings.h"

#include "base/Errors.h"
#include "host/DirectoryLock.h"
#include "host/DosNames.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "text/TextOps.h"
#include "textfile/FieldReader.h"
#include "textfile/TextWriter.h"

namespace qnbw {

std::string usageLogPathName(const Settings& settings) {
  const std::string& path = settings.usageLogPath;
  if (path.empty()) return settings.usageLogName;
  // A host directory (as qnbw-init writes it) reads best with its own
  // separator; the file opened is the same, both separate directories.
  if (path.front() == '/') return (path.back() == '/' ? path : path + "/") + settings.usageLogName;
  return path + "\\" + settings.usageLogName;
}

Settings loadSettings() {
  InputFile file("setup.qbw");
  FieldReader reader(file);
  Settings s;
  s.usageLogName = reader.readTextField();
  s.usageLogPath = reader.readTextField();
  s.maxRecords = reader.readSingleField();
  s.displayFormat = reader.readIntegerField();
  s.sortByExtension = reader.readTextField();
  s.backUpOldData = reader.readTextField();
  s.backUpNaming = reader.readTextField();
  s.searchMatchLength = reader.readSingleField();

  // Rules of mixed signs are discarded as a whole: the count is pushed past
  // 10, which ends the loop and is then read as none.
  int count = 0;
  // The body runs once even when the file ends after its eighth field; count then stays 0, and the
  // test for count > 0 keeps the index from becoming -1.
  do {
    if (!reader.atEnd()) {
      ++count;
      s.restrictions[count - 1] = reader.readTextField();
    }
    // The sign is the first character, and an empty line has none: after "-QWK" and "-GIF" it
    // differs from "-", so it discards the list as well.
    if (count > 0 && leftPart(s.restrictions[count - 1], 1) != leftPart(s.restrictions[0], 1)) count = 11;
  } while (count < maxRestrictions && !reader.atEnd());
  // Ten rules stay ten; only 11 becomes 0. The texts already read remain in the array, so the
  // count alone tells which entries are valid.
  s.restrictionCount = static_cast<std::int16_t>(count > maxRestrictions ? 0 : count);
  return s;
}

void reloadUsageLog(Settings& settings) {
  InputFile file("setup.qbw");
  FieldReader reader(file);
  settings.usageLogName = reader.readTextField();
  settings.usageLogPath = reader.readTextField();
}

std::unique_ptr<OutputFile> prepareSettingsFile(const Settings& s) {
  auto file = std::make_unique<OutputFile>("setup.qbw", OutputFile::Mode::Replace);
  {
    // The writer works on *file, so it is flushed and gone before the caller gets the file and may
    // commit it.
    TextWriter writer(*file);
    auto line = [&](const std::string& text) {
      writer.writeTextField(text);
      writer.endLine();
    };
    line(s.usageLogName);
    line(s.usageLogPath);
    writer.writeNumber(s.maxRecords);
    writer.endLine();
    writer.writeNumber(s.displayFormat);
    writer.endLine();
    line(s.sortByExtension);
    line(s.backUpOldData);
    line(s.backUpNaming);
    writer.writeNumber(s.searchMatchLength);
    writer.endLine();
    for (int i = 0; i < s.restrictionCount && i < maxRestrictions; ++i) line(s.restrictions[i]);
    writer.flush();
  }
  return file;
}

void saveSettings(const Settings& settings) { prepareSettingsFile(settings)->commit(); }

namespace {

// Entries at or past the count are not compared, since a discarded list leaves its texts there.
bool sameRestrictions(const Settings& a, const Settings& b) {
  if (a.restrictionCount != b.restrictionCount) return false;
  for (int i = 0; i < a.restrictionCount && i < maxRestrictions; ++i) {
    if (a.restrictions[i] != b.restrictions[i]) return false;
  }
  return true;
}

}  // namespace

// With maxRecords loaded as 700, left at 700 and now 750 in the file, 750 stays; edited to 800,
// 800 wins.
Settings mergedSettings(const Settings& loaded, const Settings& edited, const Settings& current) {
  Settings merged = current;
  if (edited.usageLogName != loaded.usageLogName || edited.usageLogPath != loaded.usageLogPath) {
    merged.usageLogName = edited.usageLogName;
    merged.usageLogPath = edited.usageLogPath;
  }
  if (edited.maxRecords != loaded.maxRecords) merged.maxRecords = edited.maxRecords;
  if (edited.displayFormat != loaded.displayFormat) merged.displayFormat = edited.displayFormat;
  if (edited.sortByExtension != loaded.sortByExtension) merged.sortByExtension = edited.sortByExtension;
  if (edited.backUpOldData != loaded.backUpOldData || edited.backUpNaming != loaded.backUpNaming) {
    merged.backUpOldData = edited.backUpOldData;
    merged.backUpNaming = edited.backUpNaming;
  }
  if (edited.searchMatchLength != loaded.searchMatchLength) merged.searchMatchLength = edited.searchMatchLength;
  if (!sameRestrictions(edited, loaded)) {
    merged.restrictions = edited.restrictions;
    merged.restrictionCount = edited.restrictionCount;
  }
  return merged;
}

Settings saveSettingsChanges(const DirectoryLock& lock, const Settings& loaded, const Settings& edited) {
  lock.expectHeld();
  // Stands in when the file cannot be loaded: edits merged onto the very record they started from
  // give the edited record.
  Settings current = loaded;
  try {
    current = loadSettings();
  } catch (const ProgramError&) {
    // Gone or cut short meanwhile: nothing of it to keep.
  }
  const Settings merged = mergedSettings(loaded, edited, current);
  saveSettings(merged);
  return merged;
}

std::string missingSettingsText() {
  return "no SETUP.QBW in " + currentDirectoryText() + "; qnbw-init creates a new set of files";
}

}  // namespace qnbw
