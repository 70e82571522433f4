/*
 * Turns replies and given values into the form the settings keep, without changing Settings
 * itself. Text answers are expanded, trimmed or made upper case, and numbers are cut to whole ones
 * and held to their range. A refused value comes back as an empty optional, while a capacity out
 * of range is replaced and flagged for the caller to report.
 */
#include "settings/SettingRules.h"

#include <cstdlib>

#include "base/Capacity.h"
#include "base/Errors.h"
#include "host/DosNames.h"
#include "settings/Settings.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

std::string toggledSortByExtension(const Settings& settings) {
  return settings.extensionListEnabled() ? "DISABLED" : "ENABLED";
}

std::string toggledBackUp(const Settings& settings) { return settings.backUpsOn() ? "NO" : "YES"; }

// A value other than 0 or 1 also turns into 1, so 2 gives 1.
std::int16_t toggledDisplayFormat(std::int16_t current) { return current == 1 ? 0 : 1; }

std::optional<std::string> usageLogNameAnswer(std::string_view reply) {
  if (reply.size() > usageLogNameLimit) return std::nullopt;
  if (reply.empty()) return std::string(defaultUsageLogName);
  return upperCase(reply);
}

std::string homeExpanded(std::string_view path, std::string_view home) {
  if (home.empty() || !path.starts_with('~') || (path.size() > 1 && path[1] != '/')) return std::string(path);
  while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
  path.remove_prefix(1);
  // Joining "/" and "/x" would give "//x", so the rest of the path stands alone.
  if (home == "/" && !path.empty()) return std::string(path);
  return std::string(home) + std::string(path);
}

std::string homeDirectory() {
  const char* home = std::getenv("HOME");
  // A std::string must not be built from a null pointer; the empty text makes homeExpanded leave
  // paths as they are.
  return home == nullptr ? std::string() : std::string(home);
}

std::string usageLogPathAnswer(std::string_view reply, std::string_view defaultPath, std::string_view home) {
  // Only a typed reply has its "~" expanded, but the default path goes through the same trimming
  // and case rule below.
  std::string path = reply.empty() ? std::string(defaultPath) : homeExpanded(reply, home);
  // C:\ becomes C:, which the log's "\" completes again; a lone "/" or "\"
  // is the root itself and would otherwise become no path at all.
  if (path.size() > 1 && isPathSeparator(path.back())) path.pop_back();
  if (path.starts_with('/')) return path;
  return upperCase(path);
}

bool usageLogDirectoryFound(std::string_view path) {
  if (path.empty()) return true;
  try {
    return isDirectory(hostPath(path));
  } catch (const ProgramError&) {
    return false;  // an unmapped drive, or a directory on the way missing
  }
}

CapacityAnswer capacityAnswer(float reply, float current) {
  // Cutting comes before the limits: 5461.9 becomes 5461 and is not too high, while -0.5 becomes
  // -1 and is too low instead of keeping the current value.
  const float value = static_cast<float>(wholePart(reply));
  return clampedCapacity(value == 0 ? current : value);
}

CapacityAnswer clampedCapacity(float value) {
  CapacityAnswer answer;
  if (value < 100) {
    answer.tooLow = true;
    value = 700;
  } else if (value > maxListCapacity) {
    // More than any list can hold would fail every operation that loads one.
    answer.tooHigh = true;
    value = maxListCapacity;
  }
  answer.maxRecords = static_cast<float>(wholePart(value));
  return answer;
}

std::optional<float> matchLengthAnswer(double reply) {
  // The range is tested on the whole number, so 12.5 is taken as 12 and 0.9 is refused as 0.
  const auto length = static_cast<float>(wholePart(reply));
  if (length < minMatchLength || length > maxMatchLength) return std::nullopt;
  return length;
}

}  // namespace qnbw
