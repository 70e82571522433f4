// Host errors as the program's error numbers.
#pragma once

#include <string>
#include <string_view>

namespace qnbw {

// Raises the ProgramError for a host errno: missing file 53, missing
// directory 76, no access or a directory where a file is wanted 75, bad name
// 64, no space 61, too many files 67, any other 57 (fatal).
[[noreturn]] void raiseHostError(int hostErrno, std::string_view what);

// As raiseHostError for an operation on a path, telling a missing file
// from a missing directory on its way, which the host reports alike.
[[noreturn]] void raisePathError(int hostErrno, std::string_view operation, const std::string& path);

// BadFileName for a name DOS would refuse.
[[noreturn]] void raiseBadName(std::string_view dosName);

}  // namespace qnbw
