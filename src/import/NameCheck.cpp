#include "import/NameCheck.h"

#include "console/Console.h"
#include "settings/Settings.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// A double quote is no more a DOS name's than "*" is, and a stored name
// beginning with one would be read back as a quoted field running over the
// names behind it, which the next rewrite would lose.
bool holdsQuote(std::string_view name) { return name.find('"') != std::string_view::npos; }

bool isIllegal(std::string_view name) {
  return name.size() > 12 || name.find('*') != std::string_view::npos ||
         name.find('\\') != std::string_view::npos || holdsQuote(name);
}

bool isNotAFileName(std::string_view name) {
  return name.find('\\') != std::string_view::npos || name.find("..") != std::string_view::npos ||
         name.find('*') != std::string_view::npos || name.find(' ') != std::string_view::npos ||
         holdsQuote(name) || (!name.empty() && name.front() == '.');
}

}  // namespace

bool isIllegalName(std::string_view name) { return isIllegal(name); }

std::string validateDownloadName(Console& console, std::string name, const std::function<void()>& redraw) {
  if (!isIllegal(name)) return name;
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

}  // namespace qnbw
