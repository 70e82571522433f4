/*
 * Holds the table of commands and builds from it what the shell user reads. The reader of the
 * command line finds a row through commandNamed, and the row's run function later does the work
 * with the operands. helpText goes over the same rows for the usage, the item list and the
 * examples, so a new row shows up in all of them. The longer passages of the help are fixed text
 * and have to be kept in step by hand.
 */
#include "commands/CommandTable.h"

#include "base/Names.h"
#include "commands/ChangeCommands.h"
#include "commands/ListCommands.h"
#include "commands/PairCommands.h"
#include "commands/SettingsCommands.h"
#include "commands/ShellText.h"

namespace qnbw {

namespace {

// The status is left at its default, as showing a text cannot be refused.
CommandResult answer(std::string text) {
  CommandResult result;
  result.out = std::move(text);
  return result;
}

// The order of the rows is the order in the help, and decides which name is suggested when two are
// equally near a mistyped one. The lambdas capture nothing, which lets them convert to the plain
// function pointer in Command; those that take no lock ignore the limit. The fields are filled by
// position, so the empty strings must stay: option is used for Operands::Option, needs for
// Operands::OneOrMore.
constexpr Command commands[] = {
    {"--find", "PATTERN...", "print the recorded names that match, alphabetically;\n* is any run, ? one character, whatever the case",
     Operands::OneOrMore, "", "a pattern", "'*.ZIP'", false,
     [](const std::vector<std::string>& patterns, const LockLimit&) { return findNames(patterns); }},
    {"--list", "[--by-extension]",
     "print every recorded name, alphabetically, or with\n--by-extension in the order of the extension list",
     Operands::Option, "--by-extension", "", "--by-extension", false,
     [](const std::vector<std::string>& operands, const LockLimit&) { return listNames(!operands.empty()); }},
    {"--add", "NAME...", "record names as the manual entry does", Operands::OneOrMore, "", "a name", "FOO.ZIP", true,
     addNames},
    {"--remove", "NAME...", "take recorded names out of both data files", Operands::OneOrMore, "", "a name",
     "FOO.ZIP", true, removeNames},
    {"--check", "", "tell what is wrong with the data files, a line each", Operands::None, "", "", "", false,
     [](const std::vector<std::string>&, const LockLimit&) { return checkPair(); }},
    {"--repair", "", "mend that: both files get every name either holds", Operands::None, "", "", "", true,
     [](const std::vector<std::string>&, const LockLimit& lockLimit) { return repairPair(lockLimit); }},
    {"--settings", "", "print every setting as NAME=VALUE, one a line", Operands::None, "", "", "", false,
     [](const std::vector<std::string>&, const LockLimit&) { return printSettings(); }},
    {"--set", "NAME=VALUE...", "change settings with the configuration's checks", Operands::OneOrMore, "",
     "a setting", "capacity=1000", true, setSettings},
    {"--help", "", "show this text (-h and /? too, alone)", Operands::None, "", "", "", false,
     [](const std::vector<std::string>&, const LockLimit&) { return answer(helpText()); }},
    {"--version", "", "show the version", Operands::None, "", "", "", false,
     [](const std::vector<std::string>&, const LockLimit&) { return answer("qnbw " + std::string(versionText) + "\n"); }},
};

// This text and the two after it are wrapped by hand, and each ends in a newline because helpText
// joins them as they are. The test of the help refuses a line over 79 characters.
constexpr std::string_view about =
    "Keeps the names of the files downloaded with Telix, read from its usage log,\n"
    "in ALPHA.QBW and EXTEN.QBW in the current directory: menus on an 80 x 25\n"
    "screen to update, display, search, enter and print them.\n";

constexpr std::string_view withoutKeyboard =
    "With no keyboard to answer (cron, systemd), /U goes on by rule: a download\n"
    "name DOS cannot store is recorded under its alias (A-VERY-LONG-NAME.ZIP as\n"
    "A-V~1L5E.ZIP, the same in every run; --find of the long name finds it) and\n"
    "asked-for back-ups get ALPHA.BAK and EXTEN.BAK, each said on standard error.\n";

// Describes the statuses that the commands set elsewhere, so a change there needs one here:
// findNames, for instance, gives 1 when nothing matched.
constexpr std::string_view exitStatus =
    "Exit status: 0 the update or the command ended normally; 1 the update ended\n"
    "on an error, an alert, the files locked too long or the keyboard gone where\n"
    "no rule answers, or a command matched nothing, refused a name or a value, or\n"
    "--check found a problem; 2 the command line wrongly made, or a command met a\n"
    "data or settings file missing, damaged or another program's, or any other\n"
    "error; 128+n ended by signal n.\n"
    "Start it in a directory that holds SETUP.QBW, ALPHA.QBW and EXTEN.QBW;\n"
    "qnbw-init creates a new set of files. See qnbw(1).\n";

// Where what each item does begins.
constexpr std::size_t itemColumn = 23;

// Gives --find PATTERN... for a command with a synopsis and the bare --check for one without,
// leaving no blank at the end.
std::string typedForm(const Command& command) {
  return command.synopsis.empty() ? std::string(command.name)
                                  : std::string(command.name) + " " + std::string(command.synopsis);
}

}  // namespace

// The span looks at a static array, so it and pointers to its rows stay valid for the whole run.
std::span<const Command> commandTable() { return commands; }

const Command* commandNamed(std::string_view name) {
  for (const Command& command : commands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// Dereferenced without a test, so the table must keep its --help row under exactly that name.
const Command& helpCommand() { return *commandNamed("--help"); }

// For --list this gives qnbw --list --by-extension; a command without an example gives just its
// name after qnbw, as in qnbw --check.
std::string commandExample(const Command& command) {
  std::string example = "qnbw ";
  example += command.name;
  if (!command.example.empty()) {
    example += ' ';
    example += command.example;
  }
  return example;
}

std::string helpText() {
  std::string text = "usage: qnbw [/U [--quiet]]\n";
  // Seven blanks, the length of "usage: ", put each command under the first qnbw.
  for (const Command& command : commands) text += "       qnbw " + typedForm(command) + "\n";
  text += about;
  text += "\n";
  addHelpItem(text, "/U", "update both data files from the usage log unattended", itemColumn);
  // /U is no row of the table, so its two items are written out here, ahead of the commands.
  addHelpItem(text, "/U --quiet, /U -q", "the same, printing only the names it recorded", itemColumn);
  for (const Command& command : commands) addHelpItem(text, typedForm(command), command.summary, itemColumn);
  text += "\n";
  text += withoutKeyboard;
  text += "\nSettings, as --settings prints them and --set takes them (NAME=VALUE):\n";
  text += settingsHelp();
  text += "\nExamples:\n";
  // Commands with an empty example, such as --check, are left out; the two lines after the loop
  // show uses that no single row can give.
  for (const Command& command : commands) {
    if (!command.example.empty()) text += "  " + commandExample(command) + "\n";
  }
  text += "  qnbw --check || qnbw --repair   (mend the files when the check finds faults)\n";
  text += "  qnbw /U --quiet        (for cron: silent unless names are new)\n";
  text += "\n";
  text += exitStatus;
  return text;
}

}  // namespace qnbw
