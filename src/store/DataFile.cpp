#include "store/DataFile.h"

#include <string>

#include "console/Console.h"
#include "shell/Errors.h"
#include "shell/Names.h"
#include "shell/Program.h"
#include "shell/ProgramState.h"
#include "store/FileList.h"
#include "text/FieldReader.h"
#include "text/HostFiles.h"
#include "text/TextOps.h"
#include "text/TextWriter.h"

namespace qnbw {

namespace {

std::string productHeaderText() { return std::string(productTag) + " v" + std::string(versionText); }

[[noreturn]] void incompatibleFile(ProgramState& state) {
  Console& console = state.console;
  console.clearScreen();
  console.writeLine("The current data file is not compatible with version " + std::string(versionText) + ".");
  console.writeLine("Select Configuration Setup from the main menu to");
  console.writeLine("configure the data file.");
  console.writeLine();
  if (state.unattended()) {
    console.writeLine();
    throw EndProgram{1, "qnbw: the data file is not compatible"};
  }
  console.inputText("Hit <Enter> ");
  restart();
}

}  // namespace

DataFileHeader loadDataFile(ProgramState& state, std::string_view fileName, LoadProgress progress) {
  Console& console = state.console;
  if (progress == LoadProgress::ManualSecondPass) {
    console.lineEnd();
    console.writeLine("Reading " + std::string(fileName));
  }
  DataFileHeader header;
  {
    InputFile file(fileName);
    FieldReader reader(file);
    std::string firstLine = reader.readTextField();
    if (leftPart(firstLine, 21) != productTag) incompatibleFile(state);
    header.headerText = productHeaderText();
    header.stamp.date = reader.readSingleField();
    header.stamp.time = reader.readSingleField();
    header.storedCount = reader.readSingleField();
    state.spinnerCounter = 0;

    int spinnerRow = 3;
    if (progress == LoadProgress::UpdateSecondPass) {
      console.write("Working ...");
      spinnerRow = console.cursorRow();
    } else if (progress == LoadProgress::ManualSecondPass) {
      console.lineEnd();
      console.write("Working ...");
      spinnerRow = console.cursorRow();
    }

    FileList& list = state.fileList();
    list.truncate(0);
    int count = 0;
    while (!reader.atEnd()) {
      console.spinnerStep(state.spinnerCounter, spinnerRow, false);
      ++count;
      if (count > state.settings.maxRecords) capacityAlert(state, fileName);
      list.append(FileNameEntry(reader.readTextFieldView()));
    }
  }
  console.moveCursor(console.cursorRow(), 1);
  console.writeBlanks(14);
  console.lineEnd();
  return header;
}

std::unique_ptr<OutputFile> prepareDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                                            const std::function<void()>& afterCount) {
  auto file = std::make_unique<OutputFile>(fileName, OutputFile::Mode::Replace);
  TextWriter writer(*file);
  writer.writeText(productHeaderText());
  writer.endLine();
  writer.writeNumber(stamp.date);
  writer.endLine();
  writer.writeNumber(stamp.time);
  writer.endLine();
  writer.writeNumber(static_cast<float>(list.count()));
  writer.endLine();
  if (afterCount) afterCount();
  for (const FileNameEntry& entry : list.entries()) {
    writer.writeLine(entry.text());
  }
  writer.flush();
  return file;
}

void writeDataFile(std::string_view fileName, const EntryStamp& stamp, const FileList& list,
                   const std::function<void()>& afterCount) {
  prepareDataFile(fileName, stamp, list, afterCount)->commit();
}

void capacityAlert(ProgramState& state, std::string_view fileName) {
  Console& console = state.console;
  console.clearScreen();
  console.beep();
  console.titleBar(3, 26, "Quennelbrightwhistler Alert", 27, false);
  console.moveCursor(6, 1);
  console.write("Your current data file capacity is");
  console.writeNumber(state.settings.maxRecords);
  console.writeLine("records.");
  console.writeLine(std::string(fileName) + " contains more than that maximum.");
  console.writeLine();
  console.writeLine("Choose Configuration Setup from the Main Menu to increase the capacity.");
  console.writeLine();
  if (state.unattended()) {
    console.writeLine();
    throw EndProgram{1, "qnbw: " + std::string(fileName) + " holds more names than the capacity"};
  }
  console.keyPause("Hit any key to continue: ", false);
  restart();
}

}  // namespace qnbw
