/*
 * Runs the typing dialogue as a loop over Step values, in which the handlers do their screen work
 * and return the step to run next. They share one Entry, whose list has the new names behind the
 * loaded ones, so slot numbers and counts are derived from the list and from loaded. Names stay in
 * memory through typing, review and correction. Only the hand-over takes the lock, reads the
 * alphabetical file again, puts the typed names behind its names and passes the result to
 * finishManualEntry.
 */
#include "entry/ManualEntry.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "dos/CommandInterpreter.h"
#include "entry/EntryPasses.h"
#include "entry/EntryRules.h"
#include "passes/Loading.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "text/NumberText.h"
#include "text/TextOps.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"

namespace qnbw {

namespace {

constexpr std::string_view directoryHint =
    "To view a directory, input path and file parameters, such as c:\\mysub\\*.zip/w";

// Where the typing goes next, after each screen.
enum class Step { EntryScreen, Names, Review, Correction, HandOver };

// The list holds the loaded names (positions 1 to loaded) and then the new
// ones in the order typed.
struct Entry {
  ProgramState& state;
  Console& console;
  FileList& list;
  // Changes at the hand-over, when the file is read again, so slots are worked out from it at the
  // time of use.
  int loaded;

  int newCount() const { return list.count() - loaded; }
  // Slots count on from the loaded names: with 523 loaded and nothing typed, the next is 524.
  int nextSlot() const { return list.count() + 1; }
  float maxRecords() const { return state.settings.maxRecords; }
  // Two bounds count here, the limit from the settings and the capacity of the list itself.
  bool full() const { return noRoomLeft(list.count(), maxRecords(), list.capacity()); }
};

void titleBar(Console& console) {
  console.titleBar(" Quennelbrightwhistler Manual Data Entry ");
}

void entryScreen(Entry& entry) {
  Console& console = entry.console;
  // Puts the list back to the loaded names, so that names() starts with no new ones and checks for
  // room before its first prompt.
  entry.list.truncate(entry.loaded);
  console.clearScreen();
  titleBar(console);
  console.moveCursor(3, 1);
  console.write("Alphabetical list contains");
  // writeNumber sets the blanks around the number itself, so the texts beside it have none. The
  // limit below goes through numberText, as a full stop follows it directly.
  console.writeNumber(static_cast<float>(entry.loaded));
  console.write("filenames.  Current limit is");
  console.write(numberText(entry.maxRecords()));
  console.writeLine(".");
  console.writeLine();
}

[[noreturn]] void noRoom(Console& console) {
  console.writeLine();
  console.writeLine("Sorry, you have no more room.  Choose Configuration Setup");
  console.writeLine("from main menu to increase your data file limit.");
  console.writeLine();
  console.writeLine();
  console.keyPauseEchoed("Hit any key to continue: ");
  restart();
}

// Says nothing while there is ample room. With a limit of 700 the first warning comes at slot 696,
// with room for 5 more.
void warning(Entry& entry) {
  const std::optional<float> room = roomWarning(entry.nextSlot(), entry.maxRecords());
  if (!room) return;
  entry.console.writeLine();
  entry.console.write("WARNING: You have room for only");
  entry.console.writeNumber(*room);
  entry.console.writeLine("more filenames!");
}

std::string prompt(Entry& entry) {
  return entry.console.inputText("Input filename #" + slotText(entry.nextSlot()) + " (or <Enter> to move on): ");
}

void afterListing(Console& console) {
  console.writeLine(directoryHint);
  console.writeLine();
}

// The message stands until a key; then the prompt takes its row.
void refuse(Console& console, std::string_view message) {
  console.writeLine();
  console.beep();
  // Read after the line end and before the message, so it is the message's own row even if the
  // line end scrolled the screen.
  const int row = console.cursorRow();
  console.write(message);
  console.readKey();
  console.moveCursor(row, 1);
  // Covers the longer of the two messages, 54 characters, and stays short of column 80 so that the
  // cursor does not wrap.
  console.writeBlanks(75);
  console.moveCursor(row, 1);
}

// Kept apart from capacityReached so that takeUpAlphabeticalFile can add its own lines before the
// key is awaited.
void capacityReachedLines(Entry& entry) {
  Console& console = entry.console;
  console.writeLine();
  console.write("The maximum file capacity of");
  console.writeNumber(entry.maxRecords());
  console.writeLine("has been reached.");
}

void capacityReached(Entry& entry) {
  capacityReachedLines(entry);
  entry.console.inputText("Hit <Enter> to continue: ");
}

// Offered when the last new name was deleted.
Step noData(Console& console) {
  console.writeLine();
  console.writeLine("You've input a net total of no data.");
  console.writeLine();
  console.write("(M)ore manual entry, or any other key for Main Menu: ");
  const std::string key = upperCase(console.readKey());
  console.writeLine(key);
  if (key == "M") return Step::EntryScreen;
  restart();
}

// Asked after a correction, which may have deleted the only new name, and after the list fills up.
Step netCount(Entry& entry) {
  if (netCountCheck(entry.newCount()) == NetCount::NoData) return noData(entry.console);
  return Step::Review;
}

// Names one per line until the empty line or a full list.
Step names(Entry& entry) {
  Console& console = entry.console;
  if (entry.newCount() == 0) {
    if (entry.full()) noRoom(console);
    afterListing(console);
  }
  warning(entry);
  for (;;) {
    // The slot in the prompt moves on only when a name is appended, so a refused name or a listing
    // asks for the same slot again.
    const std::string line = prompt(entry);
    const TypedLine typed = classifyTypedLine(line, entry.state.settings);
    switch (typed.kind) {
      case TypedLineKind::ListPath:
        console.clearScreen();
        titleBar(console);
        console.lineEnd();
        console.writeLine();
        runCommand(console, "dir " + line);
        afterListing(console);
        warning(entry);
        break;
      case TypedLineKind::ListCurrent:
        console.clearScreen();
        runCommand(console, "dir/w/p");
        afterListing(console);
        warning(entry);
        break;
      case TypedLineKind::EndOfTyping:
        // An empty line with nothing typed leaves for the main menu, as there would be nothing to
        // review.
        if (entry.newCount() == 0) restart();
        return Step::Review;
      case TypedLineKind::Illegal:
        refuse(console, "ERROR: That filename is illegal.  Hit any key: ");
        break;
      case TypedLineKind::TooLong:
        refuse(console, "ERROR: Too many characters in filename.  Hit any key: ");
        break;
      case TypedLineKind::Restricted:
        console.writeLine();
        console.writeLine(typed.name + " is restricted from entry.");
        console.writeLine("You may change this restriction in the Configuration Setup menu.");
        console.writeLine();
        break;
      case TypedLineKind::Accepted:
        entry.list.append(FileNameEntry(typed.name));
        // Tested after the append, so the name that fills the list ends the typing without an
        // empty line: with 698 loaded and a limit of 700 that is the second name.
        if (entry.full()) {
          capacityReached(entry);
          return netCount(entry);
        }
        warning(entry);
        break;
    }
  }
}

Step review(Entry& entry) {
  Console& console = entry.console;
  console.clearScreen();
  console.writeLine("You've just input the following filename(s):");
  console.writeLine();
  for (int line = 1; line <= entry.newCount(); ++line) {
    if (reviewPausesBefore(line)) {
      console.writeLine();
      console.inputText("Hit <Enter> to continue: ");
      console.clearScreen();
      console.writeLine("You've just input the following filenames: (cont.)");
      console.writeLine();
    }
    const int slot = entry.loaded + line;
    console.writeLine(slotText(slot) + " " + std::string(entry.list.at(slot).text()));
  }
  console.writeLine();
  console.writeLine("Is everything correct? (Y/n)");
  console.write("or (M)ore entries, (R)elist, or (A)bort: ");
  const std::string key = upperCase(console.readKey());
  console.writeLine(key);
  if (key == "N") return Step::Correction;
  // Nothing has been written to the files yet, so an abort has nothing to undo.
  if (key == "A") restart();
  if (key == "R") return Step::Review;
  console.writeLine();
  // A key not tested for here accepts the names, Enter among them.
  if (key != "M") return Step::HandOver;
  // names() checks for room only when there are no new names, so a full list has to be held back
  // here.
  if (!entry.full()) return Step::Names;
  capacityReached(entry);
  return Step::Review;
}

// Which new entry to correct; none when the answer is no change.
std::optional<int> entryToFix(Entry& entry) {
  const int first = entry.loaded + 1;
  const int last = entry.list.count();
  if (first == last) return first;
  for (;;) {
    entry.console.writeLine();
    entry.console.write("Fix which entry? (" + slotText(first) + "-" + slotText(last) + ", or <Enter> for no change");
    // inputNumber prints the end of the question. A number outside first to last asks again: with
    // slots 2 to 4, both 1 and 5 do.
    const FixAnswer answer = fixAnswer(entry.console.inputNumber(") "), first, last);
    if (answer.choice == FixChoice::NoChange) return std::nullopt;
    if (answer.choice == FixChoice::Entry) return answer.slot;
  }
}

// The old name stands where the new one is typed, so typing overwrites it.
Step correction(Entry& entry) {
  Console& console = entry.console;
  const std::optional<int> slot = entryToFix(entry);
  if (!slot) return Step::Review;
  const std::string number = slotText(*slot);
  for (;;) {
    console.writeLine();
    console.writeLine("Enter new data for record #" + number + ", or hit <Enter> to delete it.");
    console.writeLine(number + " " + std::string(entry.list.at(*slot).text()));
    // writeLine left the cursor a row below. The column skips the number and one blank: for "3
    // B.ZIP" it is 1 + 2 = 3, the first letter of the name.
    console.moveCursor(console.cursorRow() - 1, static_cast<int>(number.size()) + 2);
    // Gives only what was typed: x over B.ZIP shows x.ZIP on the screen but yields x.
    const std::string typed = console.inputText("");
    if (typed.empty()) {
      auto& entries = entry.list.entries();
      // Slots count from 1, the vector from 0. The later names move up one slot.
      entries.erase(entries.begin() + (*slot - 1));
      return netCount(entry);
    }
    // Only the length is tested: the corrected name is taken as typed.
    if (typed.size() <= entryWidth) {
      entry.list.at(*slot) = FileNameEntry(upperCase(typed));
      return netCount(entry);
    }
    // The answer is dropped and the same slot is asked for again, its old name unchanged.
    console.inputText("ERROR: Filename has too many characters.  Hit <Enter> ");
    console.writeLine();
  }
}

// ALPHA.QBW as it stands now, under the lock, with the names typed behind
// its names: another run may have changed it since this entry loaded it.
// The merge then removes, with its message, a typed name recorded
// meanwhile; a typed name that no longer finds room is left out, and the
// user told. Returns the stamp the file has now, which both files keep.
EntryStamp takeUpAlphabeticalFile(Entry& entry) {
  // Copied out first, because the list is overwritten below, possibly more than once.
  const std::vector<FileNameEntry> typed(entry.list.entries().begin() + entry.loaded, entry.list.entries().end());
  // Names the user has already been told about. A round that leaves out only these ends without
  // asking again.
  std::vector<FileNameEntry> told;
  for (;;) {
    FileList current(entry.list.capacity());
    const DataFileHeader header = readDataFileInto(entry.state, alphaFileName, current, true);
    std::vector<FileNameEntry> left;
    entry.list.entries() = current.entries();
    // Moves together with the list; otherwise newCount() below would count names from the file as
    // typed ones.
    entry.loaded = current.count();
    for (const FileNameEntry& name : typed) {
      if (entry.full()) {
        left.push_back(name);
      } else {
        entry.list.append(name);
      }
    }
    // Holds at once when nothing was left out, since all_of is true for an empty range.
    if (std::all_of(left.begin(), left.end(),
                    [&](const FileNameEntry& name) { return std::find(told.begin(), told.end(), name) != told.end(); })) {
      entry.state.counters.newNameCount = static_cast<float>(entry.newCount());
      // No typed name found room, so there is nothing to merge.
      if (entry.newCount() == 0) restart();
      return header.stamp;
    }
    Console& console = entry.console;
    capacityReachedLines(entry);
    console.writeLine("Another QNBW has added filenames meanwhile; these were not entered:");
    for (const FileNameEntry& name : left) console.writeLine(name.text());
    told = left;
    // The file may change again while the key is awaited: it is read anew.
    console.inputText("Hit <Enter> to continue: ");
  }
}

}  // namespace

void runManualEntry(ProgramState& state) {
  Entry entry{state, state.console, state.fileList(), state.fileList().count()};
  Step step = Step::EntryScreen;
  for (;;) {
    switch (step) {
      case Step::EntryScreen:
        entryScreen(entry);
        step = names(entry);
        break;
      case Step::Names:
        step = names(entry);
        break;
      case Step::Review:
        step = review(entry);
        break;
      case Step::Correction:
        step = correction(entry);
        break;
      case Step::HandOver: {
        // The names go into the files as they are now, one writer at a time.
        const TurnLock lock(state);
        // Has to come before finishManualEntry, because it sets entry.loaded to the count of names
        // now in the file. The lock is held across both calls.
        const EntryStamp stamp = takeUpAlphabeticalFile(entry);
        finishManualEntry(state, entry.loaded, stamp);
      }
    }
  }
}

}  // namespace qnbw
