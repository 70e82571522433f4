/*
 * Decides whether a file name is left out by the extension list in the settings. The sign of the
 * first rule sets the mode for the whole list, and the name's extension is then compared exactly
 * with the counted rules.
 */
#include "settings/Restrictions.h"

#include <string>

#include "settings/Settings.h"

namespace qnbw {

RestrictionMode restrictionMode(const Settings& settings) {
  if (settings.restrictionCount <= 0) return RestrictionMode::None;
  const std::string& first = settings.restrictions[0];
  if (first.starts_with('+')) return RestrictionMode::Plus;
  if (first.starts_with('-')) return RestrictionMode::Minus;
  return RestrictionMode::None;
}

bool isRestricted(std::string_view name, const Settings& settings) {
  const RestrictionMode mode = restrictionMode(settings);
  if (mode == RestrictionMode::None) return false;
  const std::size_t dot = name.find('.');
  // A name without a dot matches no rule: README is left out under plus and kept under minus.
  if (dot == std::string_view::npos) return mode == RestrictionMode::Plus;
  // The extension starts at the first dot, so A.TAR.GZ gives TAR.GZ, which the rule -GZ does not
  // match.
  const std::string_view extension = name.substr(dot + 1);
  bool listed = false;
  for (int i = 0; i < settings.restrictionCount && i < maxRestrictions; ++i) {
    std::string_view rule = settings.restrictions[i];
    // The empty test must come first, since substr(1) throws on an empty view. A rule's own sign
    // is dropped unread.
    if (!rule.empty() && rule.substr(1) == extension) listed = true;
  }
  return mode == RestrictionMode::Minus ? listed : !listed;
}

}  // namespace qnbw
