// Every file operation goes through here: DOS-style names on the host's
// file system, with backslashes, mapped drives and names found whatever their case;
// host errors as the program's error numbers, and files that are replaced
// whole or not at all.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <thread>

namespace qnbw {

// The host path for a DOS-style name: "\" separates directories, a drive
// prefix "C:" maps through the environment variable QNBW_DRIVE_C, and each
// existing component is found whatever the case of its name. A component
// that does not exist keeps its spelling, except that the last one is made
// upper case when forCreate is set. PathNotFound for an unmapped drive or a
// missing directory on the way.
std::string hostPath(std::string_view dosName, bool forCreate = false);

// "\" or "/".
bool isPathSeparator(char c);
// A name beginning with a drive letter and a colon, such as "C:\TELIX".
bool hasDrivePrefix(std::string_view name);
// True when QNBW_DRIVE_<letter> names a host directory.
bool isDriveMapped(char letter);
// An existing directory, following links.
bool isDirectory(const std::string& hostPath);
// What follows the last "/" of a host path.
std::string lastComponentOf(const std::string& hostPath);

// A name that DOS would refuse: empty, or holding * ? " < > | or a control character.
bool isBadDosName(std::string_view dosName);

// The current directory as the host shows it (as `pwd` prints it).
std::string currentDirectoryText();

// Raises the ProgramError for a host errno: missing file 53, missing
// directory 76, no access or a directory where a file is wanted 75, bad name
// 64, no space 61, any other 57 (fatal).
[[noreturn]] void raiseHostError(int hostErrno, std::string_view what);

class InputFile {
 public:
  // FileNotFound, PathNotFound, ... when it cannot be opened for reading.
  explicit InputFile(std::string_view dosName);
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Up to n bytes; 0 at the end.
  std::size_t read(char* into, std::size_t n);
  const std::string& path() const { return path_; }
  int descriptor() const { return fd_; }

 private:
  std::string path_;
  int fd_ = -1;
};

class OutputFile {
 public:
  enum class Mode {
    // Written to a temporary in the same directory, flushed to disk and
    // renamed over the old file by commit(); discarded when not committed.
    Replace,
    // Truncated and written in place (devices, files nobody relies on).
    Direct,
  };
  OutputFile(std::string_view dosName, Mode mode);
  ~OutputFile();  // discards an uncommitted Replace; closes a Direct file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // DiskFull (or another mapped error) when the bytes do not fit.
  void write(std::string_view bytes);
  // Makes the new content the file's: flush, fsync, rename (Replace); close (Direct).
  void commit();
  // Begins the flush to disk of a Replace on a thread of its own, so that
  // the disk works while the program goes on; the commit waits for it and
  // reports its failure. Nothing more may be written.
  void startFlush();
  // The same flush on the calling thread, for a file written on a thread
  // of its own; the commit reports its failure.
  void flushNow();
  const std::string& path() const { return path_; }

 private:
  friend void commitTogether(std::span<OutputFile* const> files);
  // The fsync of a Replace, as an errno (0 when it went through); touches
  // nothing else, so that several can run at once on threads.
  int syncToDisk() noexcept;
  // Waits for a flush begun by startFlush, if any.
  void awaitFlush() noexcept;
  // Closes and removes the temporary, and forgets it for the signal handlers.
  void discard() noexcept;
  // Lets go of the temporary's lock: its content is in place, or gone.
  void releaseLock() noexcept;
  // Raises the error of a failed write, flush or rename; a Replace is discarded first.
  [[noreturn]] void fail(int hostErrno, std::string_view operation);

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  Mode mode_;
  bool committed_ = false;
  int pendingSlot_ = -1;  // the temporary's place in the signal handlers' list
  int lockFd_ = -1;       // holds the lock that marks the temporary as in use
  int failedErrno_ = 0;   // a write that failed fails the later ones too
  std::thread flusher_;   // the flush begun by startFlush
  bool flushStarted_ = false;
  int flushErrno_ = 0;    // its outcome, once it is joined
};

// Makes the new contents of several files theirs together: every one is
// flushed to disk (at the same time, each on a thread of its own, or as
// begun by startFlush) and closed before the first is renamed over its old
// file; then they are renamed in the order given. A failure discards every
// temporary and leaves every old file as it was: a failed rename takes back
// the renames before it. (Only a file system that cannot trade two names
// keeps a replaced file new then.) A program ended between two renames
// leaves the files before them new and the rest old.
// Raises the failure of the first file, in that order, that failed.
void commitTogether(std::span<OutputFile* const> files);

// Opens for random access, creating a missing file, and closes at once: the
// test of a back-up name. BadFileName for a name DOS would refuse.
void touchFile(std::string_view dosName);
void removeFile(std::string_view dosName);
bool fileExists(std::string_view dosName);

// Removes the temporary of a Replace in progress, and old contents a commit
// displaced that are not removed yet; async-signal-safe, for the signal
// handlers that end the program.
void discardPendingTemporary() noexcept;

// Removes from the directory the temporaries that programs ended by force
// (SIGKILL, a crash, a power cut) left behind: files named as the
// temporaries of a Replace are named (".ALPHA.QBW.qnbw-" and six letters
// and digits) that no running program holds. Never raises; the removal may
// go on a thread of its own (disposeInBackground).
void removeStaleTemporaries(std::string_view dosDirectory) noexcept;

// A commit that replaces a file leaves the removal of the old content to a
// thread of its own when this is on (the program), and removes it before
// it returns when off (the default). awaitDisposals waits for those
// threads; the end of the program does so too.
void disposeInBackground(bool on);
void awaitDisposals();

// Makes the next writes of OutputFile fail with the errno once this many
// bytes have been written (tests of a full disk); a negative count disarms it.
void failWritesAfterForTesting(long bytes, int hostErrno);

}  // namespace qnbw
