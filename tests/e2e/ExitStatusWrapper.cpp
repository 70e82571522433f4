// Runs a program and records how it ended, for end-to-end tests: tmux can
// lose a pane's exit status when the terminal closes before the program is
// reaped.
//
//   qnbw-e2e-wrapper STATUSFILE PIDFILE [--stdout FILE] [--stderr FILE] PROGRAM [ARG...]
//
// PIDFILE gets the program's process id as soon as it is started, and
// STATUSFILE its exit status (128 + n for signal n), each as decimal text
// written whole or not at all; the wrapper then exits with the same status.
// --stdout and --stderr send the program's output there instead of to the
// terminal, as a shell's redirection would (the file is created or emptied).
//
// The wrapper is the pane's session leader. When the terminal hangs up it
// passes the hangup on to its program's process group, as a shell passes it
// to its jobs, and stays until the program has ended. Dying at once would
// make the kernel send SIGHUP and SIGCONT to that group, and a SIGCONT
// cancels the SIGSTOP that the leak checker of a sanitized build uses to
// stop the program at its exit: the program, which ignores SIGHUP under
// nohup, would then wait on its checker for ever.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

void passOnHangup(int) {
  std::signal(SIGHUP, SIG_IGN);  // the wrapper is in the group it signals
  ::kill(0, SIGHUP);
}

void writeWhole(const std::string& path, long number) {
  const std::string temporary = path + ".tmp";
  if (std::FILE* f = std::fopen(temporary.c_str(), "w")) {
    std::fprintf(f, "%ld\n", number);
    if (std::fclose(f) == 0) std::rename(temporary.c_str(), path.c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  int first = 3;
  const char* outputs[3] = {nullptr, nullptr, nullptr};  // by descriptor
  while (first + 1 < argc) {
    if (std::strcmp(argv[first], "--stdout") == 0) {
      outputs[1] = argv[first + 1];
    } else if (std::strcmp(argv[first], "--stderr") == 0) {
      outputs[2] = argv[first + 1];
    } else {
      break;
    }
    first += 2;
  }
  if (argc <= first) {
    std::fputs("usage: qnbw-e2e-wrapper STATUSFILE PIDFILE [--stdout FILE] [--stderr FILE] PROGRAM [ARG...]\n",
               stderr);
    return 2;
  }
  // Ctrl+C in the pane reaches the whole process group; only the program
  // should answer it, or nobody is left to record the status.
  std::signal(SIGINT, SIG_IGN);
  std::signal(SIGQUIT, SIG_IGN);
  std::signal(SIGHUP, passOnHangup);
  const pid_t child = ::fork();
  if (child < 0) return 127;
  if (child == 0) {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGQUIT, SIG_DFL);
    std::signal(SIGHUP, SIG_DFL);
    for (int fd = 1; fd <= 2; ++fd) {
      if (outputs[fd] == nullptr) continue;
      const int file = ::open(outputs[fd], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (file < 0 || ::dup2(file, fd) < 0) {
        std::perror(outputs[fd]);
        ::_exit(127);
      }
      ::close(file);
    }
    ::execvp(argv[first], argv + first);
    std::perror(argv[first]);
    ::_exit(127);
  }
  writeWhole(argv[2], child);
  int raw = 0;
  while (::waitpid(child, &raw, 0) < 0) {
    if (errno != EINTR) return 127;
  }
  const int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  writeWhole(argv[1], status);
  return status;
}
