// The temporaries of files being replaced: the list the signal handlers
// clear, and the sweep of those that programs ended by force left.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace qnbw {

// Removes the temporaries of the Replace files in progress, and the old
// contents a commit has displaced and not removed yet; async-signal-safe,
// for the signal handlers that end the program.
void discardPendingTemporary() noexcept;

// Removes from the directory the temporaries that programs ended by force
// (SIGKILL, a crash, a power cut) left behind: files named as the
// temporaries of a Replace are named (".ALPHA.QBW.qnbw-" and six letters
// and digits), and the work files named, that no running program holds.
// Skipped while another program holds the directory's lock. Never raises.
void removeStaleTemporaries(std::string_view dosDirectory,
                            std::initializer_list<std::string_view> workFiles = {}) noexcept;

// Holds a work file of the program's own (the manual entry's) for as long
// as it exists, so that the sweep leaves it to the run that made it.
class WorkFileHold {
 public:
  explicit WorkFileHold(std::string_view dosName);
  ~WorkFileHold();
  WorkFileHold(const WorkFileHold&) = delete;
  WorkFileHold& operator=(const WorkFileHold&) = delete;

 private:
  int fd_ = -1;
};

// The file layer's own. A temporary's name: "." and its file's name, the
// mark, then as many letters and digits as make it unique; the stem is the
// name without those.
inline constexpr std::string_view temporaryMark = ".qnbw-";
inline constexpr std::size_t temporaryUniqueLength = 6;
std::string temporaryStem(std::string_view fileName);
// A temporary's place in the signal handlers' list (-1 when there is none
// to be had), and its release; dispose removes an old content a commit
// displaced and then releases its place.
int registerPending(const std::string& path);
void clearPending(int slot);
void dispose(const std::string& path, int slot) noexcept;

}  // namespace qnbw
