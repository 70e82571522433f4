/*
 * Draws the last screen and ends the program by throwing EndProgram with status 0, so control does
 * not come back to the caller. An unattended run also gets a bar with the number of names
 * retrieved; an interactive one just has its cursor put on row 21. The notes and recorded names
 * gathered in the ProgramState leave inside the exception.
 */
#include "turn/Closing.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "text/NumberText.h"
#include "text/TextOps.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

// Column 0 means that no tab is made, which is how the empty lines are given.
struct CreditLine {
  int column;
  std::string_view text;
};

}  // namespace

void quitProgram(ProgramState& state) {
  Console& console = state.console;
  console.clearScreen();
  console.titleBar("Thanks for using Quennelbrightwhistler");
  console.lineEnd();
  console.lineEnd();
  console.lineEnd();
  // A named string, because the credits only view their text and it must last until the loop has
  // written it.
  const std::string version = "Quennelbrightwhistler  version " + std::string(versionText);
  const CreditLine credits[] = {
      {25, version},
      {0, ""},
      {18, "A re-creation for Linux of the DOS text-mode original,"},
      {18, "keeping its screens, its files and its ways."},
      {0, ""},
      {18, "Telix is the terminal program whose usage log"},
      {18, "Quennelbrightwhistler reads; the credit for Telix"},
      {18, "belongs to its makers."},
      {0, ""},
      {0, ""},
  };
  for (const CreditLine& line : credits) {
    if (line.column > 0) console.tabTo(line.column);
    console.writeLine(line.text);
  }
  if (state.unattended()) {
    console.lineEnd();
    console.lineEnd();
    console.setColor(0, 3);
    console.writeBlanks(13);
    console.write("Data update completed.  Download filenames retrieved:");
    std::string count = numberText(state.retrievedCount);
    console.write(count);
    // 13 blanks, 53 characters of text and 14 columns for the number fill the 80 of the row, so
    // the bar keeps its width whatever the length of the count.
    console.writeBlanks(14 - static_cast<int>(count.size()));
    console.setColor(7, 0);
    console.lineEnd();
    console.lineEnd();
    console.lineEnd();
  } else {
    console.moveCursor(21, 1);
  }
  // The decisions made for want of a keyboard hold now that the files are written.
  std::string notes;
  for (const std::string& line : state.unansweredNotes) notes += (notes.empty() ? "" : "\n") + line;
  EndProgram end{0, notes, {}};
  std::vector<FileNameEntry>& names = state.recordedNames;
  std::sort(names.begin(), names.end());
  // unique drops equal neighbours only, so the sort has to come first.
  names.erase(std::unique(names.begin(), names.end()), names.end());
  for (const FileNameEntry& name : names) end.recorded.push_back(trimTrailing(name.text()));
  throw end;
}

}  // namespace qnbw
