/*
 * Carries a menu choice through to its operation. The settings are loaded first because the list's
 * capacity and the extension list question depend on them; then come the working screen, the list
 * and the switch. ProgramState carries all of it, and control leaves by exceptions that runProgram
 * catches.
 */
#include "app/Preparation.h"

#include <string>

#include "app/Program.h"
#include "base/Errors.h"
#include "base/Names.h"
#include "config/ConfigurationScreens.h"
#include "console/Console.h"
#include "entry/ManualEntry.h"
#include "import/UpdateRun.h"
#include "passes/Loading.h"
#include "print/PrintList.h"
#include "turn/ProgramState.h"
#include "view/FilenameSearch.h"
#include "view/ListDisplay.h"

namespace qnbw {

namespace {

// Choice 2 with the extension list kept: which list to show.
void listQuestion(ProgramState& state) {
  Console& console = state.console;
  console.clearScreen();
  // 79 columns, one short of the row.
  console.titleBar("Quennelbrightwhistler Data Display", screenColumns - 1);
  console.moveCursor(6, 1);
  console.writeLine("View which list?");
  console.writeLine();
  console.writeLine("1. Alphabetical List");
  console.writeLine("2. Extension List");
  console.writeLine();
  console.write("Input choice: (Default = 1) ");
  std::string key = console.readKey();
  console.writeLine(key);
  // Any key but 2 keeps the alphabetical list, which the caller has already set.
  if (key == "2") state.currentList = extenFileName;
}

}  // namespace

void createFileList(ProgramState& state) { state.list.emplace(listCapacity(state.settings.maxRecords)); }

void prepareOperation(ProgramState& state) {
  Console& console = state.console;
  state.trapArmed = true;
  try {
    state.settings = loadSettings();
    state.loadedSettings = state.settings;
  } catch (const ProgramError& error) {
    // Other failures, such as error 62 for a file cut short, reach the trap unchanged.
    if (error.code != ErrorCode::FileNotFound) throw;
    // The trap's screen stays the same; its message at the end tells a
    // new user what creates the files.
    state.settingsMissing = true;
    throw ProgramError(ErrorCode::FileNotFound, missingSettingsText());
  }
  // startProgram skips the menu in an unattended run, so the choice is set here.
  if (state.unattended()) state.menuChoice = 1;
  const float choice = state.menuChoice;
  if (choice == 1 || choice == 4 || choice == 5 ||
      (choice == 2 && state.settings.extensionListDisabled()))
    console.workingScreen();

  // Choice 3 goes without a list, so a capacity that createFileList refuses, such as 0, still lets
  // the configuration menu open.
  if (choice != 3) createFileList(state);
  // No case has a break: each operation must leave by throwing, or control would run on into the
  // next case.
  switch (static_cast<int>(choice)) {
    case 3:
      configurationMenu(state);
    case 1:
      runUpdate(state);
    case 2:
      state.currentList = alphaFileName;
      if (state.settings.extensionListEnabled()) listQuestion(state);
      console.clearScreen();
      showList(state, state.currentList);
    case 4:
      loadingStage(state);
      runManualEntry(state);
    case 5:
      loadingStage(state);
      runFilenameSearch(state);
    case 6:
      printList(state);
    default:
      restart();
  }
}

}  // namespace qnbw
