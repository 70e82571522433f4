// The list display and the filename search on a full list (5461 names)
// drawn into the headless console: the work between a key and the screen
// that answers it, which must stay well under a frame (16 ms).
#include <cstdio>
#include <string>

#include <benchmark/benchmark.h>

#include "base/Errors.h"
#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "turn/ProgramState.h"
#include "view/FilenameSearch.h"
#include "view/ListDisplay.h"

namespace {

using namespace qnbw;

constexpr int fullList = maxListCapacity;

// 5461 names in alphabetical order, every one ending in .ZIP.
void fillList(FileList& list) {
  list.truncate(0);
  for (int i = 1; i <= fullList; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "F%06d.ZIP", i);
    list.append(FileNameEntry(name));
  }
}

// A page change: the screen cleared, the title bar and the next 80 names,
// going round all 69 pages; in the standard form (0) and the 12-column form (1).
void BM_DisplayPageChange(benchmark::State& state) {
  HeadlessBackend keys;
  Console console(keys);
  FileList list(fullList);
  fillList(list);
  const ListTexts texts = listTexts(list.count(), true, EntryStamp{920415, 143015});
  const bool twelveColumns = state.range(0) == 1;
  int first = 1;
  for (auto _ : state) {
    const int last = drawListPage(console, list, first, texts, twelveColumns);
    first = last >= list.count() ? 1 : last + 1;
    benchmark::DoNotOptimize(console.screen().at(22, 64));
  }
}
BENCHMARK(BM_DisplayPageChange)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A search with an argument beginning with an asterisk, which scans the
// whole list: from the search screen and the typed line to the first page
// of 80 hits and its prompt ("M" ends it), or on through S and the walk
// that clears the remaining marks to the next search screen (Enter ends it).
void BM_SearchWholeList(benchmark::State& state) {
  HeadlessBackend keys;
  Console console(keys);
  ProgramState program(console);
  program.settings.searchMatchLength = 3;
  program.settings.displayFormat = 0;
  program.list.emplace(fullList);
  fillList(program.fileList());
  const std::string typed = state.range(0) == 0 ? "*.ZIP\rM" : "*.ZIP\rS\r";
  for (auto _ : state) {
    keys.type(typed);
    try {
      runFilenameSearch(program);
    } catch (const RestartTurn&) {
    }
    benchmark::DoNotOptimize(console.screen().at(24, 80));
  }
  if (console.screen().rowText(24).find("5461 records qualify.") == std::string::npos && state.range(0) == 0)
    state.SkipWithError("the search did not list the whole list");
}
BENCHMARK(BM_SearchWholeList)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
