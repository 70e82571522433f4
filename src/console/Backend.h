// What shows the cell model and supplies keys: a real terminal, standard
// output without a terminal, or a headless stand-in for tests.
#pragma once

#include "base/Errors.h"
#include "console/Key.h"
#include "console/Screen.h"

namespace qnbw {

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows the screen now.
  virtual void present(const Screen& screen) = 0;
  // Called often during long work; shows the screen at most every few
  // milliseconds so that drawing never dominates the work.
  virtual void progress(const Screen& screen) { (void)screen; }
  // Shows the screen, then waits for the next key. Throws NoKeyboard when
  // no keyboard can answer (keyboardEnded(screen) once input has ended).
  virtual Key nextKey(const Screen& screen) = 0;
  virtual void beep() = 0;
  // The end of the run: gives back what the backend took (the terminal) and
  // leaves the final screen where it stays in view, or prints it as text
  // where nothing showed it. Nothing by default.
  virtual void finish(const Screen& finalScreen) { (void)finalScreen; }
  // The end of a run that prints no screen: only gives back what was taken.
  virtual void giveBack() {}
};

// What every backend throws once keyboard input has ended.
inline NoKeyboard keyboardEnded(const Screen& screen) {
  return NoKeyboard("qnbw: keyboard input ended", "keyboard input ended", waitingQuestion(screen));
}

}  // namespace qnbw
