#include "shell/CommandInterpreter.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "console/Console.h"
#include "shell/Errors.h"
#include "text/HostFiles.h"
#include "text/TextOps.h"

extern char** environ;

namespace qnbw {
namespace {

// Every line a command writes stays inside the 80 columns, with the last
// column free so that no line runs into the next row.
constexpr std::size_t lineWidth = 79;
constexpr const char* noneCopied = "        0 file(s) copied";
constexpr const char* oneCopied = "        1 file(s) copied";


bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<std::string> splitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

// Host names and program output on the screen: control bytes would move
// the cursor, so they show as a blank or "?".
std::string printable(std::string_view text, char replacement) {
  std::string out(text);
  for (char& c : out) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = replacement;
  }
  return out;
}

std::string clipped(std::string text, std::size_t width) {
  if (text.size() > width) text.resize(width);
  return text;
}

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
      return clipped(std::string("Unable to copy - ") + error.what(), lineWidth);
  }
}

std::string sourceMessageFor(const ProgramError& error, std::string_view source) {
  switch (error.code) {
    case ErrorCode::FileNotFound:
    case ErrorCode::PathNotFound:
    case ErrorCode::BadFileName:
      return clipped("File not found - " + std::string(source), lineWidth);
    default:
      return messageFor(error);
  }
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
      console.writeLine(line.substr(0, std::min(line.size(), lineWidth)));
      line.erase(0, std::min(line.size(), lineWidth));
      ++lines;
    } while (!line.empty() && lines < 20);
  }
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
    console.writeLine("Unable to reach printer LPT1: lp not found");
    console.writeLine(noneCopied);
    return;
  }
  const SpoolerRun run = runSpooler(*spooler, file);
  writeProgramOutput(console, run.output);
  if (!run.started) {
    console.writeLine(clipped("Unable to reach printer LPT1: " + run.failure, lineWidth));
  } else if (WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0) {
    console.writeLine(oneCopied);
    return;
  } else if (WIFEXITED(run.status)) {
    console.writeLine("Unable to reach printer LPT1: lp failed with status " +
                      std::to_string(WEXITSTATUS(run.status)));
  } else {
    console.writeLine("Unable to reach printer LPT1: lp ended by signal " +
                      std::to_string(WTERMSIG(run.status)));
  }
  console.writeLine(noneCopied);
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
    console.writeLine(clipped("Too many parameters - " + arguments[2], lineWidth));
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
    console.writeLine(clipped("Too many parameters - " + arguments[1], lineWidth));
    return;
  }
  try {
    removeFile(arguments[0]);
  } catch (const ProgramError& error) {
    switch (error.code) {
      case ErrorCode::FileNotFound:
      case ErrorCode::PathNotFound:
      case ErrorCode::BadFileName:
        console.writeLine("File not found");
        break;
      default:
        console.writeLine(messageFor(error));
        break;
    }
  }
}

// ---- dir ----

struct ListingRequest {
  std::string path;  // as typed; empty for the current directory
  bool wide = false;
  bool pause = false;
};

// The typed text is split at blanks. A piece that is "/" and one letter is
// a switch (/W wide, /P pause; another letter is refused), and switches
// written onto the end of a piece come off it, as in "c:\dl/w" and
// "dir/w/p". What remains is the one path, so "/home/user/dl" is a host
// directory; a directory whose last name is W or P alone is typed with a
// separator behind it ("/home/user/p/"), or it would be read as a switch.
std::optional<std::string> parseListing(std::string_view text, ListingRequest& request) {
  for (std::string piece : splitAtBlanks(text)) {
    if (piece.size() == 2 && piece[0] == '/' && isAsciiLetter(piece[1])) {
      const char letter = upperCase(piece[1]);
      if (letter != 'W' && letter != 'P') return "Invalid switch - /" + std::string(1, letter);
    }
    while (piece.size() >= 2 && piece[piece.size() - 2] == '/') {
      const char letter = upperCase(piece.back());
      if (letter == 'W') {
        request.wide = true;
      } else if (letter == 'P') {
        request.pause = true;
      } else {
        break;
      }
      piece.resize(piece.size() - 2);
    }
    if (piece.empty()) continue;
    if (!request.path.empty()) return clipped("Too many parameters - " + piece, lineWidth);
    request.path = piece;
  }
  return std::nullopt;
}

struct ListingEntry {
  std::string name;  // upper case, as DOS showed it
  bool directory = false;
  unsigned long long size = 0;
  std::time_t modified = 0;
};

// The name before its last dot and the extension after it; "." and ".."
// are all name.
std::pair<std::string, std::string> splitName(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  if (name == "." || name == ".." || dot == std::string::npos) return {name, ""};
  return {name.substr(0, dot), name.substr(dot + 1)};
}

// "*" matches any run of characters and "?" any one character, or none
// at the end of the name, as in the blank-padded fields of DOS names.
bool matchesField(std::string_view pattern, std::string_view text) {
  std::size_t p = 0, t = 0;
  std::size_t star = std::string_view::npos, resume = 0;
  while (t < text.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || upperCase(pattern[p]) == upperCase(text[t]))) {
      ++p;
      ++t;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = t;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      t = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && (pattern[p] == '*' || pattern[p] == '?')) ++p;
  return p == pattern.size();
}

// A pattern without a dot matches any extension ("FOO" is "FOO.*"); "*."
// matches the names without one.
bool matchesPattern(const std::string& pattern, const std::string& name) {
  const std::size_t dot = pattern.rfind('.');
  const std::string_view patternName = std::string_view(pattern).substr(0, dot);
  const std::string_view patternExtension =
      dot == std::string::npos ? std::string_view("*") : std::string_view(pattern).substr(dot + 1);
  const auto [base, extension] = splitName(name);
  return matchesField(patternName, base) && matchesField(patternExtension, extension);
}

std::string padded(std::string text, std::size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

// Shortened with "~" when longer than the width.
std::string cut(const std::string& text, std::size_t width) {
  return text.size() > width ? text.substr(0, width - 1) + "~" : text;
}

// "NAME     EXT      1234  12-22-26  3:04p": sizes end and dates start in
// fixed columns; a long host name uses up the blanks before the size first.
std::string normalLine(const ListingEntry& entry) {
  struct tm local {};
  ::localtime_r(&entry.modified, &local);
  const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
  char stamp[48];
  std::snprintf(stamp, sizeof stamp, "  %02d-%02d-%02d %2d:%02d%c", local.tm_mon + 1, local.tm_mday,
                local.tm_year % 100, hour12, local.tm_min, local.tm_hour < 12 ? 'a' : 'p');
  const std::string size = entry.directory ? "<DIR>" : std::to_string(entry.size);
  const std::size_t sizeEnd = 22;

  const auto [base, extension] = splitName(entry.name);
  std::string name = cut(padded(base, 8) + " " + padded(extension, 3),
                         lineWidth - std::strlen(stamp) - size.size() - 1);
  std::string line;
  if (entry.directory) {
    line = padded(name + " ", 13) + size;
    line = padded(line, sizeEnd);
  } else {
    line = name + " ";
    if (line.size() + size.size() < sizeEnd) line.append(sizeEnd - line.size() - size.size(), ' ');
    line += size;
  }
  return line + stamp;
}

std::string wideCell(const ListingEntry& entry) {
  if (!entry.directory) return cut(entry.name, 15);
  std::string cell("[");
  cell.append(cut(entry.name, 13)).push_back(']');
  return cell;
}

// Writes the listing's lines, stopping with a prompt each time the screen
// is full when pausing was asked for.
class ListingPager {
 public:
  ListingPager(Console& console, bool pause) : console_(console), pause_(pause) {
    // The first screen holds the rows below the cursor; the prompt takes row 24.
    const int row = console.cursorRow();
    capacity_ = row < windowRows ? windowRows - row : windowRows - 1;
  }
  void line(std::string_view text) {
    if (pause_ && shown_ >= capacity_) {
      console_.write("Press any key to continue . . .");
      console_.readKey();
      console_.lineEnd();
      shown_ = 0;
      capacity_ = windowRows - 1;
    }
    console_.writeLine(text);
    ++shown_;
  }

 private:
  Console& console_;
  bool pause_;
  int capacity_ = 0;
  int shown_ = 0;
};

std::string absoluteText(const std::string& hostDirectory) {
  if (!hostDirectory.empty() && hostDirectory[0] == '/') return hostDirectory;
  std::string base = currentDirectoryText();
  if (hostDirectory == ".") return base;
  std::string_view rest = hostDirectory;
  if (rest.starts_with("./")) rest.remove_prefix(2);
  if (base.empty() || base.back() != '/') base += '/';
  return base + std::string(rest);
}

void listDirectory(Console& console, std::string_view text) {
  ListingRequest request;
  if (const auto refusal = parseListing(text, request)) {
    console.writeLine(*refusal);
    return;
  }
  const std::string& path = request.path;
  ListingPager pager(console, request.pause);

  const std::size_t prefix = hasDrivePrefix(path) ? 2 : 0;
  if (prefix != 0 && !isDriveMapped(path[0])) {
    console.writeLine("Invalid drive");
    return;
  }
  const std::size_t separator = path.find_last_of("/\\");
  const std::size_t nameStart =
      (separator == std::string::npos || separator < prefix) ? prefix : separator + 1;
  std::string directory = path.substr(0, nameStart);
  std::string pattern = path.substr(nameStart);

  std::string hostDirectory;
  try {
    if (pattern.find_first_of("*?") == std::string::npos && !pattern.empty() &&
        isDirectory(hostPath(path))) {
      directory = path;
      pattern.clear();
    }
    if (pattern.empty()) pattern = "*.*";
    if (directory.empty()) directory = ".";
    hostDirectory = hostPath(directory);
  } catch (const ProgramError&) {
    hostDirectory.clear();
  }
  const bool badText = std::any_of(path.begin(), path.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 32; });
  if (hostDirectory.empty() || badText || !isDirectory(hostDirectory)) {
    pager.line("");
    pager.line("File not found");
    return;
  }

  DIR* listing = ::opendir(hostDirectory.c_str());
  if (listing == nullptr) {
    pager.line("");
    pager.line(errno == EACCES ? "Access denied" : "File not found");
    return;
  }
  // A root has no "." and ".." entries on DOS.
  const std::string_view afterDrive = std::string_view(directory).substr(prefix);
  const bool root = (prefix != 0 || (!afterDrive.empty() && isPathSeparator(afterDrive[0]))) &&
                    std::all_of(afterDrive.begin(), afterDrive.end(), isPathSeparator);
  std::vector<ListingEntry> entries;
  while (const dirent* item = ::readdir(listing)) {
    const std::string hostName = item->d_name;
    const bool dots = hostName == "." || hostName == "..";
    // Dot names are the host's hidden files, and DOS hid hidden files.
    if (dots ? root : hostName[0] == '.') continue;
    ListingEntry entry;
    entry.name = printable(upperCase(hostName), '?');
    if (!matchesPattern(pattern, entry.name)) continue;
    const std::string full = hostDirectory + "/" + hostName;
    struct stat st;
    if (::stat(full.c_str(), &st) != 0 && ::lstat(full.c_str(), &st) != 0) continue;
    entry.directory = S_ISDIR(st.st_mode);
    entry.size = entry.directory ? 0 : static_cast<unsigned long long>(st.st_size);
    entry.modified = st.st_mtime;
    entries.push_back(std::move(entry));
  }
  ::closedir(listing);
  std::sort(entries.begin(), entries.end(), [](const ListingEntry& a, const ListingEntry& b) {
    const bool aDots = a.name == "." || a.name == "..";
    const bool bDots = b.name == "." || b.name == "..";
    if (aDots != bDots) return aDots;
    return a.name < b.name;
  });

  pager.line("");
  if (prefix != 0) pager.line(std::string(" Volume in drive ") + upperCase(path[0]) + " has no label");
  const std::string shown = printable(absoluteText(hostDirectory), '?');
  const std::string heading = " Directory of ";
  pager.line(shown.size() + heading.size() > lineWidth
                 ? heading + "..." + shown.substr(shown.size() - (lineWidth - heading.size() - 3))
                 : heading + shown);
  pager.line("");
  if (entries.empty()) {
    pager.line("File not found");
    return;
  }

  if (request.wide) {
    for (std::size_t i = 0; i < entries.size(); i += 5) {
      std::string row;
      for (std::size_t j = i; j < std::min(i + 5, entries.size()); ++j) row += padded(wideCell(entries[j]), 16);
      while (!row.empty() && row.back() == ' ') row.pop_back();
      pager.line(row);
    }
  } else {
    for (const ListingEntry& entry : entries) pager.line(normalLine(entry));
  }

  struct statvfs volume;
  unsigned long long freeBytes = 0;
  if (::statvfs(hostDirectory.c_str(), &volume) == 0) {
    freeBytes = static_cast<unsigned long long>(volume.f_bavail) * volume.f_frsize;
  }
  char footer[80];
  std::snprintf(footer, sizeof footer, "%9zu File(s) %9llu bytes free", entries.size(), freeBytes);
  pager.line(footer);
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
