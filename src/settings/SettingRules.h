// What the configuration and the shell's --set make of a value given for a
// setting, apart from any screen: the toggles, the usage log name and path
// (with ~ as the home directory, and whether that directory is there), the
// capacity and the match length.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qnbw {

struct Settings;

// Menu key 3: "DISABLED" when the extension list was enabled, else "ENABLED".
std::string toggledSortByExtension(const Settings& settings);
// Menu key 4: "NO" when back-ups were on, else "YES" (and the naming
// question follows).
std::string toggledBackUp(const Settings& settings);
// Menu key 5: 0 when it was 1, else 1.
std::int16_t toggledDisplayFormat(std::int16_t current);

inline constexpr std::string_view defaultUsageLogName = "TELIX.USE";
inline constexpr std::size_t usageLogNameLimit = 12;

// A typed usage log name, upper case, "TELIX.USE" for an empty reply; none
// when it is longer than 12 characters, the only test of the name.
std::optional<std::string> usageLogNameAnswer(std::string_view reply);
// "~" alone or before a "/" stands for the home directory, as the shell
// reads it; every other path, and every path while home is empty, stays as
// it is.
std::string homeExpanded(std::string_view path, std::string_view home);
// The home directory of the environment (HOME); empty when it is unset.
std::string homeDirectory();

// A typed usage log path: an empty reply takes the default path; "~" is
// expanded from home; a trailing "\" or "/" is removed, except from a root
// that is nothing else. A DOS path is made upper case, as the DOS program
// stored it; a host path (from "/") keeps its case, which names it.
std::string usageLogPathAnswer(std::string_view reply, std::string_view defaultPath, std::string_view home);

// True when the path names a directory that exists, found as the log is:
// a DOS path through its mapped drive, each name whatever its case. The
// empty path is the current directory.
bool usageLogDirectoryFound(std::string_view path);

struct CapacityAnswer {
  float maxRecords = 0;
  bool tooLow = false;   // below 100: set at 700, with the screen's message
  bool tooHigh = false;  // above the list's capacity: set at 5461, likewise
};
// The reply to the capacity question, taken whole: 0 (an empty reply among
// them) keeps the current value, below 100 gives 700, above 5461 gives 5461.
CapacityAnswer capacityAnswer(float reply, float current);
// A capacity given as a value, 0 among them: below 100 gives 700, above
// 5461 gives 5461, and the rest is taken whole.
CapacityAnswer clampedCapacity(float value);

inline constexpr float minMatchLength = 1;
inline constexpr float maxMatchLength = 12;
// The search's number of leading characters that must match, taken whole:
// none unless it is 1 to 12.
std::optional<float> matchLengthAnswer(double reply);

}  // namespace qnbw
