// Files written whole: replaced through a temporary, or written in place;
// several replaced together.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "host/FileIdentity.h"

namespace qnbw {

class InputFile;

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
  // The back-up of a file that a commit is to replace, made without a
  // copy: the file itself, the one read as `readAs`, linked under a
  // temporary beside the back-up's name and flushed, then put in place
  // under that name by the commit that replaces the file (before it, in
  // the same set): the back-up is then the old content alone, under one
  // name. Not committed, it goes as a Replace does, the back-up as it was
  // (or as a copy: putInPlaceAsCopy). Empty when it cannot be made
  // so, for the caller to copy: another file system or one without links,
  // a back-up name that is not a plain file to be replaced (a directory, a
  // device, a link, a file that may not be written, the file itself), or a
  // file that is not the one read. Raises nothing.
  static std::unique_ptr<OutputFile> linkedBackUp(std::string_view dosName, std::string_view backUpDosName,
                                                  const FileIdentity& readAs);
  ~OutputFile();  // discards an uncommitted Replace; closes a Direct file
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // DiskFull (or another mapped error) when the bytes do not fit.
  void write(std::string_view bytes);
  // Writes what remains of the file, through a buffer: a copy of any size
  // in constant memory.
  void writeRestOf(InputFile& from);
  // Lets the disk begin to take the bytes written so far while the program
  // goes on, so that the flush of the commit has less to wait for; the file
  // is then flushed with the next commit of any other files, before that
  // commit renames anything, and its own commit has nothing left to flush.
  // For a file kept for a commit of its own once it is written.
  void startWriteBack() noexcept;
  // Makes the new content the file's: flush, close, rename (Replace); close (Direct).
  void commit();
  // The date and time the file takes as it is committed, with its bytes,
  // before any name changes: those of the file it copies, as a copy keeps
  // them. A failure to set them goes untold.
  void keepTimes(const struct timespec& accessed, const struct timespec& modified);
  // A linked back-up whose file is not to be replaced after all: its
  // content put in place under the back-up's name by a copy, with its date
  // and time, as a copy made at its turn would be; what fails leaves the
  // old back-up, whole. Then discarded.
  void putInPlaceAsCopy() noexcept;
  const std::string& path() const { return path_; }
  // A linked back-up's file as it is once linked: the link changes the
  // time of its inode, which tells a replaced file from the one read.
  const FileIdentity& keptIdentity() const { return keptAs_; }

 private:
  friend class CommitOfSet;
  struct LinkedTag {};
  OutputFile(LinkedTag, std::string backUpDosName);
  // Links the file under a temporary beside the back-up: false, nothing
  // left behind, when it cannot be done or is not the file read.
  bool linkTemporary(const std::string& filePath, const FileIdentity& readAs) noexcept;
  // A link stays a link: the file it points to is the one replaced, and
  // the path becomes that file's.
  void followLink();
  // The mode for the new content of a file to be replaced; none for a
  // device, which is written in place.
  std::optional<mode_t> replacedFileMode() const;
  // Opens the temporary that commit() renames over the file.
  void openTemporary(mode_t fileMode);
  // Opens the file itself, truncated.
  void openInPlace();
  // Closes and removes the temporary, and forgets it for the signal handlers.
  void discard() noexcept;
  // Lets go of the temporary's lock: its content is in place, or gone.
  void releaseLock() noexcept;
  // Raises the error of a failed write, flush, close or rename; a Replace
  // is discarded first, and the later writes fail alike.
  [[noreturn]] void fail(int hostErrno, std::string_view operation);
  // The start of the write-back alone.
  void beginWriteBack() noexcept;
  // Flushes the file unless a flush ahead of its commit took every byte:
  // 0, or -1 with errno set, that flush's error among them.
  int flushToDisk() noexcept;

  std::string path_;
  std::string tempPath_;
  int fd_ = -1;
  Mode mode_;            // Replace for a linked back-up
  bool linked_ = false;  // a linked back-up: its temporary is the file it keeps
  FileIdentity keptAs_;
  std::string copyAs_;  // the back-up's DOS name, for a copy should it not be committed
  bool committed_ = false;
  int pendingSlot_ = -1;  // the temporary's place in the signal handlers' list
  int lockFd_ = -1;       // holds the lock that marks the temporary as in use
  int failedErrno_ = 0;
  off_t written_ = 0;          // where the next write goes
  off_t writeBackFrom_ = 0;    // the bytes before it are on their way to the disk
  off_t flushedUpTo_ = -1;     // the bytes a flush ahead of the commit took
  int flushedAheadErrno_ = 0;  // what kept them off the disk
  // The date and time to take at the commit.
  std::optional<std::array<struct timespec, 2>> times_;
};

// Makes the new contents of several files theirs together: every one is
// flushed to disk and closed before the first is renamed over its old
// file (a linked back-up was, its bytes written out, when it was linked);
// then they are renamed in the order given, and the old contents removed.
// Before its first rename every commit also flushes the files that
// startWriteBack kept for commits of their own (flushAhead); what fails
// there fails their commits, not this one. A failure discards every
// temporary and leaves every old file as it was: a failed rename takes
// back the renames before it. (Only a file system that cannot trade two
// names keeps a replaced file new then.) A program ended between two
// renames leaves the files before them new and the rest old. Raises the
// failure of the first file, in that order, that failed; files committed
// already take no part.
void commitTogether(std::span<OutputFile* const> files);

}  // namespace qnbw
