#include "turn/LockWaiting.h"

#include <cstdlib>
#include <string_view>

#include "base/Errors.h"
#include "console/Console.h"
#include "host/DirectoryLock.h"

namespace qnbw {

std::chrono::seconds unattendedLockWait() {
  constexpr std::chrono::seconds fallback{60};
  const char* text = std::getenv("QNBW_LOCK_WAIT");
  if (text == nullptr || *text == '\0') return fallback;
  char* end = nullptr;
  const long seconds = std::strtol(text, &end, 10);
  if (*end != '\0' || seconds < 0 || seconds > 86400) return fallback;
  return std::chrono::seconds(seconds);
}

std::string lockGivenUpMessage(std::chrono::seconds waited) {
  return "qnbw: another qnbw kept the files of this directory locked for " + std::to_string(waited.count()) +
         " seconds; nothing was changed";
}

void installLockWait(Console& console, bool unattended) {
  LockWait wait;
  if (unattended) {
    const std::chrono::seconds limit = unattendedLockWait();
    // Zero gives up at once rather than waiting as long as it takes.
    wait.limit = limit.count() > 0 ? std::chrono::milliseconds(limit) : std::chrono::milliseconds(1);
    wait.onTimeout = [limit] { throw EndProgram{1, lockGivenUpMessage(limit)}; };
    return setLockWait(std::move(wait));
  }
  wait.onWaiting = [&console] {
    Screen shown = console.screen();
    shown.setColor(7, 0);
    shown.moveCursor(24, 1);
    for (int column = 1; column <= 80; ++column) shown.put(' ');
    shown.moveCursor(24, 1);
    for (const char c : lockWaitingText) shown.put(static_cast<unsigned char>(c));
    console.backend().present(shown);
  };
  wait.onTaken = [&console] { console.backend().present(console.screen()); };
  setLockWait(std::move(wait));
}

}  // namespace qnbw
