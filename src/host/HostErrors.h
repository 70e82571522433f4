// Host errors as the program's error numbers.
#pragma once

#include <string>
#include <string_view>

namespace qnbw {

// Raises the ProgramError for a host errno: 53 for a missing file; 76 for a
// path that cannot be followed (a file or a loop of links on the way); 75
// for no access, a read-only or busy file, a directory where a file is
// wanted; 64 for a name the system refuses or finds too long; 61 for no
// space, no quota left or a file too large; 67 for too many open files; 57
// (a device error) for every other.
[[noreturn]] void raiseHostError(int hostErrno, std::string_view what);

// As raiseHostError for an operation on a path, but 76 for a missing file
// whose directory is missing too: the host reports both as ENOENT.
[[noreturn]] void raisePathError(int hostErrno, std::string_view operation, const std::string& path);

// BadFileName for a name DOS would refuse.
[[noreturn]] void raiseBadName(std::string_view dosName);

}  // namespace qnbw
