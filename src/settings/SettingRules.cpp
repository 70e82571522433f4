#include "settings/SettingRules.h"

#include "base/Capacity.h"
#include "host/DosNames.h"
#include "settings/Settings.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

std::string toggledSortByExtension(const Settings& settings) {
  return settings.extensionListEnabled() ? "DISABLED" : "ENABLED";
}

std::string toggledBackUp(const Settings& settings) { return settings.backUpsOn() ? "NO" : "YES"; }

std::int16_t toggledDisplayFormat(std::int16_t current) { return current == 1 ? 0 : 1; }

std::optional<std::string> usageLogNameAnswer(std::string_view reply) {
  if (reply.size() > usageLogNameLimit) return std::nullopt;
  if (reply.empty()) return std::string(defaultUsageLogName);
  return upperCase(reply);
}

std::string usageLogPathAnswer(std::string_view reply, std::string_view defaultPath) {
  std::string path(reply.empty() ? defaultPath : reply);
  // C:\ becomes C:, which the log's "\" completes again; a lone "/" or "\"
  // is the root itself and would otherwise become no path at all.
  if (path.size() > 1 && isPathSeparator(path.back())) path.pop_back();
  if (path.starts_with('/')) return path;
  return upperCase(path);
}

CapacityAnswer capacityAnswer(float reply, float current) {
  float value = static_cast<float>(wholePart(reply));
  if (value == 0) value = current;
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

}  // namespace qnbw
