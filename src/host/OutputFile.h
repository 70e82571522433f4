// Files written whole: replaced through a temporary, or written in place;
// several replaced together.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <thread>

namespace qnbw {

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

// Makes the next writes of OutputFile fail with the errno once this many
// bytes have been written (tests of a full disk); a negative count disarms it.
void failWritesAfterForTesting(long bytes, int hostErrno);

}  // namespace qnbw
