// How long a run waits for another program that holds the lock of its
// directory before it gives up: the one place that reads it.
#pragma once

#include <chrono>

namespace qnbw {

// QNBW_LOCK_WAIT, a number of seconds (a fraction allowed, 0 giving up at
// once); 60 seconds when it is unset or empty. std::invalid_argument, with
// the line to show, for anything else.
std::chrono::milliseconds lockWaitLimit();
// The same for the value of the variable (nullptr when it is unset).
std::chrono::milliseconds lockWaitLimitOf(const char* setting);

}  // namespace qnbw
