#include "import/UsageLog.h"

#include <sys/stat.h>

#include <string>

#include "console/Console.h"
#include "import/NameCheck.h"
#include "shell/Errors.h"
#include "shell/Names.h"
#include "shell/Program.h"
#include "shell/ProgramState.h"
#include "store/FileList.h"
#include "text/FieldReader.h"
#include "text/HostFiles.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Six characters at three positions joined, as a number. Most log items
// hold plain digits there; anything else takes the general rule.
float joinedNumber(std::string_view item, std::size_t first) {
  const char text[6] = {item[first],     item[first + 1], item[first + 3],
                        item[first + 4], item[first + 6], item[first + 7]};
  bool digits = true;
  int value = 0;
  for (char c : text) {
    digits = digits && isDigit(c);
    value = value * 10 + (c - '0');
  }
  if (digits) return static_cast<float>(value);
  return static_cast<float>(textToNumber(std::string_view(text, 6)));
}

bool hasAt(std::string_view item, std::size_t position, std::string_view word) {
  return item.size() >= position - 1 + word.size() && item.substr(position - 1, word.size()) == word;
}

double windowed(float date) {
  return date > 0 && date < 800000 ? static_cast<double>(date) + 1000000.0 : static_cast<double>(date);
}

[[noreturn]] void capacityExceeded(ProgramState& state) {
  Console& console = state.console;
  console.beep();
  console.clearScreen();
  console.titleBar(3, 26, "Quennelbrightwhistler Alert", 27, false);
  console.moveCursor(6, 1);
  console.writeLine("The maximum data file capacity has been exceeded.");
  console.writeLine();
  console.writeLine("Choose Configuration Setup from the Main Menu to allow for more records.");
  if (state.unattended()) {
    console.writeLine();
    console.writeLine();
    throw EndProgram{1, "qnbw: the new names do not fit the data file capacity"};
  }
  console.writeLine();
  console.keyPause("Hit any key to continue: ", false);
  restart();
}

// The name of a "++ File" item without its DOS path, cut as the log reader
// always has: at each backslash from the end, but never at the last character.
std::string rawName(std::string_view fileItem) {
  std::string name = fileItem.size() > 30 ? upperCase(fileItem.substr(30)) : std::string();
  if (name.find('\\') == std::string::npos) return name;
  for (std::size_t p = name.size() - 1; p >= 1; --p) {
    if (p <= name.size() && name[p - 1] == '\\') name = name.substr(p);
  }
  return name;
}

}  // namespace

void logSpinnerStep(Console& console, std::int16_t& counter, int row, int column) {
  ++counter;
  if (counter >= 101) counter = 1;
  // Every step moves the cursor, so a question asked next starts from there.
  console.moveCursor(row, column);
  const unsigned char glyph =
      counter == 1 ? '|' : counter == 26 ? '/' : counter == 51 ? '-' : counter == 76 ? '\\' : 0;
  if (glyph != 0) {
    console.write(std::string_view(reinterpret_cast<const char*>(&glyph), 1));
    console.lineEnd();
    console.progress();
  }
}

void logSpinnerSteps(Console& console, std::int16_t& counter, int row, int column, std::uint64_t count) {
  if (count == 0) return;
  // The first step brings a count left by the loader's longer cycle into 1 to 100.
  logSpinnerStep(console, counter, row, column);
  if (--count == 0) return;
  // Only the last glyph of the steps shows, and where the last step leaves
  // the cursor: the glyphs come at counts 1, 26, 51 and 76, every 25 steps.
  const auto countAfter = [&](std::uint64_t steps) {
    return static_cast<std::int16_t>((static_cast<std::uint64_t>(counter) - 1 + steps) % 100 + 1);
  };
  const std::uint64_t firstGlyph = (125 - static_cast<std::uint64_t>(counter)) % 25 + 1;  // steps to the next one
  std::uint64_t rest = count;
  if (firstGlyph <= count) {
    const std::uint64_t lastGlyph = firstGlyph + (count - firstGlyph) / 25 * 25;
    counter = static_cast<std::int16_t>(countAfter(lastGlyph) - 1);
    logSpinnerStep(console, counter, row, column);
    rest = count - lastGlyph;
  }
  if (rest > 0) {
    counter = countAfter(rest);
    console.moveCursor(row, column);
  }
}

EntryStamp itemStamp(std::string_view item) {
  return EntryStamp{joinedNumber(item, 0), joinedNumber(item, 10)};
}

bool isNewerThan(const EntryStamp& item, const EntryStamp& file) {
  const double itemDate = windowed(item.date);
  const double fileDate = windowed(file.date);
  if (itemDate != fileDate) return itemDate > fileDate;
  return item.time > file.time;
}

bool LogRecording::sameLog(const InputFile& log) const {
  struct stat now {};
  if (fstat(log.descriptor(), &now) != 0) return false;
  return now.st_dev == device && now.st_ino == inode && now.st_size == size &&
         now.st_mtim.tv_sec == modifiedSeconds && now.st_mtim.tv_nsec == modifiedNanoseconds;
}

ReadResult readDownloads(ProgramState& state, std::string_view fileName, const EntryStamp& fileStamp,
                         bool probeExtensionFile, LogRecording* recording, const LogRecording* replaying) {
  Console& console = state.console;
  const std::string logPath = usageLogPathName(state.settings);
  const int spinnerColumn = static_cast<int>(fileName.size() + logPath.size()) + 21;
  const bool spinnerOnRow3 = spinnerColumn <= 80;
  const int spinnerRow = spinnerOnRow3 ? 3 : 4;
  auto drawScreen = [&] {
    console.clearScreen();
    console.titleBar(3, 23, "Quennelbrightwhistler Data Update", 24, false);
    console.moveCursor(3, 1);
    console.writeLine("Analyzing " + std::string(fileName) + " and " + logPath + " ...");
  };
  drawScreen();

  if (probeExtensionFile) {
    InputFile probe(extenFileName);
    FieldReader reader(probe);
    reader.readTextField();
    reader.readSingleField();
    reader.readSingleField();
  }

  ReadResult result;
  InputFile log(logPath);
  FileList& list = state.fileList();
  float& newNameCount = state.counters.newNameCount;
  newNameCount = 0;
  std::int16_t& spinner = state.spinnerCounter;

  const int spinnerAt = spinnerOnRow3 ? spinnerColumn : 1;
  auto scanSteps = [&](std::uint64_t count) { logSpinnerSteps(console, spinner, spinnerRow, spinnerAt, count); };
  // A completed download: its name checked, then kept or dropped.
  auto takeRecord = [&](std::string_view fileItem) {
    if (static_cast<float>(list.count() + 1) > state.settings.maxRecords || list.count() >= list.capacity())
      capacityExceeded(state);
    newNameCount += 1;
    std::string name = validateDownloadName(console, rawName(fileItem), drawScreen);
    if (name.size() > 1 && name.back() == '.') name.pop_back();
    if (name.empty() || name == "." || isRestricted(name, state.settings)) {
      newNameCount -= 1;
    } else {
      list.append(FileNameEntry(name));
      result.lastEntryStamp = itemStamp(fileItem);
      result.stampSet = true;
    }
  };

  const bool replay =
      replaying && replaying->usable && replaying->stamp == fileStamp && replaying->sameLog(log);
  if (replay) {
    // Same log, same stamp: the same records at the same steps.
    for (const LogRecording::Record& record : replaying->records) {
      scanSteps(record.stepsBefore);
      takeRecord(record.fileItem);
    }
    scanSteps(replaying->stepsAfter);
  } else {
    if (recording) {
      struct stat identity {};
      *recording = LogRecording{};
      recording->stamp = fileStamp;
      recording->usable = fstat(log.descriptor(), &identity) == 0;
      recording->device = identity.st_dev;
      recording->inode = identity.st_ino;
      recording->size = identity.st_size;
      recording->modifiedSeconds = identity.st_mtim.tv_sec;
      recording->modifiedNanoseconds = identity.st_mtim.tv_nsec;
    }
    std::uint64_t steps = 0;
    FieldReader reader(log);
    // A download opened before the file's stamp is passed over like any other item.
    const auto openedBefore = [&](std::string_view item) { return !isNewerThan(itemStamp(item), fileStamp); };
    std::string fileItem;
    enum class Step { Scan, ExpectFile, ExpectClose };
    Step step = Step::Scan;
    while (!reader.atEnd()) {
      if (step == Step::Scan) {
        // Items that cannot open a download are passed over in bulk, each
        // still a step of the spinner.
        if (const std::size_t passed = reader.skipFieldsWithout("Download", 21, openedBefore)) {
          scanSteps(passed);
          steps += passed;
          continue;
        }
        scanSteps(1);
        ++steps;
        std::string_view item = reader.readTextFieldView();
        // The event word is looked at before the stamp: both must hold, and
        // it is the cheaper test.
        if (item.size() < 21 || !hasAt(item, 21, "Download")) continue;
        if (isNewerThan(itemStamp(item), fileStamp)) step = Step::ExpectFile;
        continue;
      }

      std::string_view item = reader.readTextFieldView();
      if (hasAt(item, 21, "Download")) {
        step = Step::ExpectFile;  // a further download was opened; its stamp is not compared
        continue;
      }
      if (step == Step::ExpectFile) {
        if (hasAt(item, 21, "++ File")) {
          fileItem.assign(item);
          step = Step::ExpectClose;
        } else {
          step = Step::Scan;
        }
        continue;
      }
      if (!hasAt(item, 21, "++ Chars per second")) {
        step = Step::Scan;  // the transfer did not complete
        continue;
      }
      if (recording && recording->usable) {
        if (recording->records.size() < LogRecording::maxRecords) {
          recording->records.push_back({steps, fileItem});
        } else {
          recording->usable = false;
          recording->records = {};
        }
      }
      steps = 0;
      takeRecord(fileItem);
      step = Step::ExpectFile;
    }
    if (recording) recording->stepsAfter = steps;
  }

  if (spinnerOnRow3) {
    console.moveCursor(3, spinnerColumn - 4);
    console.writeBlanks(5);
  } else {
    console.moveCursor(4, 1);
    console.writeBlanks(1);
  }
  console.lineEnd();
  return result;
}

}  // namespace qnbw
