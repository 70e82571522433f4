// DOS-style names on the host's file system: backslashes, mapped drives,
// names found whatever their case.
#pragma once

#include <string>
#include <string_view>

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

// Opens for random access, creating a missing file, and closes at once: the
// test of a back-up name. BadFileName for a name DOS would refuse.
void touchFile(std::string_view dosName);
void removeFile(std::string_view dosName);
bool fileExists(std::string_view dosName);

// Host path pieces: "dir/name"; the directory of a path ("" for a bare
// name, "/" for a name in the root); whether anything is there (links not followed).
std::string joinPath(const std::string& dir, const std::string& name);
std::string parentOf(const std::string& path);
bool entryExists(const std::string& path);

}  // namespace qnbw
