/*
 * Turns a host errno into a ProgramError that carries one of the program's error codes and the
 * system's message. The general function only maps the number; the one for paths first settles
 * what ENOENT means and then hands over to it.
 */
#include "host/HostErrors.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "base/Errors.h"
#include "host/DosNames.h"

namespace qnbw {
namespace {

// An errno not listed counts as a device error, so every value gets a code.
ErrorCode codeForErrno(int hostErrno) {
  switch (hostErrno) {
    case ENOENT:
      return ErrorCode::FileNotFound;
    case ENOTDIR:
    case ELOOP:  // a path that cannot be followed is a path not found
      return ErrorCode::PathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
    case EBUSY:
      return ErrorCode::PathFileAccessError;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:  // the bytes do not fit, as on a full disk
      return ErrorCode::DiskFull;
    case ENAMETOOLONG:
    case EINVAL:
      return ErrorCode::BadFileName;
    case EMFILE:
    case ENFILE:
      return ErrorCode::TooManyFiles;
    default:
      return ErrorCode::DeviceIoError;
  }
}

}  // namespace

void raiseHostError(int hostErrno, std::string_view what) {
  throw ProgramError(codeForErrno(hostErrno), std::string(what) + ": " + std::strerror(hostErrno));
}

void raisePathError(int hostErrno, std::string_view operation, const std::string& path) {
  std::string what(operation);
  what += ' ';
  what += path;
  if (hostErrno == ENOENT) {
    const std::string parent = parentOf(path);
    // For "nodir/x.txt" the parent is no directory, so the path is at fault. A name without a
    // directory part has an empty parent and is checked against the current directory instead.
    if (!isDirectory(parent.empty() ? "." : parent)) {
      throw ProgramError(ErrorCode::PathNotFound, what + ": " + std::strerror(hostErrno));
    }
  }
  raiseHostError(hostErrno, what);
}

void raiseBadName(std::string_view dosName) {
  throw ProgramError(ErrorCode::BadFileName, "bad file name: " + std::string(dosName));
}

}  // namespace qnbw
