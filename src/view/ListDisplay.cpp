#include "view/ListDisplay.h"

#include <algorithm>

#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"
#include "store/EntryForms.h"
#include "store/FileList.h"
#include "textfile/FieldReader.h"
#include "host/InputFile.h"
#include "text/NumberText.h"
#include "text/TextOps.h"
#include "view/ListLayout.h"

namespace qnbw {

namespace {

// The display reads its file with a loader of its own rather than the
// update's: it draws its own working screen, makes no compatibility test,
// ends each spinner glyph with a line end, goes on with the spinner count
// of an earlier load, and leaves the progress text for the first page to
// clear. The capacity rule and its alert are the same.
EntryStamp loadList(ProgramState& state, std::string_view fileName) {
  Console& console = state.console;
  console.workingScreen();
  DataFileHeader header;
  bool fits = true;
  {
    InputFile file(fileName);
    FieldReader reader(file);
    header = readDataFileFields(reader);
    fits = readDataFileNames(reader, state.fileList(), state.settings.maxRecords,
                             [&] { console.spinnerStep(state.spinnerCounter, 3, true); });
  }
  // The file is closed before the alert.
  if (!fits) capacityAlert(state, fileName);
  return header.stamp;
}

// Row 24, ending in column 80.
void writeLastEntry(Console& console, const std::string& text) {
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
  const FileList& list = state.fileList();
  const bool alphabetical = fileName == alphaFileName;
  const bool offersExtension = alphabetical && state.settings.extensionListEnabled();
  const ListTexts texts = listTexts(list.count(), alphabetical, stamp);

  int shown = drawListPage(console, list, 1, texts, state.settings.displayFormat);
  while (shown < list.count()) {
    writeLastEntry(console, texts.lastEntry);
    console.moveCursor(24, 1);
    console.write(offersExtension ? "(M)ain, (E)xt list, or <Space>: " : "(M)ain Menu or <Space>: ");
    const std::string key = keyInUpperCase(console);
    if (key == "M") restart();
    if (key == "E" && offersExtension) return;
    shown = drawListPage(console, list, shown + 1, texts, state.settings.displayFormat);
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
  texts.countText = trimLeading(numberText(static_cast<float>(count))) +
                    (alphabetical ? " Records Sorted Alphabetically" : " Records Sorted by Extension");
  texts.lastEntry = lastEntryText(stamp);
  return texts;
}

int drawListPage(Console& console, const FileList& list, int first, const ListTexts& texts,
                 std::int16_t displayFormat) {
  console.clearScreen();
  console.setColor(0, 3);
  console.write(" Quennelbrightwhistler ");
  console.write(versionText);
  console.writeBlanks(56 - static_cast<int>(versionText.size()) - static_cast<int>(texts.countText.size()));
  console.write(texts.countText);
  console.write(" ");
  console.setColor(7, 0);
  const int n = list.count();
  int number = first;
  for (; number <= n; ++number) {
    const ListSpot spot = listSpot(number, n);
    console.moveCursor(spot.row, spot.column);
    console.write(entryNumberText(number) + entryForm(list.at(number), displayFormat));
    if (endsPage(number)) return number;
  }
  return n;
}

void showList(ProgramState& state, std::string_view fileName) {
  pageThrough(state, fileName);
  // Only the alphabetical list leads on, and the extension list nowhere.
  state.console.clearScreen();
  pageThrough(state, extenFileName);
  restart();
}

}  // namespace qnbw
