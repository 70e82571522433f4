// The field reader's marking of stops in each variant built in, and in the
// AVX2 one left out, over generated usage logs of 100,000 and 1,000,000
// lines taken from the page cache as much at a time as the reader takes
// (FieldReader::longRead); beside it the reading alone, and the whole scan
// an update makes of the log (its own rule: the old downloads let go, the
// 300 new ones read) with the reader's own variant. A variant's ReadAndMark
// time less ReadOnly is what marking a whole log costs; a scan pays only
// part of it, since stops are marked only for the fields a read reads and
// the fields passed over in bulk are judged without them.
#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "LogGenerator.h"
#include "host/InputFile.h"
#include "import/LogScanner.h"
#include "text/FieldMarking.h"
#include "textfile/FieldReader.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t chunk = qnbw::FieldReader::longRead;

struct Log {
  std::string path;
  std::uint64_t bytes = 0;
  std::string stampDate, stampTime;
};

#if defined(__x86_64__)
// The reader's SSE2 marking widened to 32 bytes a comparison. Left out of
// the reader: over SSE2 it saves about 0.1 ms of the scan of a log of
// 100,000 lines and 1.2 ms of one of 1,000,000, where a whole update takes
// 10 to 15 and 30 to 45 ms. Kept here so that the choice can be measured
// again.
__attribute__((target("avx2"))) bool markAvx2(const char* bytes, std::size_t words, std::uint64_t* out) {
  const __m256i comma = _mm256_set1_epi8(',');
  const __m256i thirteen = _mm256_set1_epi8(13);
  const __m256i mark = _mm256_set1_epi8(qnbw::endOfFileMark);
  __m256i marks = _mm256_setzero_si256();
  for (std::size_t w = 0; w < words; ++w, bytes += 64) {
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 32));
    marks = _mm256_or_si256(marks, _mm256_or_si256(_mm256_cmpeq_epi8(low, mark), _mm256_cmpeq_epi8(high, mark)));
    const __m256i lowHits =
        _mm256_or_si256(_mm256_cmpeq_epi8(low, comma), _mm256_cmpeq_epi8(_mm256_min_epu8(low, thirteen), low));
    const __m256i highHits =
        _mm256_or_si256(_mm256_cmpeq_epi8(high, comma), _mm256_cmpeq_epi8(_mm256_min_epu8(high, thirteen), high));
    out[w] = static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(lowHits))) |
             static_cast<std::uint64_t>(static_cast<unsigned>(_mm256_movemask_epi8(highHits))) << 32;
  }
  return _mm256_movemask_epi8(marks) != 0;
}
#endif

// The logs live in a directory of this run's own, gone when it ends.
struct LogDirectory {
  fs::path path = fs::temp_directory_path() / ("qnbw-bench-marking-" + std::to_string(::getpid()));
  LogDirectory() { fs::create_directories(path); }
  ~LogDirectory() { fs::remove_all(path); }
};

const Log& logOf(std::int64_t lines) {
  static const LogDirectory dir;
  static std::vector<std::pair<std::int64_t, Log>> made;
  for (auto& [n, log] : made)
    if (n == lines) return log;
  Log log;
  log.path = (dir.path / ("TELIX-" + std::to_string(lines) + ".USE")).string();
  const qnbw::bench::GeneratedLog generated =
      qnbw::bench::writeUsageLog(log.path, static_cast<std::uint64_t>(lines), 300, 1988);
  log.bytes = generated.bytes;
  log.stampDate = generated.stampDate;
  log.stampTime = generated.stampTime;
  made.emplace_back(lines, log);
  return made.back().second;
}

void setCounters(benchmark::State& state, const Log& log) {
  state.counters["MB_per_s"] = benchmark::Counter(
      static_cast<double>(log.bytes) * static_cast<double>(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
}

// Reads the log in chunks into a buffer with the reader's slack behind it
// and hands each chunk to `each`.
template <class Each>
void readChunks(const Log& log, Each each) {
  static std::vector<char> buffer(chunk + 128);
  const int fd = ::open(log.path.c_str(), O_RDONLY | O_CLOEXEC);
  for (;;) {
    const ssize_t count = ::read(fd, buffer.data(), chunk);
    if (count <= 0) break;
    buffer[static_cast<std::size_t>(count)] = '\r';
    each(buffer.data(), static_cast<std::size_t>(count));
  }
  ::close(fd);
}

void BM_ReadOnly(benchmark::State& state) {
  const Log& log = logOf(state.range(0));
  for (auto _ : state) {
    readChunks(log, [](const char* bytes, std::size_t) { benchmark::DoNotOptimize(bytes); });
  }
  setCounters(state, log);
}

void BM_ReadAndMark(benchmark::State& state, qnbw::StopMarker mark) {
  const Log& log = logOf(state.range(0));
  std::vector<std::uint64_t> stops(chunk / 64 + 3);
  for (auto _ : state) {
    readChunks(log, [&](const char* bytes, std::size_t count) {
      benchmark::DoNotOptimize(mark(bytes, count / 64 + 1, stops.data()));
      benchmark::ClobberMemory();
    });
  }
  setCounters(state, log);
}

// The update's pass over the log, with its rule: the items that cannot
// open a new download passed over in bulk, the old downloads let go where
// they stand, the new ones read item by item.
void BM_ScanLog(benchmark::State& state) {
  const Log& log = logOf(state.range(0));
  struct Counts {
    std::uint64_t steps = 0, downloads = 0;
    void scanSteps(std::uint64_t count) { steps += count; }
    void completedDownload(std::string_view) { ++downloads; }
  } counts;
  const qnbw::EntryStamp stamp{std::stof(log.stampDate), std::stof(log.stampTime)};
  for (auto _ : state) {
    qnbw::InputFile file(log.path);
    qnbw::FieldReader reader(file);
    qnbw::scanUsageLog(reader, stamp, counts);
  }
  benchmark::DoNotOptimize(counts);
  setCounters(state, log);
}

const int registered = [] {
  std::vector<qnbw::StopMarking> markings(qnbw::stopMarkings().begin(), qnbw::stopMarkings().end());
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) markings.push_back({"avx2", markAvx2});
#endif
  for (const qnbw::StopMarking& marking : markings) {
    benchmark::RegisterBenchmark((std::string("BM_ReadAndMark/") + marking.name).c_str(), BM_ReadAndMark, marking.mark)
        ->Arg(100'000)
        ->Arg(1'000'000)
        ->Unit(benchmark::kMillisecond);
  }
  return 0;
}();

BENCHMARK(BM_ReadOnly)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanLog)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
