#include "import/NameCheck.h"

#include "base/Errors.h"
#include "console/Console.h"
#include "console/Cp437.h"
#include "passes/DownloadAlias.h"
#include "settings/Restrictions.h"
#include "settings/Settings.h"
#include "text/TextOps.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

// A double quote is no more a DOS name's than "*" is, and a stored name
// beginning with one would be read back as a quoted field running over the
// names behind it, which the next rewrite would lose.
bool holdsQuote(std::string_view name) { return name.find('"') != std::string_view::npos; }

bool isNotAFileName(std::string_view name) {
  return name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos ||
         name.find('*') != std::string_view::npos || name.find(' ') != std::string_view::npos ||
         holdsQuote(name) || (!name.empty() && name.front() == '.');
}

}  // namespace

std::string validateDownloadName(Console& console, std::string name, const std::function<void()>& redraw) {
  if (!needsNewName(name)) return name;
  console.beep();
  do {
    console.lineEnd();
    console.lineEnd();
    console.writeLine(name + " is either illegal or too long to be a filename.");
    console.writeLine();
    name = upperCase(console.inputText("Please rename it, or hit <Enter> to remove it: "));
  } while (name.size() > 12);
  // The length is not looked at again here: a longer name is cut to 12 when stored.
  while (isNotAFileName(name)) name = upperCase(console.inputText("That's not a filename.  Try again: "));
  redraw();
  return name;
}

std::string aliasNote(std::string_view name, std::string_view alias, bool restricted) {
  // A name from the log is bytes of the PC, each a character; a name of a megabyte is shown cut.
  const std::string shown = name.size() <= messageTextLimit
                                ? shownName(name)
                                : shownName(name.substr(0, messageTextLimit)) + cutNote(name.size());
  const std::string head = "qnbw: " + shown + (restricted ? " taken as " : " recorded as ") + std::string(alias);
  return head + (restricted ? ", which the restrictions leave out" : "") + ": no keyboard to rename it";
}

std::string checkedDownloadName(ProgramState& state, const std::string& name, const std::function<void()>& redraw) {
  try {
    return validateDownloadName(state.console, name, redraw);
  } catch (const NoKeyboard&) {
    if (!state.unattended()) throw;
    state.console.goOnWithoutKey();
    // The question may stand half asked; the analyzing screen goes back.
    redraw();
    std::string alias = downloadAlias(name);
    state.noteUnanswered(aliasNote(name, alias, isRestricted(alias, state.settings)));
    return alias;
  }
}

}  // namespace qnbw
