/*
 * Runs the configuration menu over the settings held in memory, and writes them to SETUP.QBW when
 * the user saves. Each round fills in the path, draws the menu from the settings and acts on one
 * key; toggles and sub-screens change the settings directly, so the next drawing shows them. A
 * shared flag remembers that something may need saving and decides whether leaving asks about it.
 * The settings as first read stay beside the working ones, and the save compares the two. The loop
 * ends through a restart, not a return.
 */
#include "config/ConfigurationScreens.h"

#include <string>
#include <string_view>

#include "base/Errors.h"
#include "config/RestrictionEditor.h"
#include "console/Console.h"
#include "host/DosNames.h"
#include "settings/SettingRules.h"
#include "settings/Settings.h"
#include "text/TextOps.h"
#include "turn/Alerts.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

constexpr std::string_view capacityAdvice[] = {
    "You are given the option to vary the capacity of your",
    "data files in order to keep from dedicating more memory",
    "than necessary to the string variable dimensions.  Don't",
    "worry about setting it too low.  QNBW will alert you if",
    "the maximum is too low.  The lower you keep the maximum,",
    "the more memory will be available for running the program.",
    "If you run out of memory, try lowering the maximum.",
};

constexpr std::string_view missingDirectoryNote = "That directory cannot be found; the path is taken all the same.";

// What lives while the configuration runs, beside the settings record.
struct Configuration {
  Console& console;
  // The program's own settings, not a copy: a change is in force in memory at once, and the
  // restart on leaving is what drops it if it was not saved.
  Settings& settings;
  const Settings& loaded;  // as the turn read them
  std::string currentDirectory;
  std::string defaultPath;  // the path as the menu last showed it
  // Set when a screen is completed or a toggle used, even if the values end up as they were. It
  // decides about the save question and about what (C)hange goes back to.
  bool changesPending = false;
};

// Before each drawing of the menu: an empty path becomes the current
// directory, and the path the menu shows is the default of the usage log
// screen.
void takeMenuPath(Configuration& config) {
  // Filled in without marking a change: leaving with Enter neither asks nor writes, but a later
  // save stores the directory, since the path then differs from the one loaded.
  if (config.settings.usageLogPath.empty()) config.settings.usageLogPath = config.currentDirectory;
  // Kept apart from the setting, which the usage log screen overwrites; after a (C)hange there,
  // Enter still gives the path the menu showed.
  config.defaultPath = config.settings.usageLogPath;
}

void drawMenu(const Configuration& config) {
  Console& console = config.console;
  const Settings& settings = config.settings;
  console.clearScreen();
  console.titleBar(" Quennelbrightwhistler Configuration ");
  console.lineEnd();
  console.lineEnd();
  console.lineEnd();
  console.setColor(0, 7);
  console.write("-CHOICES-");
  // Moving the cursor instead of writing blanks leaves columns 10 to 38 in the normal colours, so
  // only the two headings stand out.
  console.moveCursor(4, 39);
  console.writeLine("-CURRENT SETTINGS-");
  console.setColor(7, 0);
  console.writeLine();

  console.write("1. Filename of Your Telix Usage Log: ");
  console.tabTo(39);
  console.writeLine(settings.usageLogName);
  console.write("   Directory Path for ");
  console.write(settings.usageLogName);
  console.write(":");
  console.tabTo(39);
  console.writeLine(settings.usageLogPath);
  console.write("2. Maximum Records for Data Files:");
  // One column to the left of the texts: a number is written with a blank before it, so its first
  // digit stands in column 39 like the other values.
  console.tabTo(38);
  console.writeNumber(settings.maxRecords);
  console.lineEnd();
  console.write("3. Sort-By-File-Extension Feature:");
  console.tabTo(39);
  console.writeLine(settings.sortByExtension);
  console.write("4. Back-Up Old Data Before Update:");
  console.tabTo(39);
  console.write(settings.backUpOldData);
  if (settings.backUpsOn()) {
    console.write("  (Back-Up File: ");
    console.write(settings.asksBackUpName() ? "Input At Event)" : "<filename>.BAK)");
  }
  console.lineEnd();
  console.write("5. Format for Displaying Filenames:");
  console.tabTo(39);
  console.writeLine(settings.twelveColumnFormat() ? "12-Column Format" : "Standard");
  console.write("6. View/Edit Extension Restrictions:");
  if (settings.restrictionCount == 0) {
    console.tabTo(39);
    console.writeLine("No Restrictions in Effect");
  } else if (settings.restrictionCount == 1) {
    console.tabTo(39);
    console.writeLine("One Restriction in Effect");
  } else {
    console.tabTo(38);
    console.writeNumber(settings.restrictionCount);
    console.writeLine("Restrictions in Effect");
  }
  console.writeLine("7. Save Configuration");
  console.writeLine();
  console.writeLine();
  console.write("Input choice: (Hit <Enter> for main menu) ");
}

void usageLogScreen(Configuration& config) {
  Console& console = config.console;
  Settings& settings = config.settings;
  for (;;) {
    console.clearScreen();
    console.subScreenBar(" Quennelbrightwhistler", "Usage Log Name and Path Configuration ");
    console.lineEnd();
    console.lineEnd();
    console.write("Current usage log name: ");
    console.writeLine(settings.usageLogName);
    console.writeLine("Default usage log name: TELIX.USE");
    console.writeLine();
    const std::string reply = console.inputText("Enter name of Telix usage log: ");
    // No value means the name was refused; an empty reply is accepted and gives the default name.
    const std::optional<std::string> name = usageLogNameAnswer(reply);
    if (!name) {
      console.beep();
      console.lineEnd();
      console.lineEnd();
      console.write(reply);
      console.writeLine(" is not a valid filename.");
      console.lineEnd();
      // Normally empty, so the screen drawn again shows no current name.
      settings.usageLogName = console.inputText("Hit <Enter> to continue: ");
      continue;
    }
    settings.usageLogName = *name;
    // After a bare Enter the name taken is written where the reply would stand: the question fills
    // 31 columns of row 7.
    if (reply.empty()) {
      console.moveCursor(7, 32);
      console.write(settings.usageLogName);
    }
    // The value on row 4 begins after a label of 24 characters. The blanks wipe the old name
    // first, or a shorter new one would leave its tail.
    console.moveCursor(4, 25);
    console.writeBlanks(22);
    console.moveCursor(4, 25);
    console.writeLine(settings.usageLogName);

    // A fixed row, as the cursor has just been up on row 4; the two line ends then lead to row 10.
    console.moveCursor(8, 1);
    console.lineEnd();
    console.lineEnd();
    console.write("Current directory:      ");
    console.writeLine(config.currentDirectory);
    console.write("Current usage log path: ");
    console.writeLine(settings.usageLogPath);
    console.write("Default usage log path: ");
    console.writeLine(config.defaultPath);
    console.writeLine();
    console.write("Enter path where ");
    console.write(settings.usageLogName);
    settings.usageLogPath =
        usageLogPathAnswer(console.inputText(" may be found: "), config.defaultPath, homeDirectory());

    console.lineEnd();
    // Taken all the same, as any path is: the directory may come later.
    if (!usageLogDirectoryFound(settings.usageLogPath)) console.write(missingDirectoryNote);
    console.lineEnd();
    console.writeLine("Quennelbrightwhistler will use the following path and usage log name:");
    console.writeLine();
    console.writeLine(usageLogPathName(settings));
    console.writeLine();
    console.write("(C)hange or hit <Enter> to continue: ");
    // Either case of C starts over; another key accepts what is shown.
    if (upperCase(console.readKey()) == "C") {
      // Nothing else changed yet: start over from what is saved.
      if (!config.changesPending) reloadUsageLog(settings);
      continue;
    }
    config.changesPending = true;
    return;
  }
}

void capacityScreen(Configuration& config) {
  Console& console = config.console;
  Settings& settings = config.settings;
  console.clearScreen();
  console.subScreenBar(" Quennelbrightwhistler", "Data File Capacity Configuration ");
  console.lineEnd();
  console.lineEnd();
  console.write("Current maximum number of records for data files:");
  console.writeNumber(settings.maxRecords);
  console.lineEnd();
  console.writeLine();
  console.writeLine();
  for (std::string_view line : capacityAdvice) console.writeLine(line);
  console.writeLine();
  console.writeLine();
  const float reply = console.inputNumber("Enter new maximum or hit <Enter> for the current value: ");
  // A reply of 0 or a bare Enter keeps the current value, which is still held to the limits: 6000
  // from the file becomes 5461.
  const CapacityAnswer answer = capacityAnswer(reply, settings.maxRecords);
  if (answer.tooLow || answer.tooHigh) {
    console.moveToRow(20);
    console.writeLine(answer.tooLow ? "That value is too low.  Maximum will be set at 700."
                                    : "That value is too high.  Maximum will be set at 5461.");
    console.lineEnd();
    // Just a pause: the reply is dropped, and the maximum has already been decided.
    console.inputText("Hit <Enter> ");
  }
  settings.maxRecords = answer.maxRecords;
  config.changesPending = true;
}

// The fields changed since the turn read them go into SETUP.QBW as it is
// now, under the directory's lock.
void saveChanges(Configuration& config) {
  // Taken before the write and alive until the function ends, so the file is read and replaced
  // while other turns are kept out.
  const TurnLock lock(config.console, interactiveLockWait(config.console));
  saveSettingsChanges(lock.directoryLock(), config.loaded, config.settings);
}

[[noreturn]] void saveQuestion(Configuration& config) {
  Console& console = config.console;
  openAlert(console);
  console.writeLine("Any changes made to the configuration will not");
  console.writeLine("become effective unless you save them to disk.");
  console.writeLine();
  // Only n or N declines; Enter or another key saves. Both answers end in the restart, which is
  // why the function never returns, while a failed save leaves by its error before reaching it.
  if (console.yesNo("Save new configuration? (Y/n) ")) saveChanges(config);
  restart();
}

}  // namespace

void configurationMenu(ProgramState& state) {
  Console& console = state.console;
  Configuration config{console, state.settings, state.loadedSettings, {}, {}, false};
  console.clearScreen();
  // As the error trap learns it: straight from the system, in the form the
  // command interpreter prints, with no work file left behind.
  config.currentDirectory = currentDirectoryText();
  for (;;) {
    takeMenuPath(config);
    drawMenu(config);
    const std::string key = console.readKey();
    console.write(key);
    // A key that is no digit counts as 0, so Enter, Escape and letters leave the menu just as 0
    // does.
    const int choice = key[0] >= '0' && key[0] <= '9' ? key[0] - '0' : 0;
    Settings& settings = config.settings;
    switch (choice) {
      case 0:
        // Neither call returns, so the case cannot run on into the next one.
        if (config.changesPending) saveQuestion(config);
        restart();
      case 1:
        usageLogScreen(config);
        break;
      case 2:
        capacityScreen(config);
        break;
      case 3:
        settings.sortByExtension = toggledSortByExtension(settings);
        config.changesPending = true;
        break;
      case 4:
        settings.backUpOldData = toggledBackUp(settings);
        config.changesPending = true;
        // Asked only when back-ups have just been turned on; turning them off leaves the naming as
        // it was.
        if (settings.backUpsOn()) {
          console.lineEnd();
          console.lineEnd();
          const bool fixedName =
              console.yesNoEchoed("Always use <filename>.BAK to back-up ALPHA.QBW and EXTEN.QBW? (Y/n) ");
          // The setting says whether to ask for a name at the update, so a yes to the fixed name
          // is stored as "no".
          settings.backUpNaming = fixedName ? "no" : "yes";
        }
        break;
      case 5:
        settings.displayFormat = toggledDisplayFormat(settings.displayFormat);
        config.changesPending = true;
        break;
      case 6:
        // The flag is handed to the editor instead of being set here: leaving the editor without
        // an edit then brings no save question.
        editRestrictions(console, settings, config.changesPending);
        break;
      case 7:
        // Saves without asking, whether or not a change is pending.
        saveChanges(config);
        restart();
      default:  // 8 and 9 only draw the menu again
        break;
    }
  }
}

}  // namespace qnbw
