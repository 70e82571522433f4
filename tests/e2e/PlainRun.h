// For end-to-end tests: the real binary without a terminal, keys on
// standard input, the final screen's text on standard output.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "support/Rows.h"

extern char** environ;

namespace qnbw::e2e {

struct PlainResult {
  int status = -1;
  std::string out;
  std::string err;
  // The program had not ended within the time given and was killed.
  bool hung = false;
};

using testing::rowsOf;

// What a command prints: the lines, each ended by a line feed.
inline std::string linesOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Runs the program in dir with the given arguments; `keys` is all of its
// standard input, which then ends. A program still running after `limit`
// is killed and reported as hung. `environment` ("NAME=value") is added to
// this process's own, or takes the place of a variable of the same name.
inline PlainResult runPlain(const std::filesystem::path& dir, const std::vector<std::string>& args,
                            const std::string& keys,
                            std::chrono::milliseconds limit = std::chrono::seconds(20),
                            const std::vector<std::string>& environment = {}) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const auto msLeft = [&] {
    using std::chrono::milliseconds;
    const auto left = std::chrono::duration_cast<milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<milliseconds::rep>(left.count(), 0));
  };
  std::vector<char*> envp;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    const std::string_view own(*variable);
    bool replaced = false;
    for (const std::string& added : environment) {
      replaced = replaced || own.substr(0, own.find('=') + 1) == added.substr(0, added.find('=') + 1);
    }
    if (!replaced) envp.push_back(*variable);
  }
  for (const std::string& added : environment) envp.push_back(const_cast<char*>(added.c_str()));
  envp.push_back(nullptr);
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  close(err[1]);
  PlainResult result;
  if (spawned != 0) {
    close(in[1]);
    close(out[0]);
    close(err[0]);
    return result;
  }
  // Keys are few; the pipe takes them all at once.
  if (!keys.empty() && write(in[1], keys.data(), keys.size()) < 0) result.err = "cannot type";
  close(in[1]);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  int open = 2;
  char buffer[4096];
  while (open > 0 && poll(fds, 2, msLeft()) > 0) {
    for (pollfd& p : fds) {
      if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
      ssize_t n = read(p.fd, buffer, sizeof buffer);
      if (n <= 0) {
        close(p.fd);
        p.fd = -1;
        --open;
      } else {
        (p.fd == out[0] ? result.out : result.err).append(buffer, static_cast<std::size_t>(n));
      }
    }
  }
  for (pollfd& p : fds)
    if (p.fd >= 0) close(p.fd);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (msLeft() == 0) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      result.hung = true;
      break;
    }
    usleep(5000);
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace qnbw::e2e
