#include "console/TerminalBackend.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string_view>

#include "base/Errors.h"
#include "base/WriteAll.h"
#include "console/EndSignals.h"
#include "console/TerminalFrame.h"

namespace qnbw {
namespace {

// The alternate screen keeps the user's shell screen intact underneath.
constexpr std::string_view enterSequence = "\x1b[?1049h";
// Colours reset, cursor shown, main screen back; written as is by the signal handlers.
constexpr std::string_view restoreSequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

// How long the rest of an Escape sequence may take to arrive before the
// Escape counts as the Escape key.
constexpr int escapeWaitMs = 30;
constexpr auto progressInterval = std::chrono::milliseconds(50);
// progress() looks at the clock only this often, so that a call is nearly free.
constexpr std::uint32_t progressCallsPerClockCheck = 64;

// State the signal handlers read; set up before they are installed.
struct termios savedModes {};
volatile std::sig_atomic_t haveSavedModes = 0;
volatile std::sig_atomic_t terminalOutput = STDOUT_FILENO;
volatile std::sig_atomic_t terminalTaken = 0;
volatile std::sig_atomic_t resized = 0;
int wakePipe[2] = {-1, -1};  // the SIGWINCH handler wakes a waiting key read through it

struct sigaction formerResizeAction;

// For the end signal handlers: async-signal-safe, write(2) and tcsetattr only.
void giveTerminalBack() {
  if (!terminalTaken) return;
  writeAll(terminalOutput, restoreSequence);
  if (haveSavedModes) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedModes);
}

void onResize(int) {
  const int savedErrno = errno;
  resized = 1;
  if (wakePipe[1] >= 0) {
    const char wake = 0;
    (void)!::write(wakePipe[1], &wake, 1);
  }
  errno = savedErrno;
}

sigset_t handledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, s);
  sigaddset(&set, SIGWINCH);
  return set;
}

void drainWakePipe() {
  char buffer[64];
  while (wakePipe[0] >= 0 && ::read(wakePipe[0], buffer, sizeof buffer) > 0) {
  }
}

}  // namespace

bool terminalShowsScreens(const char* term) {
  return term != nullptr && *term != '\0' && std::string_view(term) != "dumb";
}

std::string screenlessTerminalMessage(const char* term) {
  std::string found = term == nullptr ? "TERM is not set" : *term == '\0' ? "TERM is empty" : "TERM=" + std::string(term);
  return "qnbw: needs a terminal that can show a full screen (" + found + ")";
}

TerminalBackend::TerminalBackend(int outputFd) : outputFd_(outputFd) {
  if (terminalTaken) throw std::logic_error("the terminal is already taken");
  // No signal may find the terminal half taken.
  const sigset_t handled = handledSignals();
  sigset_t formerMask;
  ::pthread_sigmask(SIG_BLOCK, &handled, &formerMask);

  if (::pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) wakePipe[0] = wakePipe[1] = -1;
  haveSavedModes = ::tcgetattr(STDIN_FILENO, &savedModes) == 0;
  if (haveSavedModes) {
    struct termios raw = savedModes;
    // Keys one by one, unechoed, every byte as typed; Ctrl+C still interrupts.
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | ISTRIP);
    // Ctrl+Z and Ctrl+\ are characters, as they were on the PC, not stops and dumps.
    raw.c_cc[VSUSP] = _POSIX_VDISABLE;
    raw.c_cc[VQUIT] = _POSIX_VDISABLE;
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(STDIN_FILENO, TCSADRAIN, &raw);
  }
  terminalOutput = outputFd_;
  writeAll(outputFd_, enterSequence);
  terminalTaken = 1;
  active_ = true;

  // A crash gives the terminal back too.
  installEndSignalHandlers(giveTerminalBack, true);
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = onResize;
  // Restarted calls, so that a resize never shows up as EINTR in work that
  // has nothing to do with the screen.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGWINCH, &action, &formerResizeAction);

  readSize();
  ::pthread_sigmask(SIG_SETMASK, &formerMask, nullptr);
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::restore() {
  if (!active_) return;
  const sigset_t handled = handledSignals();
  sigset_t formerMask;
  ::pthread_sigmask(SIG_BLOCK, &handled, &formerMask);
  writeAll(outputFd_, restoreSequence);
  if (haveSavedModes) ::tcsetattr(STDIN_FILENO, TCSADRAIN, &savedModes);
  terminalTaken = 0;
  removeEndSignalHandlers();
  ::sigaction(SIGWINCH, &formerResizeAction, nullptr);
  for (int& fd : wakePipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
  resized = 0;
  active_ = false;
  ::pthread_sigmask(SIG_SETMASK, &formerMask, nullptr);
}

void TerminalBackend::finish(const Screen& finalScreen) {
  restore();
  writeAll(outputFd_, finalScreenInColour(finalScreen));
}

void TerminalBackend::readSize() {
  struct winsize size {};
  if (::ioctl(outputFd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = screenRows;
    columns_ = screenColumns;
  }
}

void TerminalBackend::draw(const Screen& screen) {
  if (!active_) return;
  lastDraw_ = std::chrono::steady_clock::now();
  if (resized) {
    // Drained first: a resize after this point wakes the next wait again.
    drainWakePipe();
    resized = 0;
    readSize();
    shown_.reset();
    showingTooSmall_ = false;
  }
  if (columns_ < screenColumns || rows_ < windowRows) {
    if (!showingTooSmall_) writeAll(outputFd_, terminalTooSmallFrame());
    showingTooSmall_ = true;
    shown_.reset();
    return;
  }
  writeAll(outputFd_, terminalFrame(shown_ ? &*shown_ : nullptr, screen, framePlaceOn(rows_, columns_)));
  shown_ = screen;
}

void TerminalBackend::present(const Screen& screen) { draw(screen); }

void TerminalBackend::progress(const Screen& screen) {
  if (++progressCalls_ % progressCallsPerClockCheck != 0) return;
  if (std::chrono::steady_clock::now() - lastDraw_ >= progressInterval) draw(screen);
}

void TerminalBackend::beep() { writeAll(outputFd_, "\a"); }

bool TerminalBackend::waitForInput(const Screen& screen, int timeoutMs) {
  struct pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
  for (;;) {
    const int ready = ::poll(fds, wakePipe[0] >= 0 ? 2 : 1, timeoutMs);
    if (ready < 0) {
      if (errno != EINTR) return true;  // the read that follows reports it
      draw(screen);
      continue;
    }
    if (ready == 0) return false;
    if (fds[1].revents != 0) {
      drainWakePipe();
      draw(screen);
    }
    if (fds[0].revents != 0) return true;
  }
}

Key TerminalBackend::nextKey(const Screen& screen) {
  draw(screen);
  bool moreMayCome = true;
  for (;;) {
    const DecodedKey d = decoder_.next(moreMayCome && !inputEnded_);
    if (d.kind == DecodedKey::Kind::Key) {
      if (resized) draw(screen);
      // A key would act on a screen that cannot be seen: it is dropped,
      // with a beep so that the user knows it did nothing.
      if (!showingTooSmall_) return d.key;
      beep();
      continue;
    }
    if (d.kind == DecodedKey::Kind::Beep) {
      beep();
      continue;
    }
    if (inputEnded_) throw keyboardEnded(screen);
    // Bytes pending are the start of a sequence; once the terminal has sent
    // nothing more for a moment, they are keys of their own.
    if (!waitForInput(screen, decoder_.empty() ? -1 : escapeWaitMs)) {
      moreMayCome = false;
      continue;
    }
    moreMayCome = true;
    char buffer[256];
    const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) {
      decoder_.feed(std::string_view(buffer, static_cast<std::size_t>(n)));
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      inputEnded_ = true;
    }
  }
}

}  // namespace qnbw
