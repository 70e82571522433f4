#include "import/UsageLog.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "base/Names.h"
#include "console/Console.h"
#include "host/InputFile.h"
#include "import/NameCheck.h"
#include "passes/DownloadAlias.h"
#include "settings/Restrictions.h"
#include "store/FileList.h"
#include "text/TextOps.h"
#include "textfile/FieldReader.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

// The name of a "++ File" item without its DOS path, cut as the log reader
// always has: at each backslash from the end, but never at the last character.
std::string rawName(std::string_view fileItem) {
  // Date, time and their blanks take 20 characters and "++ File : " takes 10, so the name starts
  // at offset 30.
  std::string name = fileItem.size() > 30 ? upperCase(fileItem.substr(30)) : std::string();
  // This also keeps an empty name away from size() - 1 below, which would wrap around.
  if (name.find('\\') == std::string::npos) return name;
  for (std::size_t p = name.size() - 1; p >= 1; --p) {
    // In C:\DL\FOO.ZIP the cut comes at p = 6 and leaves FOO.ZIP. The name is then shorter than
    // before, so p must be checked against its new size.
    if (p <= name.size() && name[p - 1] == '\\') name = name.substr(p);
  }
  return name;
}

// The scan's steps turn the spinner; each completed download is counted
// against the capacity, checked, and kept or dropped.
class NameTaker {
 public:
  NameTaker(ProgramState& state, SpinnerPlace spinner, const std::function<void()>& redraw,
            DownloadAnswers* answers)
      : loadedCount(state.fileList().count()),
        state_(state),
        list_(state.fileList()),
        spinner_(spinner),
        redraw_(redraw),
        answers_(answers) {}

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
    std::string name = checkedName(fileItem);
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
  // The name to keep, renamed or removed by the user's answer: asked for
  // once in an update, at the first pass that meets the download. Only the
  // answers are kept; every other name comes out the same in each pass.
  std::string checkedName(std::string_view fileItem) {
    std::string name = rawName(fileItem);
    const auto ask = [&] { return checkedDownloadName(state_, name, redraw_); };
    if (!answers_ || !needsNewName(name)) return ask();
    return answers_->answerFor(fileItem, ask);
  }

  ProgramState& state_;
  FileList& list_;
  SpinnerPlace spinner_;
  const std::function<void()>& redraw_;
  DownloadAnswers* answers_;
};

// A log without a single line end holds no line of Telix's: it is said, on
// the screen's last row where the update goes on, or on standard error at
// the end of an unattended run.
void sayNoLineEnds(ProgramState& state, const std::string& logPath) {
  if (state.unattended()) {
    // Said once, though both passes find it.
    state.noteUnanswered("qnbw: " + logPath +
                         " holds no line end, so no download could be read from it; check that the settings "
                         "name Telix's usage log");
    return;
  }
  Console& console = state.console;
  const int row = console.cursorRow();
  const int column = console.cursorColumn();
  console.moveCursor(24, 1);
  console.write("The usage log holds no line end: check its name and path (menu choice 3).");
  console.moveCursor(row, column);
}

bool holdsBytes(const InputFile& log) {
  const std::optional<FileIdentity>& opened = log.identityWhenOpened();
  return opened && opened->size > 0;
}

}  // namespace

SpinnerPlace analyzingSpinnerPlace(std::string_view fileName, std::string_view logPath) {
  // The fixed text takes 19 characters, then come a blank and the spinner: 9 + 9 + 21 gives column
  // 39.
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
    // Five cells cover the three dots, the blank and the spinner: columns 35 to 39 for a spinner
    // in 39.
    console.moveCursor(3, place.column - 4);
    console.writeBlanks(5);
  } else {
    console.moveCursor(4, 1);
    console.writeBlanks(1);
  }
  console.lineEnd();
}

EntryStamp probeExtensionFile() {
  InputFile probe(extenFileName);
  // Its first lines only: not a buffer for the whole file.
  FieldReader reader(probe, FieldReader::LineEnds::CarriageReturn, 512);
  EntryStamp stamp;
  readHeaderOf(extenFileName, [&] {
    reader.readTextField();
    stamp.date = reader.readSingleField();
    stamp.time = reader.readSingleField();
  });
  return stamp;
}

ReadResult readDownloads(ProgramState& state, DataFileKind file, const EntryStamp& fileStamp,
                         UpdateReading* update) {
  Console& console = state.console;
  const std::string_view fileName = dataFileName(file);
  const std::string logPath = usageLogPathName(state.settings);
  const SpinnerPlace spinner = analyzingSpinnerPlace(fileName, logPath);
  const std::function<void()> drawScreen = [&] { drawAnalyzingScreen(console, fileName, logPath); };
  drawScreen();

  const bool firstOfTwo = update && file == DataFileKind::Alpha;
  if (firstOfTwo && state.settings.extensionListEnabled()) update->extenStamp = probeExtensionFile();

  InputFile log(logPath);
  state.counters.newNameCount = 0;
  DownloadAnswers* answers = update ? &update->answers : nullptr;
  if (answers) answers->startPass();
  NameTaker taker(state, spinner, drawScreen, answers);
  // Telix writes CR LF; a log whose line ends were converted to LF alone
  // reads the same.
  constexpr FieldReader::LineEnds logLineEnds = FieldReader::LineEnds::CarriageReturnOrLineFeed;
  bool withoutLineEnds = false;
  if (update && !firstOfTwo && update->recording.replays(log, fileStamp)) {
    // Same log, same stamp: the same records at the same steps.
    update->recording.replay(taker);
    withoutLineEnds = update->recording.withoutLineEnds;
  } else if (firstOfTwo) {
    LogRecorder<NameTaker> recorder(update->recording, log, fileStamp, taker);
    FieldReader reader(log, logLineEnds);
    scanUsageLog(reader, fileStamp, recorder);
    withoutLineEnds = update->recording.withoutLineEnds = !reader.lineEndSeen() && holdsBytes(log);
  } else {
    FieldReader reader(log, logLineEnds);
    scanUsageLog(reader, fileStamp, taker);
    withoutLineEnds = !reader.lineEndSeen() && holdsBytes(log);
  }

  if (taker.beyondCapacity > 0) {
    const int fit = state.fileList().count() - taker.loadedCount;
    capacityExceededAlert(state, fileName, fit + taker.beyondCapacity, fit);
  }
  wipeAnalyzingMarks(console, spinner);
  if (withoutLineEnds) sayNoLineEnds(state, logPath);
  return taker.result;
}

}  // namespace qnbw
