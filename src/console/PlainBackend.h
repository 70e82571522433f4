// The backend when standard output is no terminal: nothing is drawn, keys
// come from standard input, and the last screen is printed as text at the end.
#pragma once

#include <unistd.h>

#include <string>

#include "console/Backend.h"
#include "console/KeyDecoder.h"

namespace qnbw {

// Rows 1 to 25 as UTF-8 lines, each ended by "\n", without trailing blanks
// and without the empty rows at the bottom.
std::string finalScreenText(const Screen& screen);

class PlainBackend : public Backend {
 public:
  // Keys from inputFd; finish() writes to outputFd. Neither is closed.
  explicit PlainBackend(int inputFd = STDIN_FILENO, int outputFd = STDOUT_FILENO)
      : inputFd_(inputFd), outputFd_(outputFd) {}

  void present(const Screen&) override {}
  // Throws keyboardEnded(screen) at the end of input.
  Key nextKey(const Screen& screen) override;
  // No bell where nobody listens, and none in a file.
  void beep() override {}
  // Writes the final screen's text.
  void finish(const Screen& finalScreen) override;

 private:
  int inputFd_;
  int outputFd_;
  KeyDecoder decoder_;
  bool inputEnded_ = false;
};

}  // namespace qnbw
