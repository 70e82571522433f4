/*
 * Saves the signal actions in force, puts its own in their place and can restore them later. The
 * handlers share one path that gives the terminal back and then runs the registered cleanup; end
 * signals exit from there, crash signals are raised again. The hooks are plain globals because a
 * handler receives nothing but the signal number.
 */
#include "console/EndSignals.h"

#include <unistd.h>

#include <csignal>
#include <iterator>

namespace qnbw {
namespace {

constexpr int endSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int crashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
struct sigaction formerEndActions[std::size(endSignals)];
struct sigaction formerCrashActions[std::size(crashSignals)];
bool endInstalled = false;
bool crashInstalled = false;
TerminalRestore volatile restoreHook = nullptr;
EndSignalCleanup volatile cleanupHook = nullptr;

void leaveCleanly() {
  // Each hook is read once into a local, so the pointer tested is the pointer called.
  if (TerminalRestore restore = restoreHook) restore();
  if (EndSignalCleanup cleanup = cleanupHook) cleanup();
}

void onEndSignal(int signal) {
  // The exit below skips atexit handlers and stream flushing, which may not run inside a signal
  // handler; SIGINT, number 2, gives status 130.
  leaveCleanly();
  ::_exit(128 + signal);
}

// The default action then ends the program, with its core dump where the
// system makes one.
void onCrashSignal(int signal) {
  // The signal raised below is blocked while its handler runs, so it takes effect when this
  // function returns.
  leaveCleanly();
  ::signal(signal, SIG_DFL);
  ::raise(signal);
}

}  // namespace

void setEndSignalCleanup(EndSignalCleanup cleanup) { cleanupHook = cleanup; }

void installEndSignalHandlers(TerminalRestore restore, bool withCrashes) {
  // Without this a second install would save this file's own handlers as the former ones.
  removeEndSignalHandlers();
  restoreHook = restore;
  struct sigaction action {};
  // Blocks other signals during a handler, so that SIGTERM cannot interrupt the cleanup begun by
  // SIGINT.
  sigfillset(&action.sa_mask);
  action.sa_handler = onEndSignal;
  for (std::size_t i = 0; i < std::size(endSignals); ++i) {
    ::sigaction(endSignals[i], nullptr, &formerEndActions[i]);
    // The former action is saved even when it is SIG_IGN and stays in force, so removal can
    // restore the whole array without exceptions.
    if (formerEndActions[i].sa_handler != SIG_IGN) ::sigaction(endSignals[i], &action, nullptr);
  }
  endInstalled = true;
  if (!withCrashes) return;
  action.sa_handler = onCrashSignal;
  for (std::size_t i = 0; i < std::size(crashSignals); ++i) {
    ::sigaction(crashSignals[i], &action, &formerCrashActions[i]);
  }
  crashInstalled = true;
}

void removeEndSignalHandlers() {
  if (endInstalled) {
    for (std::size_t i = 0; i < std::size(endSignals); ++i) ::sigaction(endSignals[i], &formerEndActions[i], nullptr);
  }
  if (crashInstalled) {
    for (std::size_t i = 0; i < std::size(crashSignals); ++i) {
      ::sigaction(crashSignals[i], &formerCrashActions[i], nullptr);
    }
  }
  endInstalled = crashInstalled = false;
  restoreHook = nullptr;
}

}  // namespace qnbw
