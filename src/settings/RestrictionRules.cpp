/*
 * Answers questions about an edit to the extension restrictions and applies it to the array and
 * count in Settings. Slots run from 1 while the array is indexed from 0, and only the entries
 * below the count are in effect. Neither edit tests its slot or text, so checkRestriction and a
 * slot from 1 to nextSlot come first.
 */
#include "settings/RestrictionRules.h"

#include <algorithm>
#include <string>

#include "text/TextOps.h"

namespace qnbw {

int nextSlot(const Settings& settings) { return std::min(settings.restrictionCount + 1, maxRestrictions); }

RestrictionCheck checkRestriction(std::string_view value) {
  if (!value.starts_with('+') && !value.starts_with('-')) return RestrictionCheck::NoSign;
  if (value.size() == 1 || value.size() > 4) return RestrictionCheck::Illegal;
  if (value.find_first_of(". \\*") != std::string_view::npos) return RestrictionCheck::Illegal;
  return RestrictionCheck::Valid;
}

bool deleteRestriction(Settings& settings, int slot) {
  std::int16_t& count = settings.restrictionCount;
  if (slot == maxRestrictions) {
    // With nine in effect this removes nothing, yet counts as a change.
    count = maxRestrictions - 1;
    return true;
  }
  if (slot == nextSlot(settings)) return false;
  if (slot < count) {
    // Deleting slot 2 of three moves index 2 down to index 1; the last entry's old place then
    // falls outside the count.
    std::move(settings.restrictions.begin() + slot, settings.restrictions.begin() + count,
              settings.restrictions.begin() + slot - 1);
  }
  --count;
  return true;
}

bool storeRestriction(Settings& settings, int slot, std::string_view value, RestrictionMode modeAsDrawn) {
  const bool plusMode = modeAsDrawn == RestrictionMode::Plus;
  std::int16_t& count = settings.restrictionCount;
  const bool adds = slot == nextSlot(settings);
  const std::string stored = upperCase(value);
  if (value.starts_with('-')) {
    if (plusMode && (count > 1 || slot != 1)) return false;
    settings.restrictions[slot - 1] = stored;
    if (slot == maxRestrictions) {
      count = maxRestrictions;
    } else if (adds) {
      ++count;
    }
    return true;
  }
  if (!plusMode) {
    // Later entries stay in the array, but the count of 1 puts them out of effect.
    settings.restrictions[0] = stored;
    count = 1;
    return true;
  }
  settings.restrictions[slot - 1] = stored;
  // With ten in effect, slot 10 is also the next slot, so a replacement there looks like an
  // addition; the limit keeps the count at ten.
  if (adds && count < maxRestrictions) ++count;
  return true;
}

}  // namespace qnbw
