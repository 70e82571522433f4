// The extension restrictions: the mode of the list, and which names it
// leaves out.
#pragma once

#include <string_view>

namespace qnbw {

struct Settings;

// The sign of restriction 1, which stands for the whole list.
enum class RestrictionMode {
  None,   // no list, or restriction 1 without a sign: every name is recorded
  Plus,   // only the listed extensions are recorded
  Minus,  // the listed extensions are never recorded
};
RestrictionMode restrictionMode(const Settings& settings);

// True when the restriction list leaves the name out.
bool isRestricted(std::string_view name, const Settings& settings);

}  // namespace qnbw
