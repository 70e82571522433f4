// The extension restrictions: which names the list of rules leaves out.
#pragma once

#include <string_view>

namespace qnbw {

struct Settings;

// True when the restriction list leaves the name out.
bool isRestricted(std::string_view name, const Settings& settings);

}  // namespace qnbw
