// The alert screens that end an operation early, and the ending they share
// with the error trap.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace qnbw {

class Console;
struct ProgramState;

// An alert screen's opening: the screen cleared, the alert's title bar, the
// cursor at row 6, column 1.
void openAlert(Console& console);

// In an unattended run: that many more line ends, then the end of the
// program with status 1 and the message for standard error. Otherwise the
// pause waits for the user, then the operation restarts.
[[noreturn]] void endAlert(ProgramState& state, int unattendedLineEnds, const std::string& message,
                           const std::function<void()>& pause);

// A data file whose first line is not the product's own.
[[noreturn]] void incompatibleFileAlert(ProgramState& state);

// A data file holding more names than the capacity. The print run's alert
// writes the key pressed at its pause; the others do not.
[[noreturn]] void capacityAlert(ProgramState& state, std::string_view fileName, bool echoKey = false);

// New names of an update that do not fit the capacity.
[[noreturn]] void capacityExceededAlert(ProgramState& state);

}  // namespace qnbw
