#include "settings/Restrictions.h"

#include <string>

#include "settings/Settings.h"

namespace qnbw {

bool isRestricted(std::string_view name, const Settings& settings) {
  const int count = settings.restrictionCount;
  if (count <= 0) return false;
  const std::string& first = settings.restrictions[0];
  const char mode = first.empty() ? '\0' : first[0];
  if (mode != '-' && mode != '+') return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return mode == '+';
  const std::string_view extension = name.substr(dot + 1);
  bool listed = false;
  for (int i = 0; i < count && i < maxRestrictions; ++i) {
    std::string_view rule = settings.restrictions[i];
    if (!rule.empty() && rule.substr(1) == extension) listed = true;
  }
  return mode == '-' ? listed : !listed;
}

}  // namespace qnbw
