// The backend when the screen goes to no terminal but the keys come from
// one (`qnbw /U > update.txt` typed at a shell): nothing is drawn until the
// program waits for a key, and the question is then shown where the user
// sees it, on the keyboard's own terminal, or the program ends at once
// naming it. The final screen goes to standard output as text either way.
#pragma once

#include <optional>
#include <string>

#include "console/Backend.h"
#include "console/TerminalBackend.h"

namespace qnbw {

// A descriptor on which the keyboard's terminal (that of standard input)
// shows a screen: standard error when it is that terminal, else the
// terminal opened by its name; -1 when it cannot be had, or when TERM
// cannot show a screen.
int keyboardTerminal();

// The line that ends a run whose question cannot be shown.
std::string unaskedQuestionMessage(const Screen& screen);

class RedirectedBackend : public Backend {
 public:
  // terminalFd: where the screen may be shown (keyboardTerminal()); -1: nowhere.
  explicit RedirectedBackend(int terminalFd) : terminalFd_(terminalFd) {}

  void present(const Screen& screen) override;
  void progress(const Screen& screen) override;
  // The first wait takes the terminal, which then shows every screen up to
  // the end; with none, throws NoKeyboard with unaskedQuestionMessage(screen).
  Key nextKey(const Screen& screen) override;
  void beep() override;
  // Gives the terminal back, if it was taken, and writes the final screen's
  // text to standard output.
  void finish(const Screen& finalScreen) override;
  // Gives the terminal back without printing the screen (a quiet run).
  void giveBack() override;

 private:
  int terminalFd_;
  std::optional<TerminalBackend> terminal_;
};

}  // namespace qnbw
