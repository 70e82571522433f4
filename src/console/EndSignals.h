// The one set of handlers that end the program on a signal: SIGINT,
// SIGTERM and SIGHUP end it with status 128 + the signal; a crash signal
// ends it as it would have. Either way the terminal is given back first and
// a file being replaced leaves no temporary behind, by the cleanup that
// the layer owning such files registers.
#pragma once

namespace qnbw {

// Gives the terminal back from inside a signal handler: async-signal-safe.
using TerminalRestore = void (*)();

// What a handler does after the terminal is given back, whichever backend
// installed the handlers: async-signal-safe. Kept until set again.
using EndSignalCleanup = void (*)();
void setEndSignalCleanup(EndSignalCleanup cleanup);

// Installs the handlers. A signal ignored by whoever started the program
// (nohup) stays ignored. restore may be null (no terminal to give back);
// withCrashes adds SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGABRT.
void installEndSignalHandlers(TerminalRestore restore, bool withCrashes);

// Puts back the handlers that were there before; safe to call when none
// are installed.
void removeEndSignalHandlers();

}  // namespace qnbw
