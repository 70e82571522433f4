/*
 * Turns an environment variable's text into a wait in milliseconds, with a default for unset or
 * empty text.
 */
#include "app/LockWait.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace qnbw {

namespace {

constexpr std::chrono::milliseconds defaultLimit = std::chrono::seconds(60);
// A day: beyond it a wait is no longer a wait.
constexpr double longestSeconds = 86400;

}  // namespace

std::chrono::milliseconds lockWaitLimitOf(const char* setting) {
  if (setting == nullptr || *setting == '\0') return defaultLimit;
  char* end = nullptr;
  const double seconds = std::strtod(setting, &end);
  // With no number to read, strtod leaves end at the start, so "abc" fails the first test just as
  // "5x" does. It skips a leading blank by itself, hence the last test.
  if (*end != '\0' || !std::isfinite(seconds) || seconds < 0 || seconds > longestSeconds || *setting == ' ') {
    throw std::invalid_argument("QNBW_LOCK_WAIT=" + std::string(setting) +
                                " is not a number of seconds from 0 to 86400");
  }
  // 0.25 gives 250; less than half a millisecond rounds to 0.
  return std::chrono::milliseconds(std::llround(seconds * 1000));
}

std::chrono::milliseconds lockWaitLimit() { return lockWaitLimitOf(std::getenv("QNBW_LOCK_WAIT")); }

}  // namespace qnbw
