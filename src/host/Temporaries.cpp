#include "host/Temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/Errors.h"
#include "host/DirectoryLock.h"
#include "host/DosNames.h"
#include "text/TextOps.h"

namespace qnbw {
namespace {

// Temporaries of Replace files being written, for the signal handlers: a
// fixed buffer, since a handler may neither allocate nor lock. A slot is
// marked in use only once its path is there.
constexpr int pendingSlots = 8;
char pendingPaths[pendingSlots][PATH_MAX];
std::atomic<bool> pendingInUse[pendingSlots];
static_assert(std::atomic<bool>::is_always_lock_free, "the signal handlers read the marks");

// The name of a temporary of the file layer, as temporaryStem and the
// letters and digits after it make it: a file's name at least one long.
bool isTemporaryName(std::string_view name) {
  constexpr std::string_view mark = temporaryMark;
  constexpr std::size_t unique = temporaryUniqueLength;
  if (name.size() < 1 + 1 + mark.size() + unique || name[0] != '.') return false;
  if (name.substr(name.size() - unique - mark.size(), mark.size()) != mark) return false;
  for (const char c : name.substr(name.size() - unique)) {
    if (!isAsciiLetter(c) && !(c >= '0' && c <= '9')) return false;
  }
  return true;
}

}  // namespace

std::string temporaryStem(std::string_view fileName) {
  std::string stem(".");
  stem.append(fileName).append(temporaryMark);
  return stem;
}

int registerPending(const std::string& path) {
  std::string absolute = path;
  if (absolute.empty() || absolute[0] != '/') {
    if (char* cwd = ::getcwd(nullptr, 0)) {
      absolute = joinPath(cwd, path);
      std::free(cwd);
    }
  }
  if (absolute.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < pendingSlots; ++slot) {
    if (!pendingInUse[slot]) {
      std::memcpy(pendingPaths[slot], absolute.c_str(), absolute.size() + 1);
      pendingInUse[slot] = true;
      return slot;
    }
  }
  return -1;
}

void clearPending(int slot) {
  if (slot >= 0) pendingInUse[slot] = false;
}

// The old content a commit displaced, now under the temporary's name.
void dispose(const std::string& path, int slot) noexcept {
  ::unlink(path.c_str());
  clearPending(slot);
}

void discardPendingTemporary() noexcept {
  for (int slot = 0; slot < pendingSlots; ++slot) {
    if (pendingInUse[slot]) {
      ::unlink(pendingPaths[slot]);
      pendingInUse[slot] = false;
    }
  }
}

void removeStaleTemporaries(std::string_view dosDirectory, std::initializer_list<std::string_view> workFiles) noexcept {
  // Only while no other program writes here: one that does may have just
  // made a temporary and not yet locked it.
  const std::optional<DirectoryLock> lock = DirectoryLock::tryTake();
  if (!lock) return;
  try {
    const std::string dir = hostPath(dosDirectory);
    DIR* listing = ::opendir(dir.c_str());
    if (listing != nullptr) {
      std::vector<std::string> stale;
      while (const dirent* entry = ::readdir(listing)) {
        const std::string folded = upperCase(entry->d_name);
        const bool workFile = std::any_of(workFiles.begin(), workFiles.end(),
                                          [&](std::string_view name) { return upperCase(name) == folded; });
        if (!workFile && !isTemporaryName(entry->d_name)) continue;
        const std::string path = joinPath(dir, entry->d_name);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat opened, named;
        // Only a regular file that nobody holds, still under that name.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
          stale.push_back(path);
        }
        ::close(fd);
      }
      ::closedir(listing);
      for (const std::string& path : stale) dispose(path, -1);
    }
  } catch (...) {
    // Nothing is lost by leaving them.
  }
}

WorkFileHold::WorkFileHold(std::string_view dosName) {
  try {
    fd_ = ::open(hostPath(dosName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  } catch (const ProgramError&) {
    fd_ = -1;
  }
  if (fd_ >= 0 && ::flock(fd_, LOCK_SH | LOCK_NB) != 0) {
    ::close(fd_);
    fd_ = -1;
  }
}

WorkFileHold::~WorkFileHold() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace qnbw
