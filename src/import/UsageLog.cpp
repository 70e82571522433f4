#include "import/UsageLog.h"

#include <functional>
#include <string>

#include "base/Names.h"
#include "console/Console.h"
#include "import/NameCheck.h"
#include "settings/Restrictions.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"
#include "store/FileList.h"
#include "textfile/FieldReader.h"
#include "host/InputFile.h"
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
      : loadedCount(state.fileList().count()),
        state_(state),
        list_(state.fileList()),
        spinner_(spinner),
        redraw_(redraw) {}

  void scanSteps(std::uint64_t count) {
    state_.console.spinnerSteps(state_.spinnerCounter, logSpinner, spinner_.row, spinner_.column, true, count);
  }

  void completedDownload(std::string_view fileItem) {
    float& newNameCount = state_.counters.newNameCount;
    // Past the capacity the rest are only counted, for the alert to say
    // once the log is read how many came.
    if (beyondCapacity > 0 || static_cast<float>(list_.count() + 1) > state_.settings.maxRecords ||
        list_.count() >= list_.capacity()) {
      ++beyondCapacity;
      return;
    }
    newNameCount += 1;
    std::string name = checkedDownloadName(state_, rawName(fileItem), redraw_);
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
  int beyondCapacity = 0;
  const int loadedCount;

 private:
  ProgramState& state_;
  FileList& list_;
  SpinnerPlace spinner_;
  const std::function<void()>& redraw_;
};

}  // namespace

SpinnerPlace analyzingSpinnerPlace(std::string_view fileName, std::string_view logPath) {
  const int column = static_cast<int>(fileName.size() + logPath.size()) + 21;
  if (column <= 80) return SpinnerPlace{3, column};
  return SpinnerPlace{4, 1};
}

void drawAnalyzingScreen(Console& console, std::string_view fileName, std::string_view logPath) {
  console.clearScreen();
  console.titleBar("Quennelbrightwhistler Data Update");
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

  if (taker.beyondCapacity > 0) {
    const int fit = state.fileList().count() - taker.loadedCount;
    capacityExceededAlert(state, fileName, fit + taker.beyondCapacity, fit);
  }
  wipeAnalyzingMarks(console, spinner);
  return taker.result;
}

}  // namespace qnbw
