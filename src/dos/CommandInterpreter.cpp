#include "dos/CommandInterpreter.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/Errors.h"
#include "console/Console.h"
#include "dos/CommandText.h"
#include "dos/DirListing.h"
#include "host/DosNames.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "text/TextOps.h"

extern char** environ;

namespace qnbw {
namespace {

constexpr const char* noneCopied = "        0 file(s) copied";
constexpr const char* oneCopied = "        1 file(s) copied";

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The one-line message a command interpreter gives for a failure.
std::string messageFor(const ProgramError& error) {
  switch (error.code) {
    case ErrorCode::DiskFull:
      return "Insufficient disk space";
    case ErrorCode::PathFileAccessError:
      return "Access denied";
    case ErrorCode::PathNotFound:
      return "Invalid path";
    case ErrorCode::FileNotFound:
      return "File not found";
    case ErrorCode::BadFileName:
    case ErrorCode::BadFileNameOrNumber:
      return "Invalid filename";
    case ErrorCode::TooManyFiles:
      return "Too many open files";
    default:
      return clipped(std::string("Unable to copy - ") + error.what());
  }
}

// A file the command was to read or remove that is not there, whether the
// name, its directory or the name's form is at fault.
bool notThere(const ProgramError& error) {
  return error.code == ErrorCode::FileNotFound || error.code == ErrorCode::PathNotFound ||
         error.code == ErrorCode::BadFileName;
}

std::string sourceMessageFor(const ProgramError& error, std::string_view source) {
  return notThere(error) ? clipped("File not found - " + std::string(source)) : messageFor(error);
}

// ---- copy ----

bool isPrinterName(std::string_view name) {
  std::string device = upperCase(name);
  if (!device.empty() && device.back() == ':') device.pop_back();
  return device == "LPT1" || device == "PRN";
}

std::optional<std::string> findOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string directories = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= directories.size()) {
    std::size_t end = directories.find(':', start);
    if (end == std::string::npos) end = directories.size();
    const std::string dir = directories.substr(start, end - start);
    start = end + 1;
    // Only absolute entries: the directory the user is in never supplies the program.
    if (dir.empty() || dir[0] != '/') continue;
    const std::string candidate = dir + "/" + program;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
  }
  return std::nullopt;
}

struct SpoolerRun {
  bool started = false;
  int status = 0;  // as waitpid gives it
  std::string output;
  std::string failure;  // why it could not be started
};

// Runs the spooler with the file as its one argument, standard input from
// /dev/null and its output collected, so that nothing but the console
// writes on the screen.
SpoolerRun runSpooler(const std::string& spooler, const std::string& file) {
  SpoolerRun run;
  const int outputFd = ::memfd_create("qnbw-lp", MFD_CLOEXEC);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (outputFd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, outputFd, 1);
    posix_spawn_file_actions_adddup2(&actions, outputFd, 2);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // The program's own signal handling and mask are not the spooler's.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGTSTP, SIGTTIN, SIGTTOU, SIGCHLD}) {
    sigaddset(&defaults, signal);
  }
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  sigset_t noneBlocked;
  sigemptyset(&noneBlocked);
  posix_spawnattr_setsigmask(&attributes, &noneBlocked);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::string name = "lp";
  std::string argument = file;
  char* argv[] = {name.data(), argument.data(), nullptr};
  pid_t pid = 0;
  const int spawnError = ::posix_spawn(&pid, spooler.c_str(), &actions, &attributes, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);

  if (spawnError != 0) {
    run.failure = std::strerror(spawnError);
  } else {
    run.started = true;
    while (::waitpid(pid, &run.status, 0) < 0 && errno == EINTR) {
    }
  }
  if (outputFd >= 0) {
    if (run.started && ::lseek(outputFd, 0, SEEK_SET) == 0) {
      char buffer[4096];
      ssize_t got = 0;
      // Enough for any spooler's messages; the rest is not worth a screen.
      while (run.output.size() < 16384 && (got = ::read(outputFd, buffer, sizeof buffer)) > 0) {
        run.output.append(buffer, static_cast<std::size_t>(got));
      }
    }
    ::close(outputFd);
  }
  return run;
}

void writeProgramOutput(Console& console, std::string_view output) {
  int lines = 0;
  std::size_t start = 0;
  while (start < output.size() && lines < 20) {
    std::size_t end = output.find('\n', start);
    if (end == std::string_view::npos) end = output.size();
    std::string line(output.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    line = printable(line, ' ');
    do {
      console.writeLine(line.substr(0, std::min(line.size(), commandLineWidth)));
      line.erase(0, std::min(line.size(), commandLineWidth));
      ++lines;
    } while (!line.empty() && lines < 20);
  }
}

// A printer that cannot be reached holds the screen until a key is
// pressed, as DOS held it with its question for a printer not ready: the
// operation that follows would otherwise wipe the message at once.
void printerNotReached(Console& console, std::string_view message) {
  console.writeLine(clipped(std::string(message)));
  console.writeLine(noneCopied);
  console.keyPause("Press any key to continue . . .");
  console.lineEnd();
}

// The printer is the system's spooler: the file goes to `lp` unchanged.
void printFile(Console& console, const std::string& source) {
  std::string file;
  try {
    InputFile in(source);
    file = in.path();
  } catch (const ProgramError& error) {
    console.writeLine(sourceMessageFor(error, source));
    console.writeLine(noneCopied);
    return;
  }
  // A name that begins with "-" must not be read as an option.
  if (file[0] != '/') file = "./" + file;

  const std::optional<std::string> spooler = findOnPath("lp");
  if (!spooler) return printerNotReached(console, "Unable to reach printer LPT1: lp not found");
  const SpoolerRun run = runSpooler(*spooler, file);
  writeProgramOutput(console, run.output);
  if (!run.started) return printerNotReached(console, "Unable to reach printer LPT1: " + run.failure);
  if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
    console.writeLine(oneCopied);
  } else if (WIFEXITED(run.status)) {
    printerNotReached(console, "Unable to reach printer LPT1: lp failed with status " +
                                   std::to_string(WEXITSTATUS(run.status)));
  } else {
    printerNotReached(console, "Unable to reach printer LPT1: lp ended by signal " +
                                   std::to_string(WTERMSIG(run.status)));
  }
}

}  // namespace

// A copy up to the new target written and flushed, not yet in place; or
// the lines that tell why there is none.
struct CopyWork {
  std::string source, target;  // as the command gave them
  std::string targetName;      // the target, a directory resolved to the file in it
  std::unique_ptr<OutputFile> out;
  struct stat sourceStat {};
  std::vector<std::string> failure;
  bool done = false;  // went through, to the new target or to its failure
};

namespace {

// The file a copy writes, for a target that may name a directory; empty
// with *message set when there is none.
std::string copyTarget(const std::string& sourcePath, const std::string& target, std::string& message) {
  if (hasDrivePrefix(target) && !isDriveMapped(target[0])) {
    message = "Invalid drive";
    return {};
  }
  const bool namesDirectory = isPathSeparator(target.back()) || (hasDrivePrefix(target) && target.size() == 2);
  if (isDirectory(hostPath(target))) {
    // Into the directory, under the source's own name.
    return target + (namesDirectory ? "" : "\\") + lastComponentOf(sourcePath);
  }
  if (namesDirectory) {
    message = "Invalid path";
    return {};
  }
  return target;
}

bool copiedOntoItself(const struct stat& sourceStat, const std::string& targetName) {
  struct stat targetStat;
  return ::stat(hostPath(targetName).c_str(), &targetStat) == 0 && sameFile(sourceStat, targetStat);
}

// The copy goes through a replacing write: a failed copy leaves the old
// target as it was, or none at all. Touches no console, so that it can be
// done ahead on a thread of its own (flushing there too).
void doCopyWork(CopyWork& work, bool flushNow) {
  const auto fail = [&](std::string message) {
    work.failure = {std::move(message), noneCopied};
    work.done = true;
  };
  std::unique_ptr<InputFile> in;
  try {
    in = std::make_unique<InputFile>(work.source);
  } catch (const ProgramError& error) {
    return fail(sourceMessageFor(error, work.source));
  }
  if (::fstat(in->descriptor(), &work.sourceStat) != 0) work.sourceStat = {};
  try {
    std::string message;
    work.targetName = copyTarget(in->path(), work.target, message);
    if (work.targetName.empty()) return fail(message);
    if (copiedOntoItself(work.sourceStat, work.targetName)) return fail("File cannot be copied onto itself");
    work.out = std::make_unique<OutputFile>(work.targetName, OutputFile::Mode::Replace);
    std::vector<char> buffer(65536);
    while (const std::size_t got = in->read(buffer.data(), buffer.size())) {
      work.out->write(std::string_view(buffer.data(), got));
    }
    if (flushNow) work.out->flushNow();
  } catch (const ProgramError& error) {
    work.out.reset();
    return fail(messageFor(error));
  }
  work.done = true;
}

// Puts the new target in place and shows what came of the copy.
void finishCopy(Console& console, CopyWork& work) {
  if (work.failure.empty()) {
    try {
      work.out->commit();
      // The copy keeps the date and time of its source, as DOS copies did.
      const struct timespec times[2] = {work.sourceStat.st_atim, work.sourceStat.st_mtim};
      ::utimensat(AT_FDCWD, work.out->path().c_str(), times, 0);
    } catch (const ProgramError& error) {
      work.failure = {messageFor(error), noneCopied};
    }
  }
  work.out.reset();
  if (work.failure.empty()) {
    console.writeLine(oneCopied);
  } else {
    for (const std::string& line : work.failure) console.writeLine(line);
  }
}

bool sameStat(const struct stat& a, const struct stat& b) {
  return sameFile(a, b) && a.st_size == b.st_size && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec && a.st_ctim.tv_sec == b.st_ctim.tv_sec &&
         a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// A copy made ahead stands for this one, its failure too, when it went
// through and nothing it depended on has changed since: the same two
// names, the source the same file unchanged, the target resolved alike.
bool stillStands(const CopyWork& work, const std::string& source, const std::string& target) {
  if (!work.done || work.source != source || work.target != target) return false;
  try {
    struct stat now;
    if (::stat(hostPath(source).c_str(), &now) != 0 || !sameStat(now, work.sourceStat)) return false;
    std::string message;
    const std::string targetName = copyTarget(hostPath(source), target, message);
    return targetName == work.targetName && !copiedOntoItself(work.sourceStat, targetName);
  } catch (const ProgramError&) {
    return false;
  }
}

void copyFile(Console& console, const std::string& source, const std::string& target, PreparedCopy* prepared) {
  if (prepared != nullptr) {
    if (std::unique_ptr<CopyWork> work = prepared->takeUp(); work && stillStands(*work, source, target)) {
      return finishCopy(console, *work);
    }
  }
  CopyWork work{source, target, {}, {}, {}, {}, false};
  doCopyWork(work, false);
  finishCopy(console, work);
}

void copyCommand(Console& console, const std::vector<std::string>& arguments, PreparedCopy* prepared) {
  if (arguments.empty()) {
    console.writeLine("Required parameter missing");
    return;
  }
  if (arguments.size() > 2) {
    console.writeLine(clipped("Too many parameters - " + arguments[2]));
    return;
  }
  // With no target the copy goes into the current directory.
  const std::string target = arguments.size() == 2 ? arguments[1] : ".";
  if (isPrinterName(target)) {
    printFile(console, arguments[0]);
  } else {
    copyFile(console, arguments[0], target, prepared);
  }
}

// ---- del ----

void deleteCommand(Console& console, const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    console.writeLine("Required parameter missing");
    return;
  }
  if (arguments.size() > 1) {
    console.writeLine(clipped("Too many parameters - " + arguments[1]));
    return;
  }
  try {
    removeFile(arguments[0]);
  } catch (const ProgramError& error) {
    console.writeLine(notThere(error) ? "File not found" : messageFor(error));
  }
}

}  // namespace

PreparedCopy::PreparedCopy(std::string source, std::string target)
    : work_(std::make_unique<CopyWork>(CopyWork{std::move(source), std::move(target), {}, {}, {}, {}, false})) {
  try {
    thread_ = std::thread([this] {
      try {
        doCopyWork(*work_, true);
      } catch (...) {
        work_->out.reset();  // not done: the copy is made again when it is due
      }
    });
  } catch (const std::system_error&) {
    work_.reset();  // no thread to be had: the copy is made when it is due
  }
}

PreparedCopy::~PreparedCopy() { wait(); }

void PreparedCopy::wait() {
  if (thread_.joinable()) thread_.join();
}

std::unique_ptr<CopyWork> PreparedCopy::takeUp() {
  wait();
  return std::move(work_);
}

void runCommand(Console& console, std::string_view commandLine) { runCommand(console, commandLine, nullptr); }

void runCommand(Console& console, std::string_view commandLine, PreparedCopy* prepared) {
  std::size_t start = 0;
  while (start < commandLine.size() && isBlank(commandLine[start])) ++start;
  std::size_t end = start;
  while (end < commandLine.size() && !isBlank(commandLine[end]) && !isPathSeparator(commandLine[end])) ++end;
  const std::string word = upperCase(commandLine.substr(start, end - start));
  const std::string_view rest = commandLine.substr(end);

  if (word == "COPY") {
    copyCommand(console, splitAtBlanks(rest), prepared);
  } else if (word == "DEL" || word == "ERASE") {
    deleteCommand(console, splitAtBlanks(rest));
  } else if (word == "DIR") {
    listDirectory(console, rest);
  } else if (!word.empty() || end < commandLine.size()) {
    console.writeLine("Bad command or file name");
  }
}

}  // namespace qnbw
