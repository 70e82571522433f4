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

// A name that can only be a directory's: it ends in a separator, or is a
// drive alone ("C:").
bool namesDirectory(std::string_view name) {
  return !name.empty() && (isPathSeparator(name.back()) || (hasDrivePrefix(name) && name.size() == 2));
}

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
void holdPrinterMessage(Console& console) {
  console.keyPause("Press any key to continue . . .");
  console.lineEnd();
}

// The print file is on disk all the same, and the last line says so in
// place of a count of files copied, as the line does where lp is not
// installed.
void printerNotReached(Console& console, std::string_view message, std::string_view source) {
  console.writeLine(clipped(std::string(message)));
  console.writeLine(clipped(upperCase(source) + " was written, not printed."));
  holdPrinterMessage(console);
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
  if (!spooler) {
    console.writeLine(clipped("lp is not installed (Debian package cups-client); " + upperCase(source) +
                              " was written."));
    return holdPrinterMessage(console);
  }
  const SpoolerRun run = runSpooler(*spooler, file);
  writeProgramOutput(console, run.output);
  if (!run.started) return printerNotReached(console, "Unable to reach printer LPT1: " + run.failure, source);
  if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
    console.writeLine(oneCopied);
  } else if (WIFEXITED(run.status)) {
    printerNotReached(console, "Unable to reach printer LPT1: lp failed with status " +
                                   std::to_string(WEXITSTATUS(run.status)), source);
  } else {
    printerNotReached(console, "Unable to reach printer LPT1: lp ended by signal " +
                                   std::to_string(WTERMSIG(run.status)), source);
  }
}

// The file a copy writes, for a target that may name a directory; empty
// with *message set when there is none.
std::string copyTarget(const std::string& sourcePath, const std::string& target, std::string& message) {
  if (hasDrivePrefix(target) && !isDriveMapped(target[0])) {
    message = "Invalid drive";
    return {};
  }
  const bool onlyDirectory = namesDirectory(target);
  if (isDirectory(hostPath(target))) {
    // Into the directory, under the source's own name.
    return target + (onlyDirectory ? "" : "\\") + lastComponentOf(sourcePath);
  }
  if (onlyDirectory) {
    message = "Invalid path";
    return {};
  }
  return target;
}

bool copiedOntoItself(const struct stat& sourceStat, const std::string& targetName) {
  struct stat targetStat;
  return ::stat(hostPath(targetName).c_str(), &targetStat) == 0 && sameFile(sourceStat, targetStat);
}

// Copies through a replacing write, so that a failed copy leaves the old
// target as it was, or none at all; the copy keeps the date and time of its
// source, as DOS copies did. The line that tells why it failed, empty when
// it went through.
std::string copyThrough(const std::string& source, const std::string& target) {
  std::unique_ptr<InputFile> in;
  try {
    in = std::make_unique<InputFile>(source);
  } catch (const ProgramError& error) {
    return sourceMessageFor(error, source);
  }
  struct stat sourceStat {};
  if (::fstat(in->descriptor(), &sourceStat) != 0) sourceStat = {};
  try {
    std::string message;
    const std::string targetName = copyTarget(in->path(), target, message);
    if (targetName.empty()) return message;
    if (copiedOntoItself(sourceStat, targetName)) return "File cannot be copied onto itself";
    OutputFile out(targetName, OutputFile::Mode::Replace);
    out.writeRestOf(*in);
    out.keepTimes(sourceStat.st_atim, sourceStat.st_mtim);
    out.commit();
  } catch (const ProgramError& error) {
    return messageFor(error);
  }
  return {};
}

void copyFile(Console& console, const std::string& source, const std::string& target) {
  const std::string failure = copyThrough(source, target);
  if (failure.empty()) {
    showOneFileCopied(console);
  } else {
    console.writeLine(failure);
    console.writeLine(noneCopied);
  }
}

void copyCommand(Console& console, const std::vector<std::string>& arguments) {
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
    copyFile(console, arguments[0], target);
  }
}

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

void showOneFileCopied(Console& console) { console.writeLine(oneCopied); }

bool copyTargetIsNoFile(std::string_view target) {
  return target.empty() || isPrinterName(target) || namesDirectory(target);
}

void runCommand(Console& console, std::string_view commandLine) {
  std::size_t start = 0;
  while (start < commandLine.size() && isBlank(commandLine[start])) ++start;
  std::size_t end = start;
  while (end < commandLine.size() && !isBlank(commandLine[end]) && !isPathSeparator(commandLine[end])) ++end;
  const std::string word = upperCase(commandLine.substr(start, end - start));
  const std::string_view rest = commandLine.substr(end);

  if (word == "COPY") {
    copyCommand(console, splitAtBlanks(rest));
  } else if (word == "DEL" || word == "ERASE") {
    deleteCommand(console, splitAtBlanks(rest));
  } else if (word == "DIR") {
    listDirectory(console, rest);
  } else if (!word.empty() || end < commandLine.size()) {
    console.writeLine("Bad command or file name");
  }
}

}  // namespace qnbw
