// A whole unattended update, the real binary without a terminal, over
// generated usage logs of 100,000 to 10,000,000 lines against a list of
// 5,000 names with room for 5,461: its speed against `wc -l` over the same
// log (the floor of reading it) and its peak memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "LogGenerator.h"
#include "Spawn.h"
#include "support/Builders.h"


namespace {

namespace fs = std::filesystem;
using qnbw::bench::Run;
using qnbw::bench::spawnAndWait;
using qnbw::bench::GeneratedLog;

constexpr int listSize = 5000;
constexpr int newDownloads = 300;

std::string dataFile(const GeneratedLog& log, const std::vector<std::string>& names) {
  return qnbw::testing::dataFileText(log.stampDate, log.stampTime, names);
}

// Written and flushed to disk before the clock runs, so that the update's own
// flushes do not also carry the fixture's writes.
void writeBytes(const fs::path& path, const std::string& bytes) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || ::fsync(fd) != 0)
    throw std::runtime_error("cannot write " + path.string());
  ::close(fd);
}


struct Fixture {
  fs::path dir;
  GeneratedLog log;
  std::string alpha, exten;
};

const Fixture& fixtureFor(std::int64_t lines) {
  static std::vector<std::pair<std::int64_t, Fixture>> made;
  for (auto& [n, f] : made)
    if (n == lines) return f;
  Fixture f;
  f.dir = fs::temp_directory_path() / ("qnbw-bench-" + std::to_string(lines));
  fs::create_directories(f.dir);
  f.log = qnbw::bench::writeUsageLog((f.dir / "TELIX.USE").string(), static_cast<std::uint64_t>(lines),
                                     newDownloads, 1988);
  std::vector<std::string> names = qnbw::bench::listNames(listSize, 7);
  f.alpha = dataFile(f.log, names);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ea = a.substr(a.find('.') + 1), eb = b.substr(b.find('.') + 1);
    return ea != eb ? ea < eb : qnbw::testing::paddedName(a) < qnbw::testing::paddedName(b);
  });
  f.exten = dataFile(f.log, names);
  writeBytes(f.dir / "SETUP.QBW", qnbw::testing::settingsText("5461", "ENABLED", "YES", "no"));
  made.emplace_back(lines, std::move(f));
  return made.back().second;
}

void BM_UnattendedUpdate(benchmark::State& state) {
  const Fixture& f = fixtureFor(state.range(0));
  // `wc -l` runs beside every update, so that both see the machine alike.
  double wcTotal = 0;
  long peak = 0;
  double total = 0;
  for (auto _ : state) {
    writeBytes(f.dir / "ALPHA.QBW", f.alpha);
    writeBytes(f.dir / "EXTEN.QBW", f.exten);
    wcTotal += spawnAndWait({"wc", "-l", "TELIX.USE"}, f.dir).seconds;
    Run run = spawnAndWait({QNBW_BINARY, "/U"}, f.dir);
    if (run.status != 0) {
      state.SkipWithError("the update did not complete");
      break;
    }
    state.SetIterationTime(run.seconds);
    total += run.seconds;
    peak = std::max(peak, run.peakKilobytes);
  }
  const double iterations = static_cast<double>(state.iterations());
  const double mean = total / iterations;
  state.counters["log_MB"] = static_cast<double>(f.log.bytes) / 1e6;
  state.counters["MB_per_s"] = static_cast<double>(f.log.bytes) / 1e6 / mean;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["wc_ms"] = wcTotal / iterations * 1e3;
  state.counters["x_wc"] = total / wcTotal;
}

BENCHMARK(BM_UnattendedUpdate)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
