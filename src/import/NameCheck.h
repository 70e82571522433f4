// The checks a name from the usage log goes through: a name DOS could not
// store is renamed or removed by the user.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qnbw {

class Console;
struct Settings;

// True when the name cannot be stored as it is and the user is asked for
// another: longer than 12 characters, or holding "*", "\" or a double quote.
bool isIllegalName(std::string_view name);

// The name to keep, empty when the user removed it. Asks for a new name
// when it is longer than 12 characters or holds "*", "\" or a double
// quote; redraw puts the analyzing screen back afterwards.
std::string validateDownloadName(Console& console, std::string name, const std::function<void()>& redraw);

}  // namespace qnbw
