// How the restriction editor changes the list: the next free slot, what
// makes a value acceptable, and what deleting a slot or storing a value
// does, the first rule that fits deciding.
#pragma once

#include <string_view>

#include "settings/Restrictions.h"
#include "settings/Settings.h"

namespace qnbw {

// The slot after the last one in effect, never more than 10: the "<empty>"
// slot and the highest number that can be chosen.
int nextSlot(const Settings& settings);

enum class RestrictionCheck {
  Valid,
  NoSign,   // neither "+" nor "-" first
  Illegal,  // a sign alone, more than 4 characters, or ".", " ", "\", "*"
};
RestrictionCheck checkRestriction(std::string_view value);

// Slots count from 1, up to the next slot. Each returns true when the edit
// counts as a change of the configuration, even one that leaves the list
// as it was.
bool deleteRestriction(Settings& settings, int slot);
// A value that passed the check, with the mode as it was when the screen
// was drawn. A "-" value in a "+" list is taken only in place of a single
// restriction 1; a "+" value in any other list, an empty one too, replaces
// the list.
bool storeRestriction(Settings& settings, int slot, std::string_view value, RestrictionMode modeAsDrawn);

}  // namespace qnbw
