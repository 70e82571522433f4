// How a run waits for the directory's lock that another program holds: an
// interactive run says so on its screen for as long as it waits; an
// unattended one, and a command from the shell, wait a bounded time and
// then end, nothing changed.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

namespace qnbw {

class Console;

// How long an unattended run or a command waits: QNBW_LOCK_WAIT, a number
// of seconds (a fraction allowed, 0 giving up at once); 60 seconds when it
// is unset or empty. std::invalid_argument, with the line to show, for
// anything else. The one place that reads it.
std::chrono::milliseconds lockWaitLimit();
// The same for the value of the variable (nullptr when it is unset).
std::chrono::milliseconds lockWaitLimitOf(const char* setting);

// The line on standard error of a run that gave up after `waited`.
std::string lockGivenUpMessage(std::chrono::milliseconds waited);

// The message on the screen while the run waits (on row 24, over whatever
// is there; the screen itself is left as it was).
inline constexpr std::string_view lockWaitingText =
    "Another QNBW is changing the files in this directory.  Waiting ...";

// Makes every lock of this process wait at most `limit` (0: give up at
// once), then call onTimeout, which must throw.
void waitAtMost(std::chrono::milliseconds limit, std::function<void()> onTimeout);

// Makes every lock of this process wait as the run should. An unattended
// run with a QNBW_LOCK_WAIT it cannot read ends at once (status 1).
void installLockWait(Console& console, bool unattended);

}  // namespace qnbw
