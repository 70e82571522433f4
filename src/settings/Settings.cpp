#include "settings/Settings.h"

#include "textfile/FieldReader.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "text/TextOps.h"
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
  do {
    if (!reader.atEnd()) {
      ++count;
      s.restrictions[count - 1] = reader.readTextField();
    }
    if (count > 0 && leftPart(s.restrictions[count - 1], 1) != leftPart(s.restrictions[0], 1)) count = 11;
  } while (count < maxRestrictions && !reader.atEnd());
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

}  // namespace qnbw
