/*
 * Runs the whole program on typed keys with a SETUP.QBW in the test's directory, then checks the
 * rows and colours of the screen left behind or the text of the file. The fixture writes the file
 * before each test, and its two helpers open the configuration from the main menu: one stops where
 * the keys run out, to look at a screen, the other goes back and ends the program, to look at the
 * file. Expected files are built by changing a copy of the starting setup. A test that alters the
 * setup itself must write the file again before it runs.
 */
#include "config/ConfigurationScreens.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/DosNames.h"
#include "settings/Settings.h"
#include "support/Builders.h"
#include "support/HostCallFaults.h"
#include "support/ProgramRun.h"
#include "text/TextOps.h"

namespace qnbw {
namespace {

using testing::Rows;
using testing::SetupFile;

// A label and, from the column, its value.
std::string item(std::string label, const std::string& value, int column = 39) {
  // Padding to one less than the column makes the value begin exactly there: for 39, the label is
  // filled to 38 characters. A longer label would be cut, and the row would not match. Numbers are
  // expected from column 38 because they bring their own leading blank.
  label.resize(static_cast<std::size_t>(column - 1), ' ');
  return label + value;
}

// Starts from a setup with everything on: the log TELIX.USE in C:\TELIX, 700 records, sorting and
// back-ups enabled, the fixed back-up name, the standard format and no restrictions.
class ConfigurationTest : public testing::ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    writeFile("SETUP.QBW", setup.text());
  }
  // Menu choice 3, the keys, then the keys run out: the screen they left.
  void configureUntilKeysEnd(const std::string& typed) {
    // The program has no more input at the screen under test and ends with status 1. The second
    // check makes sure that this was the reason, and not an error on the way.
    keys.type("3" + typed);
    EXPECT_EQ(run(), 1);
    EXPECT_TRUE(keysRanOut());
  }
  // Menu choice 3, the keys, which must lead back to the main menu, then "7".
  void configure(const std::string& typed) {
    // The added 7 is the main menu's way out with status 0; a 7 within the typed keys is the
    // configuration's own save. That no key is left over shows that the screens asked exactly as
    // many questions as expected.
    keys.type("3" + typed + "7");
    EXPECT_EQ(run(), 0);
    EXPECT_FALSE(keys.keysLeft());
  }

  SetupFile setup;
};

TEST_F(ConfigurationTest, TheMenu) {
  configureUntilKeysEnd("");
  // The title of 37 characters is centred in the 80 columns, with 21 blanks before it and 22
  // after.
  EXPECT_EQ(console.screen().rowText(1), std::string(21, ' ') + " Quennelbrightwhistler Configuration " +
                                             std::string(22, ' '));
  // The cell's own character is put into the expected value, so this compares the colours alone,
  // over the blanks of the bar too.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c), (Cell{cell(1, c).ch, 0, 3})) << c;
  expectRows({{2, ""},
              {3, ""},
              {4, item("-CHOICES-", "-CURRENT SETTINGS-")},
              {5, ""},
              {6, item("1. Filename of Your Telix Usage Log: ", "TELIX.USE")},
              {7, item("   Directory Path for TELIX.USE:", "C:\\TELIX")},
              {8, item("2. Maximum Records for Data Files:", " 700", 38)},
              {9, item("3. Sort-By-File-Extension Feature:", "ENABLED")},
              {10, item("4. Back-Up Old Data Before Update:", "YES  (Back-Up File: <filename>.BAK)")},
              {11, item("5. Format for Displaying Filenames:", "Standard")},
              {12, item("6. View/Edit Extension Restrictions:", "No Restrictions in Effect")},
              {13, "7. Save Configuration"},
              {14, ""},
              {15, ""},
              {16, "Input choice: (Hit <Enter> for main menu)"}});
  // The headings in black on white, nothing between them.
  for (int c = 1; c <= 9; ++c) EXPECT_EQ(cell(4, c), (Cell{cell(4, c).ch, 0, 7})) << c;
  for (int c = 10; c <= 38; ++c) EXPECT_EQ(cell(4, c), (Cell{' ', 7, 0})) << c;
  for (int c = 39; c <= 56; ++c) EXPECT_EQ(cell(4, c), (Cell{cell(4, c).ch, 0, 7})) << c;
  EXPECT_EQ(cell(4, 57), (Cell{' ', 7, 0}));
  EXPECT_EQ(cell(6, 39), (Cell{'T', 7, 0}));
  EXPECT_EQ(console.cursorRow(), 16);
  // The question is 42 characters long with its closing blank, which the row comparison does not
  // show, so the cursor waits in column 43.
  EXPECT_EQ(console.cursorColumn(), 43);
}

TEST_F(ConfigurationTest, ValuesOnTheMenu) {
  struct Case {
    const char* name;
    SetupFile setup;
    Rows rows;
  };
  // Eight digits are more than single precision is printed with, so the value appears rounded to
  // seven in scientific form.
  SetupFile big;
  big.maxRecords = "12345678";
  SetupFile half;
  half.maxRecords = "750.5";
  SetupFile asked;
  asked.naming = "yes";
  SetupFile odd;  // anything but "no" asks at the update
  odd.naming = "NO";
  SetupFile off;
  off.backUp = "NO";
  off.sort = "DISABLED";
  off.format = "1";
  SetupFile one;
  one.restrictions = "-QWK\r\n";
  SetupFile three;
  three.restrictions = "+ZIP\r\n+ARC\r\n+LZH\r\n";
  SetupFile ten;
  // Ten gives a number of two digits, which starts in the same column as a single one and pushes
  // the words to the right.
  for (int i = 0; i < 10; ++i) ten.restrictions += "-E" + std::to_string(i) + "\r\n";
  SetupFile emptyPath;
  emptyPath.path = "";
  SetupFile longName;
  longName.name = "MYLOG.USE";
  const Case cases[] = {
      {"a number in its scientific form", big, {{8, item("2. Maximum Records for Data Files:", " 1.234568E+07", 38)}}},
      {"a fraction", half, {{8, item("2. Maximum Records for Data Files:", " 750.5", 38)}}},
      {"back-up named at the event", asked,
       {{10, item("4. Back-Up Old Data Before Update:", "YES  (Back-Up File: Input At Event)")}}},
      {"back-up naming neither yes nor no", odd,
       {{10, item("4. Back-Up Old Data Before Update:", "YES  (Back-Up File: Input At Event)")}}},
      {"everything off",
       off,
       {{9, item("3. Sort-By-File-Extension Feature:", "DISABLED")},
        {10, item("4. Back-Up Old Data Before Update:", "NO")},
        {11, item("5. Format for Displaying Filenames:", "12-Column Format")}}},
      {"one restriction", one, {{12, item("6. View/Edit Extension Restrictions:", "One Restriction in Effect")}}},
      {"three", three, {{12, item("6. View/Edit Extension Restrictions:", " 3 Restrictions in Effect", 38)}}},
      {"ten", ten, {{12, item("6. View/Edit Extension Restrictions:", " 10 Restrictions in Effect", 38)}}},
      {"an empty path is the current directory", emptyPath,
       {{7, item("   Directory Path for TELIX.USE:", dir_.string())}}},
      {"the name in the path's label", longName,
       {{6, item("1. Filename of Your Telix Usage Log: ", "MYLOG.USE")},
        {7, item("   Directory Path for MYLOG.USE:", "C:\\TELIX")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Written anew for each case, so none depends on the one before.
    writeFile("SETUP.QBW", c.setup.text());
    configureUntilKeysEnd("");
    expectRows(c.rows);
  }
}

TEST_F(ConfigurationTest, TogglesAndTheSave) {
  struct Case {
    const char* name;
    SetupFile start;
    const char* keys;  // then "7" saves
    SetupFile saved;
  };
  SetupFile off;
  off.sort = "DISABLED";
  off.backUp = "NO";
  off.format = "1";
  // The two answers to the naming question start from the same switched-off setup and differ in
  // the naming field alone.
  SetupFile offAsked = off;
  offAsked.backUp = "YES";
  offAsked.naming = "yes";
  SetupFile offFixed = off;
  offFixed.backUp = "YES";
  offFixed.naming = "no";
  SetupFile on;
  // Values that are neither of the two the program writes: "enabled" in small letters does not
  // count as on, so the toggle turns it to ENABLED, and the format "2" goes to "1" as the standard
  // one does.
  SetupFile odd = on;
  odd.sort = "enabled";
  odd.format = "2";
  SetupFile oddToggled = on;
  oddToggled.sort = "ENABLED";
  oddToggled.format = "1";
  SetupFile onToggled = on;
  onToggled.sort = "DISABLED";
  onToggled.backUp = "NO";
  onToggled.format = "1";
  SetupFile onAsked = on;  // back-ups kept as before, only the naming answer new
  onAsked.naming = "yes";
  // Key 4 asks its question only on the way from off to on. From on, the first 4 of "44n"
  // therefore turns back-ups off silently, and the n answers the second.
  const Case cases[] = {
      {"3, 4 and 5 from on", on, "345", onToggled},
      {"3 and 5 from off", off, "35", [&] { SetupFile s = off; s.sort = "ENABLED"; s.format = "0"; return s; }()},
      {"4 from off, answered n", off, "4n", offAsked},
      {"4 from off, answered N", off, "4N", offAsked},
      {"4 from off, answered y", off, "4y", offFixed},
      {"4 from off, answered Enter", off, "4\r", offFixed},
      {"4 twice from on, answered n", on, "44n", onAsked},
      {"only the exact texts count as on", odd, "35", oddToggled},
      {"3 twice", on, "33", on},
      {"8 and 9 only draw the menu", on, "89", on},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("SETUP.QBW", c.start.text());
    // The 7 here saves and restarts; the helper adds another for the main menu.
    configure(std::string(c.keys) + "7");
    EXPECT_EQ(readFile("SETUP.QBW"), c.saved.text());
  }
}

TEST_F(ConfigurationTest, TheBackUpNamingQuestion) {
  setup.backUp = "NO";
  writeFile("SETUP.QBW", setup.text());
  configureUntilKeysEnd("4");
  expectRows({{16, "Input choice: (Hit <Enter> for main menu) 4"},
              {17, ""},
              {18, "Always use <filename>.BAK to back-up ALPHA.QBW and EXTEN.QBW? (Y/n)"}});
  // The question takes 68 columns with its closing blank.
  EXPECT_EQ(console.cursorColumn(), 69);
  // Once answered, the menu is drawn again and shows the new naming.
  configureUntilKeysEnd("4n");
  expectRows({{10, item("4. Back-Up Old Data Before Update:", "YES  (Back-Up File: Input At Event)")}});
}

TEST_F(ConfigurationTest, LeavingTheMenu) {
  struct Case {
    const char* name;
    const char* keys;  // from the menu back to the main menu
    bool saved;
  };
  // Each row of keys ends back at the main menu. Without a change one key is enough; with one, a
  // further key has to answer the save question.
  const Case cases[] = {
      {"Enter with no change", "\r", false},
      {"Escape with no change", "\x1b", false},
      {"a letter with no change", "q", false},
      {"a change, Enter and n", "3\rn", false},
      {"a change, Enter and N", "3\rN", false},
      {"a change, 0 and Y", "30Y", true},
      {"a change, Enter and Enter", "3\r\r", true},
      {"a change, Enter and x", "3\rx", true},
      {"item 7 with no change", "7", true},
  };
  SetupFile toggled = setup;
  toggled.sort = "DISABLED";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("SETUP.QBW", setup.text());
    configure(c.keys);
    // The cases that change something are those that begin with key 3. Item 7 without a change is
    // marked as saved, yet must leave the text of the file as it was.
    const bool changed = std::string(c.keys).starts_with("3");
    EXPECT_EQ(readFile("SETUP.QBW"), c.saved && changed ? toggled.text() : setup.text());
  }
}

TEST_F(ConfigurationTest, TheSaveQuestion) {
  configureUntilKeysEnd("5\r");
  EXPECT_EQ(console.screen().rowText(1), std::string(26, ' ') + "Quennelbrightwhistler Alert" + std::string(27, ' '));
  // Just the background is compared, over the full width of the bar.
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c).bg, 3) << c;
  expectRows({{2, ""},
              {5, ""},
              {6, "Any changes made to the configuration will not"},
              {7, "become effective unless you save them to disk."},
              {8, ""},
              {9, "Save new configuration? (Y/n)"}});
  EXPECT_EQ(console.cursorRow(), 9);
  // The question is 30 characters long with its closing blank.
  EXPECT_EQ(console.cursorColumn(), 31);
}

TEST_F(ConfigurationTest, AnUnsavedChangeIsGoneAfterTheRestart) {
  // Two toggles, Enter to leave, n to the save question, then 3 in the main menu to open the
  // configuration again. The second menu must show what the file holds, not what was toggled in
  // memory.
  configureUntilKeysEnd("35\rn3");
  expectRows({{9, item("3. Sort-By-File-Extension Feature:", "ENABLED")},
              {11, item("5. Format for Displaying Filenames:", "Standard")}});
  EXPECT_EQ(readFile("SETUP.QBW"), setup.text());
}

TEST_F(ConfigurationTest, AnEmptyPathIsSavedAsTheCurrentDirectory) {
  setup.path = "";
  writeFile("SETUP.QBW", setup.text());
  configure("\r");  // no change: nothing is written
  EXPECT_EQ(readFile("SETUP.QBW"), setup.text());
  // The menu has put the directory in place of the empty path, so this save finds a path that
  // differs from the loaded one and writes it.
  configure("7");
  SetupFile saved = setup;
  saved.path = dir_.string();
  EXPECT_EQ(readFile("SETUP.QBW"), saved.text());
}

TEST_F(ConfigurationTest, TheUsageLogScreen) {
  // The name is answered and the path is not, so the screen stops halfway: row 4 already shows the
  // new name in capitals, while row 7 keeps the reply as typed.
  configureUntilKeysEnd("1mylog.use\r");
  EXPECT_EQ(console.screen().rowText(1),
            " Quennelbrightwhistler" + std::string(20, ' ') + "Usage Log Name and Path Configuration ");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c), (Cell{cell(1, c).ch, 0, 7})) << c;
  expectRows({{2, ""},
              {3, ""},
              {4, "Current usage log name: MYLOG.USE"},
              {5, "Default usage log name: TELIX.USE"},
              {6, ""},
              {7, "Enter name of Telix usage log: mylog.use"},
              {8, ""},
              {9, ""},
              {10, "Current directory:      " + dir_.string()},
              {11, "Current usage log path: C:\\TELIX"},
              {12, "Default usage log path: C:\\TELIX"},
              {13, ""},
              {14, "Enter path where MYLOG.USE may be found:"}});
  // The path question is 41 characters long with this name in it, so a name of another length
  // moves the cursor.
  EXPECT_EQ(console.cursorColumn(), 42);

  // A bare Enter for the name, then a path. Row 7 shows the default name as if it had been typed,
  // and the path loses its last backslash before the file name is joined to it.
  configureUntilKeysEnd("1\rc:\\telix\\dl\\\r");
  expectRows({{4, "Current usage log name: TELIX.USE"},
              {7, "Enter name of Telix usage log: TELIX.USE"},
              {14, "Enter path where TELIX.USE may be found: c:\\telix\\dl\\"},
              {15, ""},
              {16, "That directory cannot be found; the path is taken all the same."},
              {17, "Quennelbrightwhistler will use the following path and usage log name:"},
              {18, ""},
              {19, "C:\\TELIX\\DL\\TELIX.USE"},
              {20, ""},
              {21, "(C)hange or hit <Enter> to continue:"}});
  EXPECT_EQ(console.cursorColumn(), 38);
}

TEST_F(ConfigurationTest, ANameTooLong) {
  // Fifteen characters are too many for a DOS name of eight, a point and three.
  configureUntilKeysEnd("1FIFTEENCHARS.US\r");
  expectRows({{7, "Enter name of Telix usage log: FIFTEENCHARS.US"},
              {8, ""},
              {9, ""},
              {10, "FIFTEENCHARS.US is not a valid filename."},
              {11, ""},
              {12, "Hit <Enter> to continue:"}});
  EXPECT_EQ(keys.beeps(), 1);
  // The reply to the pause is the name the screen shows when it starts again.
  configureUntilKeysEnd("1FIFTEENCHARS.US\r\r");
  expectRows({{4, "Current usage log name:"}, {7, "Enter name of Telix usage log:"}, {10, ""}});
}

TEST_F(ConfigurationTest, UsageLogAnswers) {
  struct Case {
    const char* name;
    std::string keys;  // from key 1 to the end of the screen
    std::string logName;
    std::string logPath;
  };
  // After key 1 the replies are the name, the path and the key that accepts both. The first case
  // has two more, a refused name and its pause. The last has an extra path, because a comma
  // outside quotes makes the program ask again.
  const Case cases[] = {
      {"fifteen characters, then twelve", "1FIFTEENCHARS.US\r\rTWELVECHAR.X\r\r\r", "TWELVECHAR.X", "C:\\TELIX"},
      {"an empty name", "1\r\r\r", "TELIX.USE", "C:\\TELIX"},
      {"lower case", "1my.log\rd:\\comm\r\r", "MY.LOG", "D:\\COMM"},
      {"a trailing backslash", "1\rC:\\TELIX\\\r\r", "TELIX.USE", "C:\\TELIX"},
      {"a drive root", "1\rC:\\\r\r", "TELIX.USE", "C:"},
      {"a trailing slash", "1\r/home/x/\r\r", "TELIX.USE", "/home/x"},
      {"a host path keeps its case", "1\r/home/Me/Telix\r\r", "TELIX.USE", "/home/Me/Telix"},
      {"the root", "1\r/\r\r", "TELIX.USE", "/"},
      // saved in quotes, so that it loads as one field
      {"a quoted path with a comma", "1\r\"d:\\a,b\"\r\r", "TELIX.USE", "\"D:\\A,B\""},
      {"a comma, asked again", "1\rd:\\a,b\rd:\\ab\r\r", "TELIX.USE", "D:\\AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    writeFile("SETUP.QBW", setup.text());
    // The added 7 saves, as the keys of each case end at the configuration menu.
    configure(c.keys + "7");
    SetupFile saved = setup;
    saved.name = c.logName;
    saved.path = c.logPath;
    EXPECT_EQ(readFile("SETUP.QBW"), saved.text());
    // What was saved loads as it was typed, nothing shifted.
    const Settings loaded = loadSettings();
    // Quotes only hold the field together in the file; they are not part of the path once it is
    // loaded.
    std::string path = c.logPath;
    std::erase(path, '"');
    EXPECT_EQ(loaded.usageLogPath, path);
    // The number of records is checked as well because a comma taken as a separator would push the
    // later fields out of place.
    EXPECT_EQ(loaded.maxRecords, 700.0f);
  }
}

TEST_F(ConfigurationTest, AnEmptyPathReplyTakesTheDefaultPath) {
  setup.path = "";
  writeFile("SETUP.QBW", setup.text());
  // Stops at the closing question, with both path lines on the screen. Current and default path
  // are the same, since the menu filled in the directory before the screen was opened.
  configureUntilKeysEnd("1\r\r");
  expectRows({{11, "Current usage log path: " + dir_.string()}, {12, "Default usage log path: " + dir_.string()}});
  // Enter for the name, the path and the closing question, then the save.
  configure("1\r\r\r7");
  SetupFile saved = setup;
  saved.path = dir_.string();  // a host path, in its own case
  EXPECT_EQ(readFile("SETUP.QBW"), saved.text());
}

// The full name shown is the one that will be opened, in the case typed.
TEST_F(ConfigurationTest, AHostPathIsShownAsTyped) {
  configureUntilKeysEnd("1\r/home/Me/Telix/\r");
  expectRows({{14, "Enter path where TELIX.USE may be found: /home/Me/Telix/"},
              {17, "Quennelbrightwhistler will use the following path and usage log name:"},
              {19, "/home/Me/Telix/TELIX.USE"}});
  // A path with a drive letter is put in capitals, unlike the host path above.
  configureUntilKeysEnd("1\rc:\\telix\r");
  expectRows({{19, "C:\\TELIX\\TELIX.USE"}});
}

// "~" as the shell reads it, stored expanded in its own case; a directory
// that cannot be found is said, and taken all the same.
TEST_F(ConfigurationTest, AHomePathIsExpandedAndAMissingDirectorySaid) {
  ::setenv("HOME", (dir_ / "home").c_str(), 1);
  // This one exists, so the first path below brings no note and row 16 stays empty; the second is
  // never created and brings it.
  std::filesystem::create_directories(dir_ / "home" / "telix");
  configureUntilKeysEnd("1\r~/telix\r");
  expectRows({{14, "Enter path where TELIX.USE may be found: ~/telix"},
              {15, ""},
              {16, ""},
              {17, "Quennelbrightwhistler will use the following path and usage log name:"},
              {19, (dir_ / "home" / "telix").string() + "/TELIX.USE"}});

  configureUntilKeysEnd("1\r~/Logs/New\r");
  expectRows({{16, "That directory cannot be found; the path is taken all the same."},
              {17, "Quennelbrightwhistler will use the following path and usage log name:"},
              {19, (dir_ / "home" / "Logs" / "New").string() + "/TELIX.USE"}});
  // The note does not stand in the way of the save: the file gets the expanded path although the
  // directory is missing.
  configure("1\r~/Logs/New\r\r7");
  setup.path = (dir_ / "home" / "Logs" / "New").string();
  EXPECT_EQ(readFile("SETUP.QBW"), setup.text());
}

TEST_F(ConfigurationTest, ChangeStartsOverFromTheSavedNameUnlessSomethingElseChanged) {
  // Nothing else pending: the screen starts again with the saved name and path.
  configureUntilKeysEnd("1new.use\rd:\\new\rc");
  expectRows({{4, "Current usage log name: TELIX.USE"}, {7, "Enter name of Telix usage log:"}});
  // The path lines are drawn only after a name is given, so x is typed to reach them. Row 11 then
  // shows the path from the file again, not D:\NEW.
  configureUntilKeysEnd("1new.use\rd:\\new\rcx\r");
  expectRows({{11, "Current usage log path: C:\\TELIX"}});

  // With a change pending the typed values stay.
  configureUntilKeysEnd("31new.use\rd:\\new\rC");
  expectRows({{4, "Current usage log name: NEW.USE"}});
  configureUntilKeysEnd("31new.use\rd:\\new\rCx\r");
  expectRows({{11, "Current usage log path: D:\\NEW"}});
}

// The settings file is removed while the usage log screen waits for its key.
class RemovingBackend : public HeadlessBackend {
 public:
  Key nextKey(const Screen& screen) override {
    // Row 21 holds the closing question at that moment. The file goes before the key is handed
    // over, so it is missing exactly when c makes the program read it again, and not earlier, when
    // the program still needs it to start.
    if (screen.rowText(21).starts_with("(C)hange")) removeFile("SETUP.QBW");
    return HeadlessBackend::nextKey(screen);
  }
};

TEST_F(ConfigurationTest, ChangeWithTheSettingsFileGoneIsFileNotFound) {
  RemovingBackend removing;
  // This console is driven without the fixture's helpers, so the 3 for the main menu is typed
  // here. Nothing is changed before the c, as a pending change would skip the reading.
  removing.type("31\r\rc");
  Console removingConsole{removing};
  try {
    runProgram(removingConsole, interactiveRun);
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.status, 1);  // the keys ran out at "Hit any key: "
  }
  bool shown = false;
  // Every row is searched, so the check does not depend on where the error appears.
  for (int r = 1; r <= 24; ++r) {
    shown = shown || testing::trimmedRow(removingConsole.screen(), r) == "ERROR: File not found.";
  }
  EXPECT_TRUE(shown);
}

TEST_F(ConfigurationTest, TheCapacityScreen) {
  // Key 2 opens the screen, and the keys end at its question.
  configureUntilKeysEnd("2");
  EXPECT_EQ(console.screen().rowText(1),
            " Quennelbrightwhistler" + std::string(25, ' ') + "Data File Capacity Configuration ");
  for (int c = 1; c <= 80; ++c) EXPECT_EQ(cell(1, c), (Cell{cell(1, c).ch, 0, 7})) << c;
  expectRows({{2, ""},
              {3, ""},
              {4, "Current maximum number of records for data files: 700"},
              {5, ""},
              {6, ""},
              {7, "You are given the option to vary the capacity of your"},
              {8, "data files in order to keep from dedicating more memory"},
              {9, "than necessary to the string variable dimensions.  Don't"},
              {10, "worry about setting it too low.  QNBW will alert you if"},
              {11, "the maximum is too low.  The lower you keep the maximum,"},
              {12, "the more memory will be available for running the program."},
              {13, "If you run out of memory, try lowering the maximum."},
              {14, ""},
              {15, ""},
              {16, "Enter new maximum or hit <Enter> for the current value:"}});
  EXPECT_EQ(console.cursorColumn(), 57);

  // The first 2 is the menu's item, the reply is 99. The message stands on row 20, and the keys
  // end at the pause, before the menu is drawn again.
  configureUntilKeysEnd("299\r");
  expectRows({{16, "Enter new maximum or hit <Enter> for the current value: 99"},
              {17, ""},
              {20, "That value is too low.  Maximum will be set at 700."},
              {21, ""},
              {22, "Hit <Enter>"}});

  // Item 2 again, with 6000 as the reply.
  configureUntilKeysEnd("26000\r");
  expectRows({{16, "Enter new maximum or hit <Enter> for the current value: 6000"},
              {17, ""},
              {20, "That value is too high.  Maximum will be set at 5461."},
              {21, ""},
              {22, "Hit <Enter>"}});
  EXPECT_EQ(console.cursorColumn(), 13);

  // The reply 12x is no number: it is refused and the question is asked again on the line below
  // the message.
  configureUntilKeysEnd("212x\r");
  expectRows({{17, ""}, {18, "Redo from start"}, {19, "Enter new maximum or hit <Enter> for the current value:"}});
}

TEST_F(ConfigurationTest, CapacityAnswers) {
  struct Case {
    const char* reply;
    const char* pause;  // the reply to "Hit <Enter> " after a value too low
    const char* saved;
  };
  // A fraction is cut, not rounded, so 750.9 gives 750. The bounds are tried from both sides: 100
  // and 5461 are kept, 99 becomes 700 and 5462 becomes 5461. A reply of 0 or nothing keeps the 900
  // of the file. Replies to the pause, such as ok or x, have no effect.
  const Case cases[] = {
      {"750.9", "", "750"}, {"99", "\r", "700"},    {"100", "", "100"}, {"0", "", "900"},
      {"", "", "900"},      {"-5", "ok\r", "700"}, {"5461", "", "5461"},
      {"5462", "\r", "5461"}, {"6000", "\r", "5461"}, {"1e9", "x\r", "5461"}, {"12x\r1200", "", "1200"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // Unlike the usual 700, this tells a value that was kept from one that was set for being too
    // low.
    setup.maxRecords = "900";
    writeFile("SETUP.QBW", setup.text());
    configure(std::string("2") + c.reply + "\r" + c.pause + "7");
    SetupFile saved = setup;
    saved.maxRecords = c.saved;
    EXPECT_EQ(readFile("SETUP.QBW"), saved.text());
  }
}

TEST_F(ConfigurationTest, LeavingAScreenIsAChangeEvenWithTheSameValue) {
  // Both are gone through with Enter alone, so the values stay the same. The Enter added below
  // leaves the menu and must still bring the save question.
  for (const char* screen : {"2\r", "1\r\r\r"}) {
    SCOPED_TRACE(screen);
    configureUntilKeysEnd(std::string(screen) + "\r");
    expectRows({{9, "Save new configuration? (Y/n)"}});
  }
  // The restriction editor left without an edit changes nothing.
  configureUntilKeysEnd("6\r\r");
  EXPECT_EQ(row(21), "                                 Enter choice:");
}

TEST_F(ConfigurationTest, RestrictionsEditedAndSaved) {
  // Key 6 opens the editor, where -qwk goes into the empty list; 2 chooses the next place for
  // -gif. An empty reply leaves the editor, and 7 saves both in capitals and in the order given.
  configure("6-qwk\r2\r-gif\r\r7");
  SetupFile saved = setup;
  saved.restrictions = "-QWK\r\n-GIF\r\n";
  EXPECT_EQ(readFile("SETUP.QBW"), saved.text());
  configureUntilKeysEnd("");
  expectRows({{12, item("6. View/Edit Extension Restrictions:", " 2 Restrictions in Effect", 38)}});
  // List of nine, the empty tenth "deleted": a change all the same.
  std::string nine;
  for (int i = 0; i < 9; ++i) nine += "-E" + std::to_string(i) + "\r\n";
  setup.restrictions = nine;
  writeFile("SETUP.QBW", setup.text());
  // Key 6, then place 10 with an empty entry, an Enter to leave the editor and one to leave the
  // menu.
  configureUntilKeysEnd("610\r\r\r\r");
  expectRows({{9, "Save new configuration? (Y/n)"}});
}

// A capacity above 5461 comes only from a file edited by hand: every
// operation that makes a list ends with error 9, and the configuration lowers it.
TEST_F(ConfigurationTest, TooLargeACapacityLeavesTheConfigurationReachable) {
  setup.maxRecords = "6000";
  writeFile("SETUP.QBW", setup.text());
  keys.type("1");
  EXPECT_EQ(run(), 1);
  // Status 1 is also what running out of keys gives, so this makes sure that the program ended by
  // the error itself.
  EXPECT_FALSE(keysRanOut());
  EXPECT_EQ(row(9), "Error code = 9");
  // Item 2, the reply 800, then the save: the configuration still opens and works with the
  // capacity that stopped the other choice.
  configure("2800\r7");
  setup.maxRecords = "800";
  EXPECT_EQ(readFile("SETUP.QBW"), setup.text());

  // Its own value, kept with Enter, is lowered the same way.
  setup.maxRecords = "6000";
  writeFile("SETUP.QBW", setup.text());
  // The first Enter keeps the 6000, which is too high; the second answers the pause that follows.
  configure("2\r\r7");
  setup.maxRecords = "5461";
  EXPECT_EQ(readFile("SETUP.QBW"), setup.text());
}

TEST_F(ConfigurationTest, AFullDiskAtTheSaveKeepsTheOldFile) {
  {
    // Set up in a block of its own, so that the failing writes are over before the file is read
    // back.
    testing::HostCallFaults faults;
    faults.failWritesAfter(10, ENOSPC);
    // The toggle gives the save something to write, and the 7 starts it.
    configureUntilKeysEnd("37");
  }
  expectRows({{16, "Input choice: (Hit <Enter> for main menu) 7"}, {17, "ERROR: Disk full."}});
  // The failed save must leave the whole earlier text, with neither a part of the new one nor an
  // empty file in its place.
  EXPECT_EQ(readFile("SETUP.QBW"), setup.text());
}

}  // namespace
}  // namespace qnbw
