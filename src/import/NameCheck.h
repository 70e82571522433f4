// The checks a name from the usage log goes through: a name DOS could not
// store is renamed or removed by the user.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qnbw {

class Console;
struct ProgramState;
struct Settings;

// The name to keep, empty when the user removed it. Asks for a new name
// when it is longer than 12 characters or holds "*", "\" or a double
// quote; redraw puts the analyzing screen back afterwards.
std::string validateDownloadName(Console& console, std::string name, const std::function<void()>& redraw);

// validateDownloadName, and in an unattended run that no keyboard can
// answer, the name's alias in place of the user's answer, with a line for
// standard error that says so.
std::string checkedDownloadName(ProgramState& state, const std::string& name, const std::function<void()>& redraw);

// That line.
std::string aliasNote(std::string_view name, std::string_view alias, bool restricted);

}  // namespace qnbw
