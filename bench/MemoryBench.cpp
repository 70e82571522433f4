// Peak memory of the real binary over inputs that hold more than any reader
// can use: a usage log of 100 MB without a line end, the same lines as a
// normal log with CR LF and with LF alone, and an ALPHA.QBW whose one name
// line is 200 MB long, listed, checked, added to and updated. Each is set
// beside a normal run, so that what the input costs shows as the difference.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Files.h"
#include "LogGenerator.h"
#include "Spawn.h"
#include "support/Builders.h"

namespace {

namespace fs = std::filesystem;
using qnbw::bench::Run;
using qnbw::bench::spawnAndWait;
using qnbw::bench::writeBytes;

constexpr std::uint64_t logLines = 2'000'000;  // about 99 MB
constexpr std::size_t junkBytes = 100'000'000;
constexpr std::size_t nameLineBytes = 200'000'000;

std::string readBytes(const fs::path& path) {
  std::string bytes(fs::file_size(path), '\0');
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 || ::read(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("cannot read " + path.string());
  ::close(fd);
  return bytes;
}

enum class Input { NormalLog, LineFeedLog, LogWithoutLineEnds, NormalData, LongNameLine };

const char* inputName(Input input) {
  switch (input) {
    case Input::NormalLog: return "log_CRLF_99MB";
    case Input::LineFeedLog: return "log_LF_99MB";
    case Input::LogWithoutLineEnds: return "log_without_line_ends_100MB";
    case Input::NormalData: return "ALPHA_5000_names";
    case Input::LongNameLine: return "ALPHA_200MB_name_line";
  }
  return "";
}

// The files of one input in its directory; ALPHA.QBW kept as ALPHA.ORIG too.
void makeFiles(Input input, const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path log = dir / "TELIX.USE";
  const qnbw::bench::GeneratedLog generated = qnbw::bench::writeUsageLog(log.string(), logLines, 300, 1988);
  std::vector<std::string> names = qnbw::bench::listNames(5000, 7);
  std::sort(names.begin(), names.end());
  std::string alpha = qnbw::testing::dataFileText(generated.stampDate, generated.stampTime, names);
  if (input == Input::LineFeedLog) {
    writeBytes(log, qnbw::testing::withLineFeedsAlone(readBytes(log)));
  } else if (input == Input::LogWithoutLineEnds) {
    // Binary junk with neither line end nor comma nor quote: one field of
    // 100 MB.
    std::string junk(junkBytes, '\0');
    std::uint32_t state = 1;
    for (char& byte : junk) {
      state = state * 1664525u + 1013904223u;
      byte = static_cast<char>(state >> 24);
      if (byte == '\r' || byte == '\n' || byte == 26 || byte == ',' || byte == '"') byte = 'x';
    }
    writeBytes(log, junk);
  } else if (input == Input::LongNameLine) {
    // The first name's line grown to 200 MB, as a damaged disk might leave it.
    const std::size_t at = alpha.find(qnbw::testing::paddedName(names.front()));
    alpha.insert(at, std::string(nameLineBytes, 'N'));
  }
  writeBytes(dir / "ALPHA.ORIG", alpha);
  writeBytes(dir / "EXTEN.QBW", qnbw::testing::dataFileText(generated.stampDate, generated.stampTime, {}));
  writeBytes(dir / "SETUP.QBW", qnbw::testing::settingsText("5461", "DISABLED", "NO", "no"));
}

// A directory of its own for each input, made once, by a process of its
// own: a child started from this one counts this one's highest memory in
// its own peak until it starts the program, so this one stays small.
const fs::path& directoryFor(Input input) {
  static std::vector<std::pair<Input, fs::path>> made;
  for (const auto& [kind, dir] : made)
    if (kind == input) return dir;
  const fs::path dir = fs::temp_directory_path() / (std::string("qnbw-memory-") + inputName(input));
  const pid_t maker = ::fork();
  if (maker == 0) {
    makeFiles(input, dir);
    ::_exit(0);
  }
  int status = 0;
  if (maker < 0 || ::waitpid(maker, &status, 0) != maker || status != 0)
    throw std::runtime_error("cannot make the files in " + dir.string());
  made.emplace_back(input, dir);
  return made.back().second;
}

void BM_PeakMemory(benchmark::State& state, Input input, std::vector<std::string> args) {
  const fs::path& dir = directoryFor(input);
  args.insert(args.begin(), QNBW_BINARY);
  long peak = 0;
  for (auto _ : state) {
    // As it was before the update.
    fs::copy_file(dir / "ALPHA.ORIG", dir / "ALPHA.QBW", fs::copy_options::overwrite_existing);
    const Run run = spawnAndWait(args, dir);
    if (run.status > 1) {
      state.SkipWithError("the program ended by a signal or with status 2");
      break;
    }
    state.SetIterationTime(run.seconds);
    peak = std::max(peak, run.peakKilobytes);
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
}

BENCHMARK_CAPTURE(BM_PeakMemory, update_log_CRLF_99MB, Input::NormalLog, {"/U"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, update_log_LF_99MB, Input::LineFeedLog, {"/U"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, update_log_without_line_ends_100MB, Input::LogWithoutLineEnds, {"/U"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, list_ALPHA_5000_names, Input::NormalData, {"--list"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, list_ALPHA_200MB_name_line, Input::LongNameLine, {"--list"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, check_ALPHA_200MB_name_line, Input::LongNameLine, {"--check"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, add_ALPHA_200MB_name_line, Input::LongNameLine, {"--add", "NEW.ZIP"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PeakMemory, update_ALPHA_200MB_name_line, Input::LongNameLine, {"/U"})
    ->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
