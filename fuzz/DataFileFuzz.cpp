// The data file loader: the input is ALPHA.QBW, loaded as every operation
// loads it (the spinner, the alerts for a file that is not ours or holds
// more names than the capacity), and read again from memory by the format's
// own functions: both must find the same header and names. The names
// loaded must load again once written, and are put in both orders of the
// merges, as an update puts an old list and new names.
//
// Choices: byte 0, the capacity (the settings' maximum records, the list
// made as the program makes it); byte 1, where the load's spinner turns;
// byte 2, how many of the names count as the old part of a merge (0-255
// of 256), sorted when it is even;
// the bytes from 3, keys for the alerts.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/Preparation.h"
#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "passes/Loading.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "store/MergeOrder.h"
#include "textfile/FieldReader.h"
#include "turn/ProgramState.h"

namespace {

using namespace qnbw;
using namespace qnbw::fuzz;

constexpr float capacities[] = {700, 3, 1, 5461, 2.5f, 1.5f, 10, 0.6f};

struct Reading {
  Outcome outcome;
  std::optional<DataFileHeader> header;
  bool fits = false;
  std::vector<FileNameEntry> names;
};

// The format's functions on the bytes in memory, with the same limits.
Reading readInMemory(std::string_view input, float maxRecords, int capacity) {
  Reading reading;
  FileList list(capacity);
  reading.outcome = outcomeOf([&] {
    FieldReader reader = FieldReader::fromText(input);
    reading.header = readDataFileHeader(reader);
    if (reading.header) reading.fits = readDataFileNames(reader, list, maxRecords);
  });
  reading.names = list.entries();
  return reading;
}

bool sameStamp(const DataFileHeader& a, const DataFileHeader& b) {
  const auto same = [](float x, float y) { return x == y || (std::isnan(x) && std::isnan(y)); };
  return same(a.stamp.date, b.stamp.date) && same(a.stamp.time, b.stamp.time);
}

void mergeInBothOrders(const std::vector<FileNameEntry>& names, unsigned oldShare) {
  const int oldCount = static_cast<int>(names.size() * oldShare / 256);
  for (MergeOrder order : {MergeOrder::Alphabetical, MergeOrder::ByExtension}) {
    const auto less = order == MergeOrder::Alphabetical
                          ? +[](const FileNameEntry& a, const FileNameEntry& b) { return a < b; }
                          : extensionOrderLess;
    std::vector<FileNameEntry> entries = names;
    // The old part as the data file of that order holds it, or, for odd
    // shares, in the order of a file put together by hand.
    if (oldShare % 2 == 0) std::stable_sort(entries.begin(), entries.begin() + oldCount, less);
    std::vector<FileNameEntry> before = entries;
    std::size_t dots = 0;
    sortMergedList(entries, oldCount, order, [&] { ++dots; });
    require(dots >= names.size() - static_cast<std::size_t>(oldCount), "a new name of a merge had no dot");
    require(std::is_sorted(entries.begin(), entries.end(), less), "a merge left the names out of order");
    std::sort(before.begin(), before.end());
    std::vector<FileNameEntry> after = entries;
    std::sort(after.begin(), after.end());
    require(before == after, "a merge lost or made up names");
    std::size_t copies = 0;
    for (const DuplicateRun& run : duplicateRuns(entries)) {
      require(run.copies > 0 && run.first + run.copies < entries.size(), "a run of copies outside the list");
      for (std::size_t i = 1; i <= run.copies; ++i) {
        require(entries[run.first + i] == entries[run.first], "a run of copies holds another name");
      }
      copies += run.copies;
    }
    const std::size_t distinct = static_cast<std::size_t>(std::unique(after.begin(), after.end()) - after.begin());
    // Equal names in the extension order stand together as well.
    require(entries.size() - copies == distinct, "the runs of copies miss some");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchDirectory scratch;
  const std::string_view input = inputText(data, size);
  const std::string_view choices = choicesOf(input);
  writeFile("ALPHA.QBW", input);

  HeadlessBackend keys(choices.size() > 3 ? choices.substr(3) : std::string_view());
  Console console(keys);
  ProgramState state(console);
  state.settings.maxRecords = capacities[choice(choices, 0) % std::size(capacities)];
  if (outcomeOf([&] { createFileList(state); }).way != Outcome::Way::Returned) return 0;
  const auto progress = static_cast<LoadProgress>(choice(choices, 1) % 3);

  std::optional<DataFileHeader> header;
  const Outcome loaded = outcomeOf([&] { header = loadDataFile(state, "ALPHA.QBW", progress); });
  const Reading reading = readInMemory(input, state.settings.maxRecords, state.fileList().capacity());

  if (reading.outcome.way == Outcome::Way::Error) {
    require(loaded == reading.outcome, "the loader and the format's functions fail differently");
    return 0;
  }
  require(reading.outcome.way == Outcome::Way::Returned, "the format's functions ended the program");
  if (!reading.header || !reading.fits) {
    // The alert's end: a restart, or the end of the keys.
    require(loaded.way == Outcome::Way::Restarted || loaded.way == Outcome::Way::Ended,
            "the loader took a file it should have refused");
    return 0;
  }
  require(loaded.way == Outcome::Way::Returned, "the loader refused a file the format takes");
  require(sameStamp(*header, *reading.header), "the loader read another header");
  require(state.fileList().entries() == reading.names, "the loader read other names");
  // As an update writes them back.
  require(cameBack(reading.names, writtenAndRead(reading.names)), "the names loaded do not load again once written");
  mergeInBothOrders(reading.names, choice(choices, 2));
  return 0;
}
