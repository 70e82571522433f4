/*
 * Resolves DOS-style names to host paths and does small file operations on the result. hostPath
 * picks a starting directory from the drive prefix or leading separator, then walks the
 * components, asking findEntry for the real spelling of each one inside the path built so far. An
 * empty path means the current directory throughout, so the helpers for joining and listing treat
 * it that way. The file operations test isBadDosName first, since hostPath itself doesn't reject
 * bad characters, and they look names up afresh on each call.
 */
#include "host/DosNames.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "base/Errors.h"
#include "host/HostErrors.h"
#include "text/TextOps.h"

namespace qnbw {
namespace {

// The directory a drive letter stands for.
std::string driveRoot(char letter) {
  const std::string variable = std::string("QNBW_DRIVE_") + upperCase(letter);
  const char* value = std::getenv(variable.c_str());
  // An empty value counts as unset, as in isDriveMapped; passed on, it would silently mean the
  // current directory.
  if (value == nullptr || *value == '\0') {
    throw ProgramError(ErrorCode::PathNotFound, std::string("drive ") + upperCase(letter) +
                                                    ": is not mapped (" + variable + " is not set)");
  }
  return value;
}

// The spelling under which the component exists in the directory: the
// exact one, else the upper-case one, else the first in sorted order.
std::optional<std::string> findEntry(const std::string& dir, const std::string& component) {
  // The exact spelling needs no listing, so it is found even in a directory that may be searched
  // but not read.
  if (entryExists(joinPath(dir, component))) return component;
  DIR* listing = ::opendir(dir.empty() ? "." : dir.c_str());
  if (listing == nullptr) return std::nullopt;
  const std::string folded = upperCase(component);
  std::vector<std::string> matches;
  while (const dirent* entry = ::readdir(listing)) {
    if (upperCase(entry->d_name) == folded) matches.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  if (matches.empty()) return std::nullopt;
  // Names may differ only in case here: with Data.dat and DATA.DAT present, "data.dat" gives
  // DATA.DAT. Taking the smallest otherwise keeps the choice independent of the order readdir
  // returns.
  if (std::find(matches.begin(), matches.end(), folded) != matches.end()) return folded;
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

bool entryExists(const std::string& path) {
  struct stat st;
  // lstat succeeds on a dangling link too, so such a name counts as taken.
  return ::lstat(path.c_str(), &st) == 0;
}

std::string joinPath(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  if (dir.back() == '/') return dir + name;
  return dir + "/" + name;
}

std::string parentOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  // The root must stay "/", because an empty result would mean the current directory.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool isPathSeparator(char c) { return c == '\\' || c == '/'; }

bool hasDrivePrefix(std::string_view name) { return name.size() >= 2 && name[1] == ':' && isAsciiLetter(name[0]); }

bool isDriveMapped(char letter) {
  const char* value = std::getenv((std::string("QNBW_DRIVE_") + upperCase(letter)).c_str());
  return value != nullptr && *value != '\0';
}

bool isDirectory(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string lastComponentOf(const std::string& hostPath) {
  const std::size_t slash = hostPath.rfind('/');
  return slash == std::string::npos ? hostPath : hostPath.substr(slash + 1);
}

std::string hostPath(std::string_view dosName, bool forCreate) {
  std::string path;  // empty: the current directory
  std::string_view rest = dosName;
  if (hasDrivePrefix(rest)) {
    path = driveRoot(rest[0]);
    // What follows is walked from the mapped directory, so "C:A" and "C:\A" give the same path.
    rest.remove_prefix(2);
  } else if (!rest.empty() && isPathSeparator(rest[0])) {
    path = "/";
  }

  std::vector<std::string> components;
  std::size_t start = 0;
  // Empty pieces are dropped, so leading, doubled and trailing separators add nothing: "\A\\B\"
  // yields A and B.
  while (start <= rest.size()) {
    std::size_t end = start;
    while (end < rest.size() && !isPathSeparator(rest[end])) ++end;
    if (end > start) components.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }

  for (std::size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    const bool last = i + 1 == components.size();
    // These go through unchanged for the host to resolve when the path is used.
    if (component == "." || component == "..") {
      path = joinPath(path, component);
      continue;
    }
    // An existing entry keeps its own spelling even with forCreate, so writing to "NEW.DAT" reuses
    // a present "new.dat" rather than adding a second file.
    if (const auto found = findEntry(path, component)) {
      path = joinPath(path, *found);
    } else if (!last) {
      throw ProgramError(ErrorCode::PathNotFound,
                         "directory not found: " + joinPath(path, component));
    } else {
      path = joinPath(path, forCreate ? upperCase(component) : component);
    }
  }
  return path.empty() ? std::string(".") : path;
}

bool isBadDosName(std::string_view dosName) {
  if (dosName.empty()) return true;
  for (const char c : dosName) {
    // The cast keeps bytes above 127 from turning negative where char is signed, which would
    // refuse them as control characters. This test also catches a zero byte before strchr, which
    // would match it to the string's terminator.
    if (static_cast<unsigned char>(c) < 32) return true;
    if (std::strchr("*?\"<>|", c) != nullptr) return true;
  }
  return false;
}

std::string currentDirectoryText() {
  // Never raises: the error trap itself shows the directory.
  const char* pwd = std::getenv("PWD");
  // With a null buffer, getcwd allocates the text itself, hence the free below.
  char* cwd = ::getcwd(nullptr, 0);
  if (cwd == nullptr) return (pwd != nullptr && pwd[0] == '/') ? std::string(pwd) : std::string(".");
  std::string text = cwd;
  std::free(cwd);
  // Like pwd: the logical path when it is absolute, free of . and .., and
  // still names this directory.
  if (pwd != nullptr && pwd[0] == '/') {
    const std::string logical = pwd;
    const bool dotted = logical.find("/./") != std::string::npos ||
                        logical.find("/../") != std::string::npos ||
                        logical.ends_with("/.") || logical.ends_with("/..");
    struct stat here, there;
    // Equal device and inode numbers prove that PWD names this directory; a value left over from
    // before a change of directory fails here, and the getcwd text is used.
    if (!dotted && ::stat(".", &here) == 0 && ::stat(pwd, &there) == 0 &&
        here.st_dev == there.st_dev && here.st_ino == there.st_ino) {
      return logical;
    }
  }
  return text;
}

void touchFile(std::string_view dosName) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  const std::string path = hostPath(dosName, true);
  // Without O_TRUNC an existing file keeps its contents; it must be both readable and writable for
  // the open to succeed.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) raisePathError(errno, "open", path);
  ::close(fd);
}

void removeFile(std::string_view dosName) {
  if (isBadDosName(dosName)) raiseBadName(dosName);
  const std::string path = hostPath(dosName);
  if (::unlink(path.c_str()) != 0) raisePathError(errno, "remove", path);
}

bool fileExists(std::string_view dosName) {
  if (isBadDosName(dosName)) return false;
  try {
    struct stat st;
    // stat follows links, so unlike entryExists this is false for a dangling link.
    return ::stat(hostPath(dosName).c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
  } catch (const ProgramError&) {
    // An unmapped drive or a missing directory on the way simply means that there is no such file.
    return false;
  }
}

}  // namespace qnbw
