/*
 * Loads a data file into the program state's one list and shows it page by page, reading a key
 * between pages and at the end. Each drawn page returns its last number, and the pager starts the
 * next page one above it. The pager comes back to showList only when E is pressed where the
 * extension list is on offer; otherwise it ends in the restart.
 */
#include "view/ListDisplay.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "passes/Loading.h"
#include "store/EntryForms.h"
#include "store/FileList.h"
#include "text/NumberText.h"
#include "text/TextOps.h"
#include "turn/ProgramState.h"
#include "view/ListLayout.h"

namespace qnbw {

namespace {

// Behind a working screen of its own; the first page clears the progress
// text.
EntryStamp loadList(ProgramState& state, std::string_view fileName) {
  state.console.workingScreen();
  return readIntoList(state, fileName, LoadProgress::Display).stamp;
}

// Row 24, ending in column 80.
void writeLastEntry(Console& console, const std::string& text) {
  // A text of 40 characters starts at column 41 and so ends at 80.
  console.moveCursor(24, 81 - static_cast<int>(text.size()));
  console.write(text);
}

std::string keyInUpperCase(Console& console) {
  const std::string key = upperCase(console.readKey());
  console.write(key);
  return key;
}

// Pages through the list in the state. Returns only when the user asks for
// the extension list.
void pageThrough(ProgramState& state, std::string_view fileName) {
  Console& console = state.console;
  const EntryStamp stamp = loadList(state, fileName);
  // The extension list later refills this same list, so the count must be read after the load
  // above.
  const FileList& list = state.fileList();
  const bool alphabetical = fileName == alphaFileName;
  const bool offersExtension = alphabetical && state.settings.extensionListEnabled();
  const ListTexts texts = listTexts(list.count(), alphabetical, stamp);

  int shown = drawListPage(console, list, 1, texts, state.settings.twelveColumnFormat());
  // With 80 names the first page returns 80 and the loop is skipped; with 81 it runs once. An
  // empty list gives 0 < 0 and goes straight to the end prompt.
  while (shown < list.count()) {
    writeLastEntry(console, texts.lastEntry);
    console.moveCursor(24, 1);
    console.write(offersExtension ? "(M)ain, (E)xt list, or <Space>: " : "(M)ain Menu or <Space>: ");
    const std::string key = keyInUpperCase(console);
    if (key == "M") restart();
    // Where E is not offered it turns the page like other keys.
    if (key == "E" && offersExtension) return;
    shown = drawListPage(console, list, shown + 1, texts, state.settings.twelveColumnFormat());
  }

  writeLastEntry(console, texts.lastEntry);
  console.moveCursor(24, 1);
  if (offersExtension) {
    console.write("(E)xtension List or <Space>: ");
    if (keyInUpperCase(console) == "E") return;
  } else {
    console.keyPause("Hit any key: ");
  }
  restart();
}

}  // namespace

ListTexts listTexts(int count, bool alphabetical, const EntryStamp& stamp) {
  ListTexts texts;
  texts.countText = unsignedNumberText(static_cast<float>(count)) +
                    (alphabetical ? " Records Sorted Alphabetically" : " Records Sorted by Extension");
  texts.lastEntry = lastEntryText(stamp);
  return texts;
}

int drawListPage(Console& console, const FileList& list, int first, const ListTexts& texts,
                 bool twelveColumns) {
  console.clearScreen();
  console.setColor(0, 3);
  console.write(" Quennelbrightwhistler ");
  console.write(versionText);
  // The name takes 23 columns and the closing blank one, which leaves 56 for the version, these
  // blanks and the count text.
  console.writeBlanks(56 - static_cast<int>(versionText.size()) - static_cast<int>(texts.countText.size()));
  console.write(texts.countText);
  console.write(" ");
  console.setColor(7, 0);
  const int n = list.count();
  int number = first;
  for (; number <= n; ++number) {
    const ListSpot spot = listSpot(number, n);
    console.moveCursor(spot.row, spot.column);
    console.write(entryNumberText(number) + entryForm(list.at(number), twelveColumns));
    if (endsPage(number)) return number;
  }
  return n;
}

void showList(ProgramState& state, std::string_view fileName) {
  pageThrough(state, fileName);
  // Only the alphabetical list leads on, and the extension list nowhere.
  state.console.clearScreen();
  pageThrough(state, extenFileName);
  // The extension list never offers E, so the pager above restarts by itself; this call keeps the
  // [[noreturn]] promise plain to the compiler.
  restart();
}

}  // namespace qnbw
