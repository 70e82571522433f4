// Runs a program on this terminal and tells, once it has ended, how it left
// the terminal, for end-to-end tests of the terminal given back:
//
//   qnbw-e2e-termreport DIR [--hangup-ignored] PROGRAM [ARG...]
//
// DIR/pid gets the program's process id as soon as it is started, DIR/err
// its standard error, and DIR/report, once it has ended, one line
// "status S echo E canonical C": S its exit status (128 + n for signal n),
// E and C 1 or 0 for the terminal's echo and canonical input, -1 when the
// terminal is gone. The files are written whole or not at all.
//
// Then it stays on the terminal, so that what the terminal shows can be
// looked at, until a line is typed (or the terminal goes, or 20 seconds
// pass), and exits with the program's status. --hangup-ignored starts the
// program with SIGHUP ignored, as nohup does, and this runner survives the
// terminal's going too.
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void writeWhole(const std::string& path, const std::string& text) {
  const std::string temporary = path + ".tmp";
  if (std::FILE* f = std::fopen(temporary.c_str(), "w")) {
    const bool written = std::fputs(text.c_str(), f) >= 0;
    if (std::fclose(f) == 0 && written) std::rename(temporary.c_str(), path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 2;
  const bool hangupIgnored = argc > 2 && std::strcmp(argv[2], "--hangup-ignored") == 0;
  if (hangupIgnored) ++first;
  if (argc <= first) {
    std::fputs("usage: qnbw-e2e-termreport DIR [--hangup-ignored] PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  // Ctrl+C reaches the whole process group; only the program is to answer.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  if (hangupIgnored) std::signal(SIGHUP, SIG_IGN);
  const pid_t child = ::fork();
  if (child < 0) return 127;
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    const int err = ::open((dir + "/err").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (err >= 0) ::dup2(err, STDERR_FILENO);
    ::execvp(argv[first], argv + first);
    std::perror(argv[first]);
    ::_exit(127);
  }
  writeWhole(dir + "/pid", std::to_string(child) + "\n");
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);

  struct termios modes {};
  int echo = -1;
  int canonical = -1;
  if (::tcgetattr(STDIN_FILENO, &modes) == 0) {
    echo = (modes.c_lflag & ECHO) != 0;
    canonical = (modes.c_lflag & ICANON) != 0;
  }
  writeWhole(dir + "/report", "status " + std::to_string(status) + " echo " + std::to_string(echo) + " canonical " +
                                  std::to_string(canonical) + "\n");

  struct pollfd in = {STDIN_FILENO, POLLIN, 0};
  if (::poll(&in, 1, 20000) > 0) {
    char line[256];
    (void)!::read(STDIN_FILENO, line, sizeof line);
  }
  return status;
}
