// How a run waits for the directory's lock that another program holds: an
// interactive run says so on its screen for as long as it waits; an
// unattended one waits a bounded time and then ends, nothing changed.
#pragma once

#include <chrono>
#include <string>

namespace qnbw {

class Console;

// The longest an unattended run waits: QNBW_LOCK_WAIT seconds when that is
// a whole number from 0 up, else 60 seconds.
std::chrono::seconds unattendedLockWait();

// The line on standard error of a run that gave up after `waited`.
std::string lockGivenUpMessage(std::chrono::seconds waited);

// The message on the screen while the run waits (on row 24, over whatever
// is there; the screen itself is left as it was).
inline constexpr std::string_view lockWaitingText =
    "Another QNBW is changing the files in this directory.  Waiting ...";

// Makes every lock of this process wait as the run should.
void installLockWait(Console& console, bool unattended);

}  // namespace qnbw
