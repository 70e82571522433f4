// Runs a program and records how it ended, for end-to-end tests: tmux can
// lose a pane's exit status when the terminal closes before the program is
// reaped.
//
//   qnbw-e2e-wrapper STATUSFILE PROGRAM [ARG...]
//
// STATUSFILE gets the exit status as decimal text (128 + n for signal n),
// written whole or not at all; the wrapper then exits with the same status.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fputs("usage: qnbw-e2e-wrapper STATUSFILE PROGRAM [ARG...]\n", stderr);
    return 2;
  }
  // Ctrl+C in the pane reaches the whole process group; only the program
  // should answer it, or nobody is left to record the status.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  const pid_t child = ::fork();
  if (child < 0) return 127;
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    ::execvp(argv[2], argv + 2);
    std::perror(argv[2]);
    ::_exit(127);
  }
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  const std::string path = argv[1];
  const std::string temporary = path + ".tmp";
  if (std::FILE* f = std::fopen(temporary.c_str(), "w")) {
    std::fprintf(f, "%d\n", status);
    if (std::fclose(f) == 0) std::rename(temporary.c_str(), path.c_str());
  }
  return status;
}
