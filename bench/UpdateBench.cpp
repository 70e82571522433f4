// A whole unattended update, the real binary without a terminal, over
// generated usage logs of 2,000 to 10,000,000 lines against a list of
// 5,000 names with room for 5,461, back-ups on: its speed against the
// durable floor (qnbw_floor, DurableFloor.cpp: the log read once as
// `wc -l` reads it, both data files replaced durably with hard-linked
// back-ups) on a copy of the same files, and against `wc -l` itself, and
// its peak memory. The three run turn about in every round, so that they
// see the machine alike; the figures are medians over the rounds.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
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
using qnbw::bench::GeneratedLog;
using qnbw::bench::Run;
using qnbw::bench::spawnAndWait;
using qnbw::bench::writeBytesToDisk;

constexpr int listSize = 5000;
constexpr int newDownloads = 300;

std::string dataFile(const GeneratedLog& log, const std::vector<std::string>& names) {
  return qnbw::testing::dataFileText(log.stampDate, log.stampTime, names);
}

struct Fixture {
  fs::path dir;       // the update's
  fs::path floorDir;  // the floor's copy: the same log (a hard link), the same data files
  fs::path newDir;    // the data files as the update leaves them, for the floor to write
  GeneratedLog log;
  std::string alpha, exten;
};

void putDataFiles(const Fixture& f, const fs::path& dir) {
  writeBytesToDisk(dir / "ALPHA.QBW", f.alpha);
  writeBytesToDisk(dir / "EXTEN.QBW", f.exten);
}

const Fixture& fixtureFor(std::int64_t lines) {
  static std::vector<std::pair<std::int64_t, Fixture>> made;
  for (auto& [n, f] : made)
    if (n == lines) return f;
  Fixture f;
  const std::string base = "qnbw-bench-" + std::to_string(lines);
  f.dir = fs::temp_directory_path() / base;
  f.floorDir = fs::temp_directory_path() / (base + "-floor");
  f.newDir = fs::temp_directory_path() / (base + "-new");
  for (const fs::path& dir : {f.dir, f.floorDir, f.newDir}) fs::create_directories(dir);
  f.log = qnbw::bench::writeUsageLog((f.dir / "TELIX.USE").string(), static_cast<std::uint64_t>(lines),
                                     newDownloads, 1988);
  {
    // On the disk before the rounds, so that no flush of theirs waits behind it.
    const int fd = ::open((f.dir / "TELIX.USE").c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) throw std::runtime_error("cannot flush the log");
    ::close(fd);
  }
  std::vector<std::string> names = qnbw::bench::listNames(listSize, 7);
  f.alpha = dataFile(f.log, names);
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ea = a.substr(a.find('.') + 1), eb = b.substr(b.find('.') + 1);
    return ea != eb ? ea < eb : qnbw::testing::paddedName(a) < qnbw::testing::paddedName(b);
  });
  f.exten = dataFile(f.log, names);
  writeBytesToDisk(f.dir / "SETUP.QBW", qnbw::testing::settingsText("5461", "ENABLED", "YES", "no"));
  fs::remove(f.floorDir / "TELIX.USE");
  fs::create_hard_link(f.dir / "TELIX.USE", f.floorDir / "TELIX.USE");
  // One update first: what it writes is what the floor writes.
  putDataFiles(f, f.dir);
  if (spawnAndWait({QNBW_BINARY, "/U"}, f.dir).status != 0) throw std::runtime_error("the update did not complete");
  for (const char* name : {"ALPHA.QBW", "EXTEN.QBW"})
    fs::copy_file(f.dir / name, f.newDir / name, fs::copy_options::overwrite_existing);
  made.emplace_back(lines, std::move(f));
  return made.back().second;
}

struct FloorRun {
  Run run;
  std::uint64_t lines = 0;
  double writeSeconds = 0;
};

FloorRun runFloor(const Fixture& f) {
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("no pipe");
  FloorRun floor;
  floor.run = spawnAndWait({QNBW_FLOOR_BINARY, "TELIX.USE", f.newDir.string()}, f.floorDir, pipeFds[1]);
  ::close(pipeFds[1]);
  char text[128] = {};
  const ssize_t got = ::read(pipeFds[0], text, sizeof text - 1);
  ::close(pipeFds[0]);
  unsigned long long lines = 0;
  long long readNs = 0, writeNs = 0;
  if (got <= 0 || std::sscanf(text, "%llu %lld %lld", &lines, &readNs, &writeNs) != 3) floor.run.status = 1;
  floor.lines = lines;
  floor.writeSeconds = static_cast<double>(writeNs) * 1e-9;
  return floor;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_UnattendedUpdate(benchmark::State& state) {
  const Fixture& f = fixtureFor(state.range(0));
  std::vector<double> update, wc, floor, writes;
  long peak = 0;
  std::size_t round = 0;
  for (auto _ : state) {
    putDataFiles(f, f.dir);
    putDataFiles(f, f.floorDir);
    Run updateRun;
    bool failed = false;
    const std::array<std::function<void()>, 3> steps = {
        [&] {
          updateRun = spawnAndWait({QNBW_BINARY, "/U"}, f.dir);
          failed = failed || updateRun.status != 0;
          update.push_back(updateRun.seconds);
          peak = std::max(peak, updateRun.peakKilobytes);
        },
        [&] { wc.push_back(spawnAndWait({"wc", "-l", "TELIX.USE"}, f.dir).seconds); },
        [&] {
          const FloorRun run = runFloor(f);
          failed = failed || run.run.status != 0 || run.lines != f.log.lines;
          floor.push_back(run.run.seconds);
          writes.push_back(run.writeSeconds);
        },
    };
    // Each goes first in turn.
    for (std::size_t step = 0; step < steps.size(); ++step) steps[(round + step) % steps.size()]();
    ++round;
    if (failed) {
      state.SkipWithError("the update or the floor did not complete");
      break;
    }
    state.SetIterationTime(updateRun.seconds);
  }
  if (update.empty() || floor.empty()) return;
  const double updateMedian = median(update), floorMedian = median(floor), wcMedian = median(wc);
  state.counters["log_MB"] = static_cast<double>(f.log.bytes) / 1e6;
  state.counters["MB_per_s"] = static_cast<double>(f.log.bytes) / 1e6 / updateMedian;
  state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
  state.counters["update_ms"] = updateMedian * 1e3;
  state.counters["wc_ms"] = wcMedian * 1e3;
  state.counters["writes_ms"] = median(writes) * 1e3;
  state.counters["floor_ms"] = floorMedian * 1e3;
  state.counters["x_floor"] = updateMedian / floorMedian;
  state.counters["x_wc"] = updateMedian / wcMedian;
}

// 2,000 lines hold the same 300 new downloads as the longer logs: the
// update's fixed part, nearly all of it.
BENCHMARK(BM_UnattendedUpdate)
    ->Arg(2'000)
    ->Arg(100'000)
    ->Arg(1'000'000)
    ->Arg(10'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
