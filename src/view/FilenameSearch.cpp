/*
 * Runs the filename search as a loop: ask for an argument, sort it with searchRequest, then change
 * the match length, complain or search. A search goes over the list twice, first to mark and count
 * the hits and then to show them, because the number widths and the page prompt need the total in
 * advance. Both passes share one HitMarks vector, which must be all zero again when a search
 * returns. The way out is restart, after Enter alone or M at a prompt.
 */
#include "view/FilenameSearch.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "settings/SettingRules.h"
#include "settings/Settings.h"
#include "store/EntryForms.h"
#include "store/FileList.h"
#include "text/NumberText.h"
#include "text/TextOps.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"
#include "view/ListLayout.h"
#include "view/SearchRule.h"

namespace qnbw {

namespace {

// One flag per entry of the list, so that a search never touches the names.
using HitMarks = std::vector<unsigned char>;

std::string searchScreen(ProgramState& state) {
  Console& console = state.console;
  const float matchLength = state.settings.searchMatchLength;
  console.clearScreen();
  console.titleBar(" Quennelbrightwhistler Filename Search ");
  console.moveCursor(4, 1);
  console.writeLine("You may search using a whole filename or a partial filename.");
  console.writeLine("Enter a filename argument, and the entire argument will be");
  console.writeLine("searched for, as well as all other records which match the");
  if (matchLength > 1) {
    // writeNumber brings a blank on either side of the number, so the texts around it have none of
    // their own.
    console.write("argument's first");
    console.writeNumber(matchLength);
    console.writeLine("characters.  Or you may use the asterisk");
  } else {
    console.writeLine("argument's first character.  Or you may use the asterisk");
  }
  console.writeLine("for a wildcard.  Hit <Enter> alone to exit.");
  console.writeLine();
  // In capitals, so that n means N and a typed abc.zip finds ABC.ZIP.
  return upperCase(console.inputText("Input argument to search for, or (N)arrow/Broaden search: "));
}

// The new value is written to SETUP.QBW at once and the search goes on with it.
void askMatchLength(ProgramState& state) {
  Console& console = state.console;
  for (;;) {
    console.writeLine();
    const std::optional<float> matchLength =
        matchLengthAnswer(console.inputNumber("How many leading characters must match for a record to be displayed? "));
    if (matchLength) {
      state.settings.searchMatchLength = *matchLength;
      {
        // The lock is taken after the answer has come and covers just the save; the inner block
        // gives it back before the search screen returns.
        const TurnLock lock(state);
        state.loadedSettings = saveSettingsChanges(lock.directoryLock(), state.loadedSettings, state.settings);
      }
      // Both copies now hold what the save handed back, so the next save compares with that.
      state.settings = state.loadedSettings;
      return;
    }
    console.writeLine();
    console.writeLine("The maximum is 12 and the minimum is 1.");
  }
}

// As wide as its text: a blank either side and a line end while they fit.
void resultsTitleBar(Console& console, const std::string& title) {
  console.clearScreen();
  // A title of 78 characters with its two blanks is exactly 80 wide; a longer one goes out bare.
  if (title.size() < 79) {
    console.textBar(" " + title + " ");
    console.lineEnd();
  } else {
    console.textBar(title);
  }
}

// The first pass turns a spinner of a pace of its own: a glyph every 26
// entries, never a line end.
constexpr SpinnerCycle searchSpinner{26};

// Sets marks[i - 1] for each matching entry i, list positions counting from 1, and returns how
// many there are. The marks must be clear at the start. The spinner's counter is left where it
// stopped, and an abandoned listing goes on from there.
int markHits(ProgramState& state, const SearchArgument& argument, HitMarks& marks) {
  Console& console = state.console;
  const FileList& list = state.fileList();
  console.moveCursor(3, 1);
  console.write("Working ...");
  state.spinnerCounter = 0;
  int hits = 0;
  // The scan may stop before the list does. The listing pass ends by the same test, so it reaches
  // every mark set here.
  for (int i = 1; i <= list.count() && !scanEndsAt(list.at(i), argument); ++i) {
    console.spinnerStep(state.spinnerCounter, searchSpinner, 3, 13, false);
    if (isHit(list.at(i), argument)) {
      marks[i - 1] = 1;
      ++hits;
    }
  }
  console.moveCursor(3, 1);
  // Wipes the eleven characters of the message, the gap and the glyph in column 13.
  console.writeBlanks(14);
  return hits;
}

// The total comes along because the layout depends on it: the first of 9 hits reads "1 A0001.ZIP",
// the first of 10 "1  A0001.ZIP".
void listHit(ProgramState& state, const FileNameEntry& entry, const SearchArgument& argument, int number,
             int hits) {
  Console& console = state.console;
  const ListSpot spot = listSpot(number, hits);
  console.moveCursor(spot.row, spot.column);
  console.write(unsignedNumberText(static_cast<float>(number)));
  console.tabTo(spot.column + hitNumberWidth(number, hits));
  if (isExactMatch(entry, argument)) {
    console.setColor(0, 7);
    // The argument is written instead of the entryForm, so an exact match keeps its plain spelling
    // in the twelve-column display too.
    console.writeLine(argument.text);
    console.setColor(7, 0);
  } else {
    console.writeLine(entryForm(entry, state.settings.twelveColumnFormat()));
  }
}

enum class PageAnswer { NextPage, Abandon };

PageAnswer pagePrompt(ProgramState& state, const std::string& title, int hits) {
  Console& console = state.console;
  const float count = static_cast<float>(hits);
  // Aligned to the right: 1234 takes five characters with its leading blank and starts in column
  // 59; the blank after it and the sixteen characters of text then end in column 80.
  console.moveCursor(24, 64 - static_cast<int>(numberText(count).size()));
  console.writeNumber(count);
  console.write("records qualify.");
  console.moveCursor(24, 1);
  console.write("(S)earch Menu, (M)ain Menu, or any other key: ");
  const std::string key = upperCase(console.readKey());
  console.write(key);
  if (key == "M") restart();
  if (key == "S") {
    // Eighty blank characters that clear the row (writeBlanks of 80 would write none).
    console.moveCursor(24, 1);
    console.write(blankText(80));
    console.moveCursor(24, 1);
    console.write("Working ...");
    return PageAnswer::Abandon;
  }
  resultsTitleBar(console, title);
  return PageAnswer::NextPage;
}

// One search: the title bar, the pass that marks and counts the hits, the
// pass that lists them and clears every mark, and the end-of-list prompt.
void search(ProgramState& state, const SearchArgument& argument, HitMarks& marks) {
  Console& console = state.console;
  const FileList& list = state.fileList();
  const std::string title = searchTitle(argument);
  resultsTitleBar(console, title);
  const int hits = markHits(state, argument, marks);

  int listed = 0;
  bool abandoned = false;
  for (int i = 1; i <= list.count() && !scanEndsAt(list.at(i), argument); ++i) {
    // After S no more hits are shown, but the walk goes on to clear the remaining marks; the next
    // search would otherwise list them as its own.
    if (abandoned) {
      console.spinnerStep(state.spinnerCounter, 24, false);
      marks[i - 1] = 0;
      continue;
    }
    if (marks[i - 1] == 0) continue;
    marks[i - 1] = 0;
    ++listed;
    listHit(state, list.at(i), argument, listed, hits);
    // With exactly 80 hits the page is full but nothing follows, so the end-of-list prompt comes
    // instead of this one.
    if (endsPage(listed) && listed != hits) abandoned = pagePrompt(state, title, hits) == PageAnswer::Abandon;
  }
  if (abandoned) return;

  if (hits == 0) {
    console.moveCursor(8, 1);
    console.write(std::string(alphaFileName) + " contains no records which meet the search criterion.");
  }
  console.moveCursor(24, 1);
  console.write("End of list.  (M)ain Menu, or any other key for another search: ");
  const std::string key = upperCase(console.readKey());
  console.write(key);
  if (key == "M") {
    console.clearScreen();
    restart();
  }
}

}  // namespace

void runFilenameSearch(ProgramState& state) {
  Console& console = state.console;
  // One vector serves all the searches of a visit; its size stays right because the list does not
  // change meanwhile.
  HitMarks marks(static_cast<std::size_t>(state.fileList().count()), 0);
  for (;;) {
    const std::string typed = searchScreen(state);
    switch (searchRequest(typed)) {
      case SearchRequest::Narrow:
        askMatchLength(state);
        break;
      case SearchRequest::Leave:
        // restart does not come back, so this case needs no break.
        restart();
      case SearchRequest::Illegal:
        console.writeLine();
        console.keyPause("Argument is illegal.  Hit any key ");
        break;
      case SearchRequest::TooLong:
        console.writeLine();
        console.keyPause("Argument is too long.  Hit any key ");
        break;
      case SearchRequest::TwoWildcards:
        console.moveCursor(16, 1);
        console.writeLine("Only one wildcard allowed per argument, please.");
        console.writeLine();
        console.keyPause("Hit any key: ");
        break;
      case SearchRequest::Search:
        search(state, searchArgument(typed, state.settings.searchMatchLength), marks);
        break;
    }
  }
}

}  // namespace qnbw
