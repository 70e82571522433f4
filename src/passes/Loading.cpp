#include "passes/Loading.h"

#include <optional>
#include <string>

#include "base/Names.h"
#include "console/Console.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"
#include "store/FileList.h"
#include "textfile/FieldReader.h"
#include "host/FileIdentity.h"
#include "host/InputFile.h"

namespace qnbw {

DataFileHeader readIntoList(ProgramState& state, std::string_view fileName, WorkingText working,
                            bool echoCapacityKey) {
  Console& console = state.console;
  std::optional<DataFileHeader> header;
  bool fits = true;
  {
    InputFile file(fileName);
    state.dataFileWork[std::string(fileName)].readAs = identityOfDescriptor(file.descriptor());
    FieldReader reader(file);
    header = readDataFileHeader(reader);
    if (header) {
      state.spinnerCounter = 0;
      int spinnerRow = 3;
      if (working != WorkingText::OnRow3) {
        if (working == WorkingText::NewRow) console.lineEnd();
        console.write("Working ...");
        spinnerRow = console.cursorRow();
      }
      fits = readDataFileNames(reader, state.fileList(), state.settings.maxRecords,
                               [&] { console.spinnerStep(state.spinnerCounter, spinnerRow, false); });
    }
  }
  // The file is closed before either alert.
  if (!header) incompatibleFileAlert(state);
  if (!fits) capacityAlert(state, fileName, echoCapacityKey);
  return *header;
}

DataFileHeader loadDataFile(ProgramState& state, std::string_view fileName, LoadProgress progress) {
  Console& console = state.console;
  if (progress == LoadProgress::ManualSecondPass) {
    console.lineEnd();
    console.writeLine("Reading " + std::string(fileName));
  }
  const WorkingText working = progress == LoadProgress::FirstFile          ? WorkingText::OnRow3
                              : progress == LoadProgress::UpdateSecondPass ? WorkingText::AtCursor
                                                                           : WorkingText::NewRow;
  const DataFileHeader header = readIntoList(state, fileName, working);
  console.moveCursor(console.cursorRow(), 1);
  console.writeBlanks(14);
  console.lineEnd();
  return header;
}

DataFileHeader loadingStage(ProgramState& state) {
  return loadDataFile(state, alphaFileName, LoadProgress::FirstFile);
}

}  // namespace qnbw
