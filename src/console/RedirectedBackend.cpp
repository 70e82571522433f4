#include "console/RedirectedBackend.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "base/Errors.h"
#include "base/WriteAll.h"
#include "console/Cp437.h"
#include "console/PlainBackend.h"

namespace qnbw {
namespace {

// Compares device numbers, so two descriptors match even when they were opened separately.
bool sameTerminal(int fd, const struct stat& keyboard) {
  struct stat s {};
  return ::isatty(fd) && ::fstat(fd, &s) == 0 && S_ISCHR(s.st_mode) && s.st_rdev == keyboard.st_rdev;
}

}  // namespace

int keyboardTerminal() {
  struct stat keyboard {};
  if (!::isatty(STDIN_FILENO) || ::fstat(STDIN_FILENO, &keyboard) != 0) return -1;
  if (!terminalShowsScreens(std::getenv("TERM"))) return -1;
  if (sameTerminal(STDERR_FILENO, keyboard)) return STDERR_FILENO;
  // Opened by its name: standard input may be open for reading only, and
  // need not be the controlling terminal that /dev/tty would give.
  const char* name = ::ttyname(STDIN_FILENO);
  if (name == nullptr) return -1;
  // O_NOCTTY keeps the open from making this the controlling terminal; O_CLOEXEC keeps the
  // descriptor out of programs started later.
  const int terminal = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (terminal >= 0 && sameTerminal(terminal, keyboard)) return terminal;
  if (terminal >= 0) ::close(terminal);
  return -1;
}

std::string unaskedQuestionMessage(const Screen& screen) {
  // The question may show a name from a file: as its glyphs, never as controls.
  return "qnbw: cannot ask \"" + shownName(waitingQuestion(screen)) + "\": no terminal shows the screen";
}

void RedirectedBackend::present(const Screen& screen) {
  if (terminal_) terminal_->present(screen);
}

void RedirectedBackend::progress(const Screen& screen) {
  if (terminal_) terminal_->progress(screen);
}

Key RedirectedBackend::nextKey(const Screen& screen) {
  if (!terminal_) {
    // Typed blind, an answer would be a guess at a question never seen.
    if (terminalFd_ < 0) {
      throw NoKeyboard(unaskedQuestionMessage(screen), "no terminal shows the screen", waitingQuestion(screen));
    }
    terminal_.emplace(terminalFd_);
  }
  return terminal_->nextKey(screen);
}

void RedirectedBackend::beep() {
  if (terminal_) terminal_->beep();
}

void RedirectedBackend::giveBack() {
  if (terminal_) terminal_->restore();
}

void RedirectedBackend::finish(const Screen& finalScreen) {
  giveBack();
  writeAll(STDOUT_FILENO, finalScreenText(finalScreen));
}

}  // namespace qnbw
