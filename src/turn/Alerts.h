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

// The line that ends an unattended run at a question no keyboard can
// answer and no rule decides: the question, why, and the way out.
std::string unansweredQuestionLine(std::string_view question, std::string_view reason);

// A data file whose first line is not the product's own.
[[noreturn]] void incompatibleFileAlert(ProgramState& state, std::string_view fileName);

// The line an unattended run ends with then.
std::string incompatibleFileLine(std::string_view fileName);

// A data file holding more names than the capacity. The print run's alert
// writes the key pressed at its pause; the others do not.
[[noreturn]] void capacityAlert(ProgramState& state, std::string_view fileName, bool echoKey = false);

// The line an unattended run ends with then, with the way to make room.
std::string capacityLine(std::string_view fileName, float maxRecords);

// New names of an update that do not fit the capacity: came of them were
// read for the data file, fit found room.
[[noreturn]] void capacityExceededAlert(ProgramState& state, std::string_view fileName, int came, int fit);

// The line an unattended run ends with then: what came, what fit and how
// to make room.
std::string capacityExceededLine(std::string_view fileName, int came, int fit, float maxRecords);

}  // namespace qnbw
