#include "commands/Commands.h"

#include <exception>
#include <new>
#include <string_view>

#include "base/Errors.h"
#include "base/Names.h"
#include "commands/ListCommands.h"
#include "commands/ShellText.h"
#include "commands/PairCommands.h"
#include "turn/ErrorHandler.h"

namespace qnbw {

namespace {

constexpr std::string_view usageText =
    "usage: qnbw [/U [--quiet]]\n"
    "       qnbw --find PATTERN...\n"
    "       qnbw --list [--by-extension]\n"
    "       qnbw --add NAME...\n"
    "       qnbw --remove NAME...\n"
    "       qnbw --check | --repair\n"
    "Keeps the names of the files downloaded with Telix, read from its usage log,\n"
    "in ALPHA.QBW and EXTEN.QBW in the current directory: menus on an 80 x 25\n"
    "screen to update, display, search, enter and print them.\n"
    "\n"
    "  /U                update both data files from the usage log unattended\n"
    "  /U --quiet, /U -q the same, printing only the names it recorded\n"
    "  --find PATTERN... print the recorded names that match, alphabetically;\n"
    "                    * is any run, ? one character, whatever the case\n"
    "  --list            print every recorded name, alphabetically\n"
    "  --by-extension    with --list: in the order of the extension list\n"
    "  --add NAME...     record names as the manual entry does\n"
    "  --remove NAME...  take recorded names out of both data files\n"
    "  --check           tell what is wrong with the data files, a line each\n"
    "  --repair          mend that: both files get every name either holds\n"
    "  --help, -h, /?    show this text\n"
    "  --version         show the version\n"
    "\n"
    "With no keyboard to answer (cron, systemd), /U goes on by rule: a download\n"
    "name DOS cannot store is recorded under its alias (A-VERY-LONG-NAME.ZIP as\n"
    "A-VER~40.ZIP, the same in every run; --find of the long name finds it) and\n"
    "asked-for back-ups get ALPHA.BAK and EXTEN.BAK, each said on standard error.\n"
    "\n"
    "Examples:\n"
    "  qnbw --find '*.ZIP' 'readme*'     qnbw --list --by-extension\n"
    "  qnbw --add FOO.ZIP BAR.ARC        qnbw --remove FOO.ZIP\n"
    "  qnbw --check                      qnbw --repair\n"
    "  qnbw /U --quiet                   (for cron: silent unless names are new)\n"
    "\n"
    "Exit status of a command: 0 done; 1 nothing matched, a name was refused, or\n"
    "--check found a problem; 2 a data or settings file missing, damaged or\n"
    "another program's, or any other error. Of /U and the menus: 0 ended normally\n"
    "(/U: the update completed); 1 an error, an alert, the files locked too long,\n"
    "or the keyboard gone where no rule answers; 128+n ended by signal n.\n"
    "Start it in a directory that holds SETUP.QBW, ALPHA.QBW and EXTEN.QBW;\n"
    "qnbw-init creates a new set of files. See qnbw(1).\n";

CommandResult answer(std::string_view text) {
  CommandResult result;
  result.out = text;
  return result;
}

CommandResult usageError(std::string_view line) {
  return failedWith("qnbw: " + std::string(line) + "; qnbw --help lists the commands");
}

CommandResult dispatch(const std::vector<std::string>& arguments, const LockLimit& lockLimit) {
  const std::string& command = arguments.front();
  const std::vector<std::string> rest(arguments.begin() + 1, arguments.end());
  if (command == "--help" || command == "--version") {
    if (!rest.empty()) return usageError(command + " takes nothing after it");
    return command == "--help" ? answer(usageText) : answer("qnbw " + std::string(versionText) + "\n");
  }
  if (command == "--find") {
    if (rest.empty()) return usageError("--find needs a pattern, as in qnbw --find '*.ZIP'");
    return findNames(rest);
  }
  if (command == "--list") {
    if (rest.empty()) return listNames(false);
    if (rest.size() == 1 && rest.front() == "--by-extension") return listNames(true);
    return usageError("--list takes nothing after it but --by-extension");
  }
  if (command == "--add" || command == "--remove") {
    if (rest.empty()) return usageError(command + " needs a name, as in qnbw " + command + " FOO.ZIP");
    return command == "--add" ? addNames(rest, lockLimit) : removeNames(rest, lockLimit);
  }
  if (command == "--check" || command == "--repair") {
    if (!rest.empty()) return usageError(command + " takes nothing after it");
    return command == "--check" ? checkPair() : repairPair(lockLimit);
  }
  return usageError("unknown command " + quotedArgument(command));
}

}  // namespace

bool isCommandLine(const std::vector<std::string>& arguments) {
  return !arguments.empty() && arguments.front().starts_with("--");
}

bool changesFiles(const std::vector<std::string>& arguments) {
  return !arguments.empty() &&
         (arguments.front() == "--add" || arguments.front() == "--remove" || arguments.front() == "--repair");
}

CommandResult runCommandLine(const std::vector<std::string>& arguments, const LockLimit& lockLimit) {
  try {
    return dispatch(arguments, lockLimit);
  } catch (const ProgramError& error) {
    return failedWith(endMessage(error.code, error.what()));
  } catch (const std::bad_alloc&) {
    return failedWith(endMessage(ErrorCode::OutOfMemory, "out of memory"));
  } catch (const std::exception& error) {
    return failedWith(std::string("qnbw: ") + error.what());
  }
}

}  // namespace qnbw
