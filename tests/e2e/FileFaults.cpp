// Preloaded into the real binary (LD_PRELOAD), this stands between the
// program and the C library for the calls that make and replace files, so
// that a test can make any one of them fail as a full or broken disk would.
//
// Only files the program opens for writing are watched: creates (open with
// O_CREAT, mkostemp: the calls the program makes), and the writes, flushes
// (fsync, fdatasync, sync_file_range when it waits) and closes on them; and every rename (rename, and
// renameat2, with which it trades a file's name with its temporary's), and
// every link, named by the name it makes. A file is named by what follows its last "/";
// the class of a temporary leaves out the random letters behind ".qnbw-".
//
//   QNBW_FAULT_LOG=PATH     appends "OP NAME ok|fail" for every watched call
//   QNBW_FAULT="OP CLASS N KIND"
//                           makes the Nth call OP (create, write, flush,
//                           close, link, rename) on CLASS fail: KIND ENOSPC or EIO
//                           fails it with that errno; "short" writes half the
//                           bytes, and from then on every write finds the
//                           disk full (ENOSPC). KIND "kill" ends the program
//                           with SIGKILL instead, as the call begins, and
//                           "kill-after" as soon as it is done.
//   QNBW_FAULT_CLOCK=SECONDS
//                           the system clock (CLOCK_REALTIME) stands still at
//                           that many seconds after 1970, so that two runs
//                           print the same date and time.
//
// Built without sanitizers; a sanitized program needs its runtime first in
// LD_PRELOAD, before this library.
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

namespace {

template <typename F>
F next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

using OpenFn = int (*)(const char*, int, ...);
using OpenAtFn = int (*)(int, const char*, int, ...);
using MkostempFn = int (*)(char*, int);
using WriteFn = ssize_t (*)(int, const void*, size_t);
using FdFn = int (*)(int);
using RenameFn = int (*)(const char*, const char*);
using RenameAt2Fn = int (*)(int, const char*, int, const char*, unsigned);
using ClockFn = int (*)(clockid_t, timespec*);

struct Fault {
  bool armed = false;
  std::string op;
  std::string target;
  long nth = 0;
  bool shortWrite = false;
  bool kill = false;       // SIGKILL as the call begins
  bool killAfter = false;  // SIGKILL once the call is done
  int error = 0;
};

struct State {
  std::mutex lock;
  Fault fault;
  bool diskFull = false;
  bool killDue = false;  // the chosen call is under way; the kill follows it
  int logFd = -1;
  std::vector<std::string> names;  // by descriptor; empty: not watched
  std::vector<std::pair<std::string, long>> counts;
};

State& state() {
  static State* s = [] {
    auto* made = new State;
    if (const char* log = std::getenv("QNBW_FAULT_LOG")) {
      made->logFd = next<OpenFn>("open")(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
    if (const char* setting = std::getenv("QNBW_FAULT")) {
      char op[32], target[256], kind[32];
      long nth = 0;
      if (std::sscanf(setting, "%31s %255s %ld %31s", op, target, &nth, kind) == 4) {
        made->fault = {true,
                       op,
                       target,
                       nth,
                       std::strcmp(kind, "short") == 0,
                       std::strcmp(kind, "kill") == 0,
                       std::strcmp(kind, "kill-after") == 0,
                       std::strcmp(kind, "EIO") == 0 ? EIO : ENOSPC};
      }
    }
    return made;
  }();
  return *s;
}

std::string baseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

std::string classOf(const std::string& name) {
  const std::size_t mark = name.find(".qnbw-");
  return mark == std::string::npos ? name : name.substr(0, mark + 5);
}

bool watchedPath(const char* path) {
  return std::strncmp(path, "/dev/", 5) != 0 && std::strncmp(path, "/proc/", 6) != 0;
}

// Counts the call, logs it, and tells whether it is the one to fail; the
// one to end the program with ends it here, or marks it to end once done.
// Called with the lock held.
bool chosen(State& s, const std::string& op, const std::string& name) {
  const std::string target = classOf(name);
  long count = 0;
  bool found = false;
  for (auto& [key, n] : s.counts) {
    if (key == op + " " + target) {
      count = ++n;
      found = true;
    }
  }
  if (!found) s.counts.emplace_back(op + " " + target, count = 1);
  const bool hit = s.fault.armed && s.fault.op == op && s.fault.target == target && s.fault.nth == count;
  if (hit && s.fault.kill) ::raise(SIGKILL);
  if (hit && s.fault.killAfter) {
    s.killDue = true;
    return false;
  }
  return hit;
}

// After a watched call: the end of the program, when the call was the one.
void killIfDue(State& s) {
  if (s.killDue) ::raise(SIGKILL);
}

void log(State& s, const std::string& op, const std::string& name, bool failed) {
  if (s.logFd < 0) return;
  const std::string line = op + " " + name + (failed ? " fail\n" : " ok\n");
  (void)!next<WriteFn>("write")(s.logFd, line.data(), line.size());
}

void watch(State& s, int fd, const std::string& name) {
  if (fd < 0) return;
  if (s.names.size() <= static_cast<std::size_t>(fd)) s.names.resize(static_cast<std::size_t>(fd) + 1);
  s.names[static_cast<std::size_t>(fd)] = name;
}

std::string watchedName(State& s, int fd) {
  if (fd < 0 || static_cast<std::size_t>(fd) >= s.names.size()) return {};
  return s.names[static_cast<std::size_t>(fd)];
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  static const auto real = next<OpenFn>("open");
  if (!watchedPath(path) || (flags & O_ACCMODE) == O_RDONLY) return real(path, flags, mode);
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = baseName(path);
  if ((flags & O_CREAT) && chosen(s, "create", name)) {
    log(s, "create", name, true);
    errno = s.fault.error;
    return -1;
  }
  const int fd = real(path, flags, mode);
  if (flags & O_CREAT) log(s, "create", name, false);
  watch(s, fd, name);
  killIfDue(s);
  return fd;
}

int open64(const char* path, int flags, ...) {
  mode_t mode = 0;
  if (flags & (O_CREAT | O_TMPFILE)) {
    va_list args;
    va_start(args, flags);
    mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
  }
  return open(path, flags, mode);
}

int mkostemp(char* pattern, int flags) {
  static const auto real = next<MkostempFn>("mkostemp");
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = baseName(pattern);
  if (chosen(s, "create", name)) {
    log(s, "create", name, true);
    errno = s.fault.error;
    return -1;
  }
  const int fd = real(pattern, flags);
  log(s, "create", baseName(pattern), false);
  watch(s, fd, baseName(pattern));
  killIfDue(s);
  return fd;
}

int mkostemp64(char* pattern, int flags) { return mkostemp(pattern, flags); }

ssize_t write(int fd, const void* bytes, size_t count) {
  static const auto real = next<WriteFn>("write");
  State& s = state();
  std::unique_lock<std::mutex> hold(s.lock);
  const std::string name = watchedName(s, fd);
  if (name.empty()) {
    hold.unlock();
    return real(fd, bytes, count);
  }
  if (s.diskFull) {
    log(s, "write", name, true);
    errno = ENOSPC;
    return -1;
  }
  if (chosen(s, "write", name)) {
    log(s, "write", name, true);
    if (!s.fault.shortWrite) {
      errno = s.fault.error;
      return -1;
    }
    s.diskFull = true;
    return real(fd, bytes, count / 2);
  }
  log(s, "write", name, false);
  const ssize_t written = real(fd, bytes, count);
  killIfDue(s);
  return written;
}

}  // extern "C"

namespace {

// fsync, fdatasync and a waiting sync_file_range alike: a flush that fails
// does nothing.
template <class Flush>
int flushed(int fd, Flush real) {
  State& s = state();
  std::string name;
  {
    std::lock_guard<std::mutex> hold(s.lock);
    name = watchedName(s, fd);
    if (!name.empty() && chosen(s, "flush", name)) {
      log(s, "flush", name, true);
      errno = s.fault.error;
      return -1;
    }
  }
  // Outside the lock: a flush may take long, and the lock guards only the counts.
  const int result = real();
  if (!name.empty()) {
    std::lock_guard<std::mutex> hold(s.lock);
    log(s, "flush", name, false);
    killIfDue(s);
  }
  return result;
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static const auto real = next<FdFn>("fsync");
  return flushed(fd, [fd] { return real(fd); });
}

int fdatasync(int fd) {
  static const auto real = next<FdFn>("fdatasync");
  return flushed(fd, [fd] { return real(fd); });
}

// A flush too when it waits for the bytes; a start of their write-back alone is not.
int sync_file_range(int fd, off64_t offset, off64_t count, unsigned int flags) {
  using RangeFn = int (*)(int, off64_t, off64_t, unsigned int);
  static const auto real = next<RangeFn>("sync_file_range");
  if ((flags & SYNC_FILE_RANGE_WAIT_AFTER) == 0) return real(fd, offset, count, flags);
  return flushed(fd, [=] { return real(fd, offset, count, flags); });
}

// A close that fails has closed the descriptor all the same, as on Linux.
int close(int fd) {
  static const auto real = next<FdFn>("close");
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = watchedName(s, fd);
  const int result = real(fd);
  if (name.empty()) return result;
  watch(s, fd, {});
  const bool fail = chosen(s, "close", name);
  log(s, "close", name, fail);
  killIfDue(s);
  if (fail) {
    errno = s.fault.error;
    return -1;
  }
  return result;
}

int rename(const char* from, const char* to) {
  static const auto real = next<RenameFn>("rename");
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = baseName(from);
  if (chosen(s, "rename", name)) {
    log(s, "rename", name, true);
    errno = s.fault.error;
    return -1;
  }
  const int result = real(from, to);
  log(s, "rename", name, result != 0);
  killIfDue(s);
  return result;
}

// A back-up kept as its file's other name: the link is the back-up's call.
int link(const char* from, const char* to) {
  static const auto real = next<RenameFn>("link");
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = baseName(to);
  if (chosen(s, "link", name)) {
    log(s, "link", name, true);
    errno = s.fault.error;
    return -1;
  }
  const int result = real(from, to);
  log(s, "link", name, result != 0);
  killIfDue(s);
  return result;
}

// The program replaces a file that exists by trading names with it.
int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
  static const auto real = next<RenameAt2Fn>("renameat2");
  State& s = state();
  std::lock_guard<std::mutex> hold(s.lock);
  const std::string name = baseName(from);
  if (chosen(s, "rename", name)) {
    log(s, "rename", name, true);
    errno = s.fault.error;
    return -1;
  }
  const int result = real(fromDir, from, toDir, to, flags);
  log(s, "rename", name, result != 0);
  killIfDue(s);
  return result;
}

// The clock standing still, when asked.
int clock_gettime(clockid_t clock, timespec* now) {
  static const auto real = next<ClockFn>("clock_gettime");
  static const char* fixed = std::getenv("QNBW_FAULT_CLOCK");
  if (fixed == nullptr || clock != CLOCK_REALTIME) return real(clock, now);
  now->tv_sec = static_cast<time_t>(std::atoll(fixed));
  now->tv_nsec = 0;
  return 0;
}

}  // extern "C"
