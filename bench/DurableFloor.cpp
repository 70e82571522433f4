// The least that any update which reads its usage log, keeps back-ups and
// survives a power cut can do, run in the directory of a copy of the
// update's files: the log read once and its line ends counted, as `wc -l`
// does it (16 KiB a read, 64 bytes a step in wide registers where the
// processor has them); then both data files replaced durably, each old
// content kept as its back-up by a hard link (no copy, nothing freed but
// the old back-up), each new file written, flushed and renamed into place,
// the directory flushed once. No screen, no settings, no merge.
//
//   qnbw_floor LOG NEWDIR    (the new contents of ALPHA.QBW and EXTEN.QBW in NEWDIR)
//
// Prints the lines counted and the nanoseconds of the read and of the
// writes, so that the bench can tell the two apart.
#include <fcntl.h>
#include <unistd.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what) {
  std::perror(what.c_str());
  std::exit(1);
}

std::size_t lineEndsPlain(const char* bytes, std::size_t size) {
  std::size_t count = 0;
  for (std::size_t at = 0; at < size; ++at) count += bytes[at] == '\n';
  return count;
}

#if defined(__x86_64__)
bool hasAvx2() { return __builtin_cpu_supports("avx2"); }

__attribute__((target("avx2"))) std::size_t lineEndsAvx2(const char* bytes, std::size_t size) {
  std::size_t count = 0, at = 0;
  const __m256i newline = _mm256_set1_epi8('\n');
  for (; at + 64 <= size; at += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + at + 32));
    const auto low = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(a, newline)));
    const auto high = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b, newline)));
    count += static_cast<std::size_t>(__builtin_popcountll(low | static_cast<unsigned long long>(high) << 32));
  }
  for (; at < size; ++at) count += bytes[at] == '\n';
  return count;
}
#else
// No wide registers of that kind elsewhere: the plain count.
bool hasAvx2() { return false; }
std::size_t lineEndsAvx2(const char* bytes, std::size_t size) { return lineEndsPlain(bytes, size); }
#endif

std::size_t countLines(const char* path) {
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path);
  ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  static char buffer[16 * 1024];
  const bool avx2 = hasAvx2();
  std::size_t lines = 0;
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) fail(path);
    if (got == 0) break;
    const auto size = static_cast<std::size_t>(got);
    lines += avx2 ? lineEndsAvx2(buffer, size) : lineEndsPlain(buffer, size);
  }
  ::close(fd);
  return lines;
}

std::string wholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(path);
  std::string bytes;
  char buffer[65536];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0) bytes.append(buffer, static_cast<std::size_t>(got));
  if (got < 0) fail(path);
  ::close(fd);
  return bytes;
}

// The old content becomes the back-up under its own inode; the new one is
// written beside it, flushed and renamed over the data file's name.
void replaceKeepingBackUp(const std::string& name, const std::string& backUp, const std::string& bytes) {
  const std::string linkName = "." + backUp + ".floor";
  ::unlink(linkName.c_str());
  if (::link(name.c_str(), linkName.c_str()) != 0) fail("link " + name);
  if (::rename(linkName.c_str(), backUp.c_str()) != 0) fail("rename " + backUp);
  const std::string temporary = "." + name + ".floor";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) fail(temporary);
  if (::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) fail("write " + temporary);
  if (::fsync(fd) != 0) fail("fsync " + temporary);
  if (::close(fd) != 0) fail("close " + temporary);
  if (::rename(temporary.c_str(), name.c_str()) != 0) fail("rename " + name);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: qnbw_floor LOG NEWDIR\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  const std::size_t lines = countLines(argv[1]);
  const auto read = Clock::now();
  const std::string newDir = argv[2];
  const std::string alpha = wholeFile(newDir + "/ALPHA.QBW");
  const std::string exten = wholeFile(newDir + "/EXTEN.QBW");
  const auto writesStart = Clock::now();
  replaceKeepingBackUp("ALPHA.QBW", "ALPHA.BAK", alpha);
  replaceKeepingBackUp("EXTEN.QBW", "EXTEN.BAK", exten);
  const int dir = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0 || ::fsync(dir) != 0) fail("fsync .");
  ::close(dir);
  const auto end = Clock::now();
  const auto ns = [](Clock::duration d) { return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count(); };
  std::printf("%zu %lld %lld\n", lines, static_cast<long long>(ns(read - start)),
              static_cast<long long>(ns(end - writesStart)));
  return 0;
}
