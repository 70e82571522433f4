// The backend for a terminal on standard output: raw keyboard, the alternate
// screen, frames of changed rows, and the terminal given back on every way out.
#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/Backend.h"
#include "console/KeyDecoder.h"
#include "console/Screen.h"

namespace qnbw {

// Whether a terminal of this TERM (null: unset) shows cursor movement and
// colours rather than printing them: not when TERM is unset, empty or "dumb"
// (an editor's shell buffer, some remote consoles).
bool terminalShowsScreens(const char* term);
// The one line that tells such a terminal why the program will not start.
std::string screenlessTerminalMessage(const char* term);

class TerminalBackend : public Backend {
 public:
  // Saves the terminal modes of standard input and puts it in raw mode (when
  // it is a terminal), switches the output (standard output, or the
  // keyboard's terminal when that goes elsewhere) to the alternate screen and
  // installs the handlers of SIGINT, SIGTERM, SIGHUP and SIGWINCH. One at a time.
  explicit TerminalBackend(int outputFd = STDOUT_FILENO);
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  void present(const Screen& screen) override;
  void progress(const Screen& screen) override;
  // Throws keyboardEnded(screen) at the end of input.
  // While the terminal is too small to show the screen, keys are dropped.
  Key nextKey(const Screen& screen) override;
  void beep() override;

  // The terminal exactly as it was: modes, main screen, cursor shown,
  // colours reset, former signal handlers. Safe to call more than once.
  void restore();
  // Restores, then prints the final screen with its colours on the main
  // screen so that the closing screen stays in view after the program has ended.
  void finish(const Screen& finalScreen) override;
  void giveBack() override { restore(); }

 private:
  void readSize();
  void draw(const Screen& screen);
  // Waits up to timeoutMs (-1: no limit) for input; false on timeout.
  // Redraws when the terminal was resized meanwhile.
  bool waitForInput(const Screen& screen, int timeoutMs);

  int outputFd_;
  bool active_ = false;
  int rows_ = screenRows;
  int columns_ = screenColumns;
  std::optional<Screen> shown_;  // what the terminal shows; none when unknown
  bool showingTooSmall_ = false;
  std::uint32_t progressCalls_ = 0;
  std::chrono::steady_clock::time_point lastDraw_{};
  KeyDecoder decoder_;
  bool inputEnded_ = false;
};

}  // namespace qnbw
