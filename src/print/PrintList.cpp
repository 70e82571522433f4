#include "print/PrintList.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "dos/CommandInterpreter.h"
#include "host/Clock.h"
#include "host/OutputFile.h"
#include "passes/Loading.h"
#include "print/PageLayout.h"
#include "store/DataFile.h"
#include "store/EntryForms.h"
#include "store/FileList.h"
#include "text/NumberText.h"
#include "text/TextOps.h"
#include "textfile/TextWriter.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

// The files and command lines of one list.
struct PrintFiles {
  std::string_view dataFile;
  std::string_view printFile;
  std::string_view shownName;
  std::string_view backUpCommand;
  std::string_view printerCommand;
};

constexpr PrintFiles alphabeticalFiles{alphaFileName, "alphaprn.qbw", "ALPHAPRN.QBW",
                                       "copy alphaprn.qbw alphaprn.bak", "copy alphaprn.qbw lpt1"};
constexpr PrintFiles extensionFiles{extenFileName, "extenprn.qbw", "EXTENPRN.QBW",
                                    "copy extenprn.qbw extenprn.bak", "copy extenprn.qbw lpt1"};

// A single-key choice with Default = 1: every key that is not a digit, and
// "0", give 1.
float defaultedChoice(Console& console) {
  const int choice = console.menuChoice();
  return static_cast<float>(choice == 0 ? 1 : choice);
}

// A wrong answer draws the whole screen again.
float listQuestion(Console& console) {
  for (;;) {
    console.clearScreen();
    console.titleBar(" Quennelbrightwhistler Data Printer ");
    // The bar fills row 1, so the first line end only leaves it.
    console.lineEnd();
    console.lineEnd();
    console.lineEnd();
    console.writeLine("Print which list?");
    console.writeLine("1. Alphabetical List");
    console.writeLine("2. Extension List");
    console.write("Enter choice (Default = 1)");
    const float choice = defaultedChoice(console);
    console.writeNumber(choice);
    if (choice >= 1 && choice <= 2) return choice;
    console.beep();
  }
}

// A wrong answer asks again below it.
float destinationQuestion(Console& console) {
  console.lineEnd();
  console.lineEnd();
  for (;;) {
    console.writeLine("Send output where?");
    console.writeLine("1. Printer (LPT1) and Disk");
    console.writeLine("2. Disk Only");
    console.write("Enter choice (Default = 1)");
    const float choice = defaultedChoice(console);
    console.writeNumber(choice);
    if (choice >= 1 && choice <= 2) return choice;
    console.beep();
    console.lineEnd();
    console.lineEnd();
    console.lineEnd();
  }
}

// Any key that is not a digit gives 0; "A" abandons the run once the
// margin is on the screen.
float marginQuestion(Console& console) {
  console.lineEnd();
  console.write("Enter top margin (0-9 lines) or (A)bort:");
  const std::string key = console.readKey();
  const auto margin = static_cast<float>(textToNumber(key));
  console.writeNumber(margin);
  console.lineEnd();
  if (upperCase(key) == "A") restart();
  return margin;
}

// The print run's loader: the shared reading, and the names put in their
// printed form. The progress text is wiped without a line end, so the next
// question stands on its row.
DataFileHeader loadList(ProgramState& state, std::string_view fileName) {
  Console& console = state.console;
  console.lineEnd();
  const DataFileHeader header = readIntoList(state, fileName, LoadProgress::Print);
  // Only the list in memory takes the 12-column form; the file stays as it is.
  if (state.settings.twelveColumnFormat()) {
    for (FileNameEntry& entry : state.fileList().entries()) entry = FileNameEntry(twelveColumnLayout(entry));
  }
  const int row = console.cursorRow();
  console.moveCursor(row, 1);
  console.writeBlanks(14);
  console.moveCursor(row, 1);
  return header;
}

// An empty answer gives 11; a number beyond any range is out of range like
// -1 or 31, asked again rather than ending the program.
float blankLinesQuestion(Console& console) {
  for (;;) {
    const std::string typed = console.inputText("How many blank lines between each page? (Default = 11) ");
    std::optional<double> value;
    try {
      value = textToNumber(typed);
    } catch (const ProgramError&) {
    }
    if (value && *value >= 0 && *value <= 30) return typed.empty() ? 11.0f : static_cast<float>(wholePart(*value));
    console.beep();
    console.lineEnd();
  }
}

}  // namespace

void printList(ProgramState& state) {
  Console& console = state.console;
  PrintJob job;
  job.listChoice = listQuestion(console);
  const PrintFiles& files = job.listChoice == 2 ? extensionFiles : alphabeticalFiles;
  job.outputChoice = destinationQuestion(console);
  console.lineEnd();
  console.lineEnd();
  console.writeLine("Output file is " + std::string(files.shownName) + " in ASCII format.");
  job.topMargin = marginQuestion(console);

  const DataFileHeader header = loadList(state, files.dataFile);
  if (state.fileList().count() > 200) job.blankLines = blankLinesQuestion(console);

  console.lineEnd();
  {
    // The back-up and the new print file are made by one writer at a time.
    const TurnLock lock(state);
    if (state.settings.backUpsOn()) runCommand(console, files.backUpCommand);
    // Replaced whole: a run that fails on the way leaves the old print file.
    OutputFile file(files.printFile, OutputFile::Mode::Replace);
    TextWriter writer(file);
    // One reading of the clock gives the date and the time, so that they
    // cannot fall on either side of midnight.
    const auto now = std::chrono::system_clock::now();
    writePrintFile(writer, job, state.fileList().entries(), header.stamp,
                   createdOnText(dateText(now), timeText(now)));
    writer.flush();
    file.commit();
  }
  console.lineEnd();
  console.lineEnd();
  if (job.outputChoice == 1) runCommand(console, files.printerCommand);
  restart();
}

}  // namespace qnbw
