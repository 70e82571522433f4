#include "import/UsageLog.h"

#include <functional>
#include <string>

#include "base/Names.h"
#include "console/Console.h"
#include "import/NameCheck.h"
#include "shell/Alerts.h"
#include "shell/ProgramState.h"
#include "store/FileList.h"
#include "text/FieldReader.h"
#include "text/HostFiles.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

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

// The scan's steps turn the spinner; each completed download is counted
// against the capacity, checked, and kept or dropped.
class NameTaker {
 public:
  NameTaker(ProgramState& state, SpinnerPlace spinner, const std::function<void()>& redraw)
      : state_(state), list_(state.fileList()), spinner_(spinner), redraw_(redraw) {}

  void scanSteps(std::uint64_t count) {
    logSpinnerSteps(state_.console, state_.spinnerCounter, spinner_.row, spinner_.column, count);
  }

  void completedDownload(std::string_view fileItem) {
    float& newNameCount = state_.counters.newNameCount;
    if (static_cast<float>(list_.count() + 1) > state_.settings.maxRecords || list_.count() >= list_.capacity())
      capacityExceededAlert(state_);
    newNameCount += 1;
    std::string name = validateDownloadName(state_.console, rawName(fileItem), redraw_);
    if (name.size() > 1 && name.back() == '.') name.pop_back();
    if (name.empty() || name == "." || isRestricted(name, state_.settings)) {
      newNameCount -= 1;
    } else {
      list_.append(FileNameEntry(name));
      result.lastEntryStamp = itemStamp(fileItem);
      result.stampSet = true;
    }
  }

  ReadResult result;

 private:
  ProgramState& state_;
  FileList& list_;
  SpinnerPlace spinner_;
  const std::function<void()>& redraw_;
};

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

SpinnerPlace analyzingSpinnerPlace(std::string_view fileName, std::string_view logPath) {
  const int column = static_cast<int>(fileName.size() + logPath.size()) + 21;
  if (column <= 80) return SpinnerPlace{3, column};
  return SpinnerPlace{4, 1};
}

void drawAnalyzingScreen(Console& console, std::string_view fileName, std::string_view logPath) {
  console.clearScreen();
  console.titleBar(3, 23, "Quennelbrightwhistler Data Update", 24, false);
  console.moveCursor(3, 1);
  console.writeLine("Analyzing " + std::string(fileName) + " and " + std::string(logPath) + " ...");
}

void wipeAnalyzingMarks(Console& console, SpinnerPlace place) {
  if (place.row == 3) {
    console.moveCursor(3, place.column - 4);
    console.writeBlanks(5);
  } else {
    console.moveCursor(4, 1);
    console.writeBlanks(1);
  }
  console.lineEnd();
}

void probeExtensionFile() {
  InputFile probe(extenFileName);
  FieldReader reader(probe);
  reader.readTextField();
  reader.readSingleField();
  reader.readSingleField();
}

ReadResult readDownloads(ProgramState& state, std::string_view fileName, const EntryStamp& fileStamp,
                         bool probeExtension, LogRecording* recording, const LogRecording* replaying) {
  Console& console = state.console;
  const std::string logPath = usageLogPathName(state.settings);
  const SpinnerPlace spinner = analyzingSpinnerPlace(fileName, logPath);
  const std::function<void()> drawScreen = [&] { drawAnalyzingScreen(console, fileName, logPath); };
  drawScreen();

  if (probeExtension) probeExtensionFile();

  InputFile log(logPath);
  state.counters.newNameCount = 0;
  NameTaker taker(state, spinner, drawScreen);
  if (replaying && replaying->replays(log, fileStamp)) {
    // Same log, same stamp: the same records at the same steps.
    replaying->replay(taker);
  } else if (recording) {
    LogRecorder<NameTaker> recorder(*recording, log, fileStamp, taker);
    FieldReader reader(log);
    scanUsageLog(reader, fileStamp, recorder);
  } else {
    FieldReader reader(log);
    scanUsageLog(reader, fileStamp, taker);
  }

  wipeAnalyzingMarks(console, spinner);
  return taker.result;
}

}  // namespace qnbw
