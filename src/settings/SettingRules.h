// What the configuration and the shell's --set make of a value given for a
// setting, apart from any screen: the toggles, the usage log name and path,
// the capacity.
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
// A typed usage log path: an empty reply takes the default path; a trailing
// "\" or "/" is removed, except from a root that is nothing else. A DOS path
// is made upper case; a host path (from "/") keeps its case, which names it.
std::string usageLogPathAnswer(std::string_view reply, std::string_view defaultPath);

struct CapacityAnswer {
  float maxRecords = 0;
  bool tooLow = false;   // below 100: set at 700, with the screen's message
  bool tooHigh = false;  // above the list's capacity: set at 5461, likewise
};
// The reply to the capacity question, taken whole: 0 (an empty reply among
// them) keeps the current value, below 100 gives 700, above 5461 gives 5461.
CapacityAnswer capacityAnswer(float reply, float current);

}  // namespace qnbw
