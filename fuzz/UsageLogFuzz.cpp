// The usage log reader: the input is TELIX.USE, read as an update reads it
// against a data file's stamp, each new name through the name checks (a
// name DOS could not store is asked about at the keys behind the last byte
// 26) and the extension restrictions, into a list that holds two old names.
// It is read three ways that must agree: plainly, recording what it found,
// and replaying that recording as an update's second pass does; the names
// taken must load again once written. The scan
// beneath it must report the same from memory as streamed from the file
// through many refills.
//
// Choices: byte 0, the restrictions; byte 1, the data file's stamp; byte 2,
// the capacity; byte 3, how much of the log the streamed file holds when
// it is opened (0-255 of 256); the bytes from 4, the keys.

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "app/Preparation.h"
#include "base/Names.h"
#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "host/InputFile.h"
#include "import/LogRecording.h"
#include "import/LogScanner.h"
#include "import/UsageLog.h"
#include "settings/Settings.h"
#include "store/FileList.h"
#include "textfile/FieldReader.h"
#include "turn/ProgramState.h"

namespace {

using namespace qnbw;
using namespace qnbw::fuzz;

struct Restrictions {
  std::vector<std::string> rules;
};
const Restrictions restrictionSets[] = {
    {{}},
    {{"+ZIP", "+ARC", "+LZH"}},
    {{"-EXE", "-COM"}},
    {{"+", "+Z", "+.", "+ZIP"}},
    {{"ZIP", "EXE"}},
    {{"-", "-ABCDEFGHIJKLMNOP", "-", "-", "-", "-", "-", "-", "-", "-"}},
};
constexpr EntryStamp stamps[] = {{0, 0}, {940315, 142201}, {991231, 235959}, {101, 0}, {-1, -1}, {1e30f, 0}};
constexpr float capacities[] = {700, 3, 1, 5461, 2};

struct Read {
  Outcome outcome;
  ReadResult result;
  std::vector<FileNameEntry> names;
  float newNameCount = 0;
  bool operator==(const Read& other) const {
    return outcome == other.outcome && result.stampSet == other.result.stampSet &&
           (!result.stampSet || result.lastEntryStamp == other.result.lastEntryStamp) && names == other.names &&
           newNameCount == other.newNameCount;
  }
};

// A plain read (no update), or a pass of an update: the first records the
// log and its answers, the second replays them.
Read readLog(const Settings& settings, const EntryStamp& fileStamp, std::string_view typed, UpdateReading* update,
             DataFileKind pass) {
  HeadlessBackend keys(typed);
  Console console(keys);
  ProgramState state(console);
  state.settings = settings;
  Read read;
  if (outcomeOf([&] { createFileList(state); }).way != Outcome::Way::Returned) fault("no list of the capacity");
  state.fileList().append(FileNameEntry("OLD.ZIP"));
  if (state.fileList().capacity() > 1) state.fileList().append(FileNameEntry("README"));
  const int oldCount = state.fileList().count();
  read.outcome = outcomeOf([&] { read.result = readDownloads(state, pass, fileStamp, update); });
  read.names = state.fileList().entries();
  read.newNameCount = state.counters.newNameCount;
  if (read.outcome.way == Outcome::Way::Returned) {
    require(read.newNameCount == static_cast<float>(state.fileList().count() - oldCount),
            "the count of new names is not the names added");
  }
  return read;
}

// What a scan reported: its steps in all and each completed download.
struct Scan {
  std::uint64_t steps = 0;
  std::vector<std::string> downloads;
  void scanSteps(std::uint64_t count) { steps += count; }
  void completedDownload(std::string_view fileItem) { downloads.emplace_back(fileItem); }
  bool operator==(const Scan&) const = default;
};

std::optional<Scan> scanOf(FieldReader& reader, const EntryStamp& fileStamp) {
  Scan scan;
  if (outcomeOf([&] { scanUsageLog(reader, fileStamp, scan); }).way != Outcome::Way::Returned) return std::nullopt;
  return scan;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchDirectory scratch;
  const std::string_view input = inputText(data, size);
  const std::string_view choices = choicesOf(input);

  Settings settings;
  settings.usageLogName = "TELIX.USE";
  settings.maxRecords = capacities[choice(choices, 2) % std::size(capacities)];
  const Restrictions& restrictions = restrictionSets[choice(choices, 0) % std::size(restrictionSets)];
  for (const std::string& rule : restrictions.rules) settings.restrictions[settings.restrictionCount++] = rule;
  const EntryStamp& fileStamp = stamps[choice(choices, 1) % std::size(stamps)];
  const std::string_view typed = choices.size() > 4 ? choices.substr(4) : std::string_view();

  // The scan, from memory and streamed.
  const std::size_t atOpen = size * choice(choices, 3) / 256;
  writeFile("STREAMED.USE", input.substr(0, atOpen));
  std::optional<InputFile> file;
  if (outcomeOf([&] { file.emplace("STREAMED.USE"); }).way != Outcome::Way::Returned) fault("cannot open the log");
  FieldReader streamed(*file);
  appendFile("STREAMED.USE", input.substr(atOpen));
  FieldReader held = FieldReader::fromText(input);
  const std::optional<Scan> fromFile = scanOf(streamed, fileStamp);
  require(fromFile == scanOf(held, fileStamp), "the scan reports differently from memory and from the file");

  // The reader, three ways.
  writeFile("TELIX.USE", input);
  const Read plain = readLog(settings, fileStamp, typed, nullptr, DataFileKind::Alpha);
  if (plain.outcome.way == Outcome::Way::Returned) {
    require(cameBack(plain.names, writtenAndRead(plain.names)), "the names taken do not load once written");
  }
  // The first pass probes EXTEN.QBW when the extension list is on.
  writeFile("EXTEN.QBW", dataFileBytes({}, {}));
  UpdateReading update;
  const Read recorded = readLog(settings, fileStamp, typed, &update, DataFileKind::Alpha);
  require(recorded == plain, "a recorded read differs from a plain one");
  if (recorded.outcome.way == Outcome::Way::Returned) {
    require(update.recording.usable, "a read of a plain file was not recorded");
    // The second pass asks nothing: it takes the first pass's answers.
    const Read replayed = readLog(settings, fileStamp, "", &update, DataFileKind::Exten);
    require(replayed == plain, "a replayed read differs from a plain one");
  }
  return 0;
}
