// The shell's readers on a full list of 5,461 names, the real binary with
// its output to /dev/null: --find (a whole name, and a pattern that every
// name of one extension matches) and --list in either order, each beside
// `grep -c` over the same ALPHA.QBW and beside the program's own start
// (`qnbw --version`), run in the same iteration so that all three see the
// machine alike.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "LogGenerator.h"
#include "Spawn.h"
#include "support/Builders.h"


namespace {

namespace fs = std::filesystem;
using qnbw::bench::Run;
using qnbw::bench::spawnAndWait;

constexpr int listSize = 5461;


struct Fixture {
  fs::path dir;
  std::string wholeName;  // a name in the middle of the list
};

const Fixture& fixture() {
  static const Fixture made = [] {
    Fixture f;
    const char* tmp = std::getenv("TMPDIR");
    f.dir = fs::path(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") / "qnbw-commands-bench";
    fs::create_directories(f.dir);
    std::vector<std::string> names = qnbw::bench::listNames(listSize, 11);
    std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return qnbw::testing::paddedName(a) < qnbw::testing::paddedName(b);
    });
    f.wholeName = names[names.size() / 2];
    const auto write = [&](const std::string& name, const std::string& bytes) {
      const int fd = ::open((f.dir / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        throw std::runtime_error("cannot write " + name);
      ::close(fd);
    };
    write("ALPHA.QBW", qnbw::testing::dataFileText("880529", "4110", names));
    std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
      return a.substr(a.find('.') + 1) < b.substr(b.find('.') + 1);
    });
    write("EXTEN.QBW", qnbw::testing::dataFileText("880529", "4110", names));
    write("SETUP.QBW", qnbw::testing::settingsText("5461", "ENABLED"));
    return f;
  }();
  return made;
}

std::vector<std::string> commandFor(int which, const Fixture& f) {
  switch (which) {
    case 0:
      return {QNBW_BINARY, "--find", f.wholeName};
    case 1:
      return {QNBW_BINARY, "--find", "*ZIP*"};
    case 2:
      return {QNBW_BINARY, "--list"};
    default:
      return {QNBW_BINARY, "--list", "--by-extension"};
  }
}

void BM_Command(benchmark::State& state) {
  const Fixture& f = fixture();
  const std::vector<std::string> command = commandFor(static_cast<int>(state.range(0)), f);
  std::string label;
  for (std::size_t i = 1; i < command.size(); ++i) label += (i > 1 ? " " : "") + command[i];
  state.SetLabel(label);
  double grepTotal = 0, startTotal = 0, total = 0;
  for (auto _ : state) {
    grepTotal += spawnAndWait({"grep", "-c", "ZIP", "ALPHA.QBW"}, f.dir).seconds;
    startTotal += spawnAndWait({QNBW_BINARY, "--version"}, f.dir).seconds;
    const Run run = spawnAndWait(command, f.dir);
    if (run.status != 0) {
      state.SkipWithError("the command did not answer with status 0");
      break;
    }
    state.SetIterationTime(run.seconds);
    total += run.seconds;
  }
  const double iterations = static_cast<double>(state.iterations());
  state.counters["grep_ms"] = grepTotal / iterations * 1e3;
  state.counters["start_ms"] = startTotal / iterations * 1e3;
  state.counters["x_grep"] = total / grepTotal;
  state.counters["x_start"] = total / startTotal;
}

BENCHMARK(BM_Command)->DenseRange(0, 3)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
