/*
 * Loads a data file into a name list while the console shows progress, and turns a file that
 * cannot be used into an alert. A data pass goes through loadDataFile and readIntoList down to
 * readDataFileInto, which alone opens the file. Control comes back up through two callbacks: one
 * starts the progress text once the header is accepted, the other turns the spinner as names
 * arrive. The spinner's counter lives in the program state, so it outlasts a single load.
 */
#include "passes/Loading.h"

#include <cstdint>
#include <functional>
#include <string>

#include "base/Names.h"
#include "console/Console.h"
#include "host/FileIdentity.h"
#include "host/InputFile.h"
#include "store/FileList.h"
#include "textfile/FieldReader.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

// Writes "Working ..." where the load shows it, unless a working screen has
// it on row 3 already; the row the spinner turns on.
int startWorkingText(Console& console, LoadProgress progress) {
  switch (progress) {
    case LoadProgress::FirstFile:
    case LoadProgress::Display:
      return 3;
    case LoadProgress::ManualSecondPass:
      console.lineEnd();
      break;
    case LoadProgress::UpdateSecondPass:
    case LoadProgress::Print:
      break;
  }
  console.write("Working ...");
  // Taken after the write, so that it is the row the text really stands on.
  return console.cursorRow();
}

}  // namespace

DataFileHeader readDataFileInto(ProgramState& state, std::string_view fileName, FileList& list, bool testHeader,
                                const std::function<void()>& started, const NameSteps& steps,
                                bool echoCapacityKey) {
  DataFileReading reading;
  {
    InputFile file(fileName);
    // Noted before the first byte is parsed, so the entry is there even when the load ends in an
    // alert.
    state.dataFileWork[std::string(fileName)].readAs = file.identityWhenOpened();
    FieldReader reader(file);
    reading = readDataFile(reader, fileName, testHeader, state.settings.maxRecords, list, started, steps);
  }
  // The file is closed before either alert.
  if (reading.problem == DataFileProblem::NotOurs) incompatibleFileAlert(state, fileName);
  if (reading.problem == DataFileProblem::OverCapacity) capacityAlert(state, fileName, echoCapacityKey);
  return reading.header;
}

DataFileHeader readIntoList(ProgramState& state, std::string_view fileName, LoadProgress progress) {
  Console& console = state.console;
  if (progress == LoadProgress::ManualSecondPass) {
    console.lineEnd();
    console.writeLine("Reading " + std::string(fileName));
  }
  const bool display = progress == LoadProgress::Display;
  // Shared by the two callbacks: the first sets the row, the second uses it. Both hold it by
  // reference, which is sound because they are called only while readDataFileInto runs.
  int spinnerRow = 0;
  return readDataFileInto(
      state, fileName, state.fileList(), !display,
      [&] {
        // The reset waits for the header to pass, so a file refused there leaves the counter
        // alone.
        if (!display) state.spinnerCounter = 0;
        spinnerRow = startWorkingText(console, progress);
      },
      [&](std::uint64_t count) { return console.spinnerSteps(state.spinnerCounter, spinnerRow, display, count); },
      progress == LoadProgress::Print);
}

DataFileHeader loadDataFile(ProgramState& state, std::string_view fileName, LoadProgress progress) {
  Console& console = state.console;
  const DataFileHeader header = readIntoList(state, fileName, progress);
  // The cursor is still on the spinner's row. "Working ... " with its trailing blank and one glyph
  // takes 13 columns, so 14 blanks from column 1 cover it; the line end then leaves the cursor on
  // the next row, 4 after a first-file load.
  console.moveCursor(console.cursorRow(), 1);
  console.writeBlanks(14);
  console.lineEnd();
  return header;
}

DataFileHeader loadingStage(ProgramState& state) {
  return loadDataFile(state, alphaFileName, LoadProgress::FirstFile);
}

}  // namespace qnbw
