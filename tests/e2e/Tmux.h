// A program run in a detached tmux pane, 80 x 25 unless told, for
// end-to-end tests: keys sent to it, its screen read back, its process id
// while it runs and its exit status once it has ended (both kept by the
// qnbw-e2e-wrapper program, whose path QNBW_E2E_WRAPPER names).
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Processes.h"
#include "support/TempDir.h"

extern char** environ;

namespace qnbw {

// Whether an executable tmux is on PATH.
inline bool tmuxOnPath() {
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (true) {
    const std::size_t colon = rest.find(':');
    std::string dir(rest.substr(0, colon));
    if (dir.empty()) dir = ".";
    if (::access((dir + "/tmux").c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

// A directory of the test's own (dir_); skips the test when tmux is
// missing. Derive end-to-end fixtures from it.
class TmuxTest : public testing::TempDirTest {
 protected:
  void SetUp() override {
    TempDirTest::SetUp();
    if (!tmuxOnPath()) GTEST_SKIP() << "tmux is not on PATH";
  }
};

// A pane's size in columns and rows.
struct PaneSize {
  int columns = 80;
  int rows = 25;
};

class TmuxSession {
 public:
  static constexpr int columns = 80;
  static constexpr int rows = 25;

  // Starts argv (searched on PATH) in directory, with extra "NAME=value"
  // environment entries, in a pane of the size given. No shell is involved
  // at any point.
  TmuxSession(const std::vector<std::string>& argv, const std::string& directory,
              const std::vector<std::string>& environment = {}, PaneSize size = {})
      : socket_("qnbw-e2e-" + std::to_string(::getpid()) + "-" + std::to_string(nextNumber()++)),
        paneRows_(size.rows) {
    std::string statusDir = (std::filesystem::temp_directory_path() / "qnbw-e2e-XXXXXX").string();
    if (::mkdtemp(statusDir.data()) == nullptr) {
      ADD_FAILURE() << "cannot make a directory for the exit status: " << std::strerror(errno);
      return;
    }
    statusDir_ = statusDir;
    // The options come before the pane exists: no status line, so the pane
    // has all 25 rows, and a pane whose program has ended stays, silently, to be read.
    std::vector<std::string> args = {"start-server", ";",
                                     "set-option", "-g", "status", "off", ";",
                                     "set-option", "-g", "remain-on-exit", "on", ";",
                                     "set-option", "-g", "remain-on-exit-format", "", ";",
                                     "new-session", "-d", "-s", session, "-x", std::to_string(size.columns),
                                     "-y", std::to_string(size.rows), "-c", directory};
    for (const std::string& entry : environment) {
      args.push_back("-e");
      args.push_back(entry);
    }
    // More than one word, so tmux runs it itself rather than through a shell.
    args.insert(args.end(), {"--", QNBW_E2E_WRAPPER, statusPath(), pidPath()});
    args.insert(args.end(), argv.begin(), argv.end());
    const Result started = tmux(args);
    started_ = started.status == 0;
    EXPECT_TRUE(started_) << "tmux did not start: " << started.error;
    if (started_) {
      const pid_t server = std::atoi(format("#{pid}").c_str());
      if (server > 0) serverPid_ = server;
    }
  }

  // The server and the program in it end with the session, however the
  // test ended: the hangup that the server's end sends does not end a
  // program that ignores it (one under nohup) or one stuck where the test
  // ran out of time, and the server may linger after kill-server returns.
  ~TmuxSession() {
    const std::optional<pid_t> program =
        started_ && !exitStatus() ? programPid(std::chrono::milliseconds(0)) : std::nullopt;
    tmux({"kill-server"});
    started_ = false;
    for (const std::optional<pid_t> pid : {program, serverPid_}) {
      if (!pid) continue;
      if (!waitUntil([&] { return !e2e::running(*pid); }, std::chrono::seconds(2))) ::kill(*pid, SIGKILL);
      waitUntil([&] { return !e2e::running(*pid); });
    }
    if (!statusDir_.empty()) {
      std::error_code ignored;
      std::filesystem::remove_all(statusDir_, ignored);
    }
  }
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // Keys by tmux's names: "Enter", "Escape", "BSpace", "Up", "C-c", "F1", ...
  void sendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", session};
    args.insert(args.end(), keys.begin(), keys.end());
    check(tmux(args), "send-keys");
  }
  // Text typed as it stands, character by character.
  void sendText(const std::string& text) { check(tmux({"send-keys", "-t", session, "-l", "--", text}), "send-keys -l"); }

  // The pane's rows, top to bottom, without trailing blanks.
  std::vector<std::string> capture() const {
    const Result r = tmux({"capture-pane", "-p", "-t", session});
    std::vector<std::string> lines;
    const std::size_t shown = static_cast<std::size_t>(paneRows_);
    std::size_t start = 0;
    while (start < r.out.size() && lines.size() < shown) {
      std::size_t end = r.out.find('\n', start);
      if (end == std::string::npos) end = r.out.size();
      lines.push_back(r.out.substr(start, end - start));
      start = end + 1;
    }
    lines.resize(shown);
    return lines;
  }
  // The pane with its colour and attribute changes as escape sequences.
  std::string captureEscapes() const { return tmux({"capture-pane", "-p", "-e", "-t", session}).out; }
  // The same with every trailing blank kept, one row per line.
  std::string captureEscapesWithBlanks() const {
    return tmux({"capture-pane", "-p", "-e", "-N", "-t", session}).out;
  }
  // A tmux format of the pane, such as "#{cursor_x},#{cursor_y}" or "#{alternate_on}".
  std::string format(const std::string& text) const {
    return tmux({"display-message", "-p", "-t", session, text}).out;
  }
  // The rows as one text, for messages of failed checks.
  std::string screenText() const {
    std::string text;
    for (const std::string& line : capture()) text += line + "\n";
    return text;
  }

  // Polls every 20 ms until done() holds; false when the time runs out.
  template <typename Predicate>
  static bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    return e2e::waitUntil(done, timeout);
  }

  // Polls until some row contains text; false when the time runs out.
  bool waitFor(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
    return waitUntil([&] {
      for (const std::string& line : capture()) {
        if (line.find(text) != std::string::npos) return true;
      }
      return false;
    }, timeout);
  }

  // The program's exit status (128 + n when signal n ended it); none while it runs.
  std::optional<int> exitStatus() const {
    std::ifstream file(statusPath());
    int status = 0;
    if (!(file >> status)) return std::nullopt;
    return status;
  }
  std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
    waitUntil([&] { return exitStatus().has_value(); }, timeout);
    return exitStatus();
  }

  // The program's process id (not the wrapper's), once it has been started;
  // none when it was not started in time.
  std::optional<pid_t> programPid(std::chrono::milliseconds timeout = std::chrono::seconds(5)) const {
    std::optional<pid_t> pid;
    waitUntil([&] {
      std::ifstream file(pidPath());
      pid_t number = 0;
      if (file >> number) pid = number;
      return pid.has_value();
    }, timeout);
    return pid;
  }

  // The tmux server's process id; none when it did not start.
  std::optional<pid_t> serverPid() const { return serverPid_; }

  // Resizes the pane, as a user resizing the terminal window would.
  void resize(int newColumns, int newRows) {
    check(tmux({"resize-window", "-t", session, "-x", std::to_string(newColumns), "-y", std::to_string(newRows)}),
          "resize-window");
    paneRows_ = newRows;
  }

  // Whether the terminal's bell has rung in the pane since it started.
  bool bellRang() const { return format("#{window_bell_flag}") == "1\n"; }

  // Everything readable from the descriptor, which is then closed.
  static std::string readAll(int fd) {
    std::string text;
    char buffer[4096];
    for (;;) {
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
  }

 private:
  static constexpr const char* session = "qnbw";

  struct Result {
    int status = -1;
    std::string out;
    std::string error;
  };

  static std::atomic<int>& nextNumber() {
    static std::atomic<int> number{0};
    return number;
  }

  void check(const Result& r, std::string_view what) const {
    EXPECT_EQ(r.status, 0) << "tmux " << what << ": " << r.error;
  }



  // Runs tmux on this session's own server and collects what it prints.
  Result tmux(const std::vector<std::string>& args) const {
    Result result;
    if (!started_ && args.front() != "start-server") return result;
    std::vector<std::string> full = {"tmux", "-L", socket_, "-f", "/dev/null"};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : full) argv.push_back(a.data());
    argv.push_back(nullptr);
    // Started inside a tmux pane itself, tmux must not think it is nested.
    std::vector<char*> envp;
    for (char** e = environ; *e; ++e) {
      if (std::strncmp(*e, "TMUX=", 5) != 0 && std::strncmp(*e, "TMUX_PANE=", 10) != 0) envp.push_back(*e);
    }
    envp.push_back(nullptr);

    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0) return result;
    if (::pipe2(err, O_CLOEXEC) != 0) {
      ::close(out[0]);
      ::close(out[1]);
      return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The server inherits the signal mask and dispositions: with SIGCHLD
    // blocked, as some test runners leave it, it would never notice that a
    // pane's program has ended.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = -1;
    const int spawned = ::posix_spawnp(&pid, "tmux", &actions, &attributes, argv.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    ::close(err[1]);
    // What tmux says on stderr is far below a pipe's capacity, so reading
    // stdout to its end first cannot leave tmux blocked.
    result.out = readAll(out[0]);
    result.error = readAll(err[0]);
    if (spawned != 0) {
      result.error = std::string("cannot run tmux: ") + std::strerror(spawned);
      return result;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
  }

  std::string statusPath() const { return statusDir_ + "/status"; }
  std::string pidPath() const { return statusDir_ + "/pid"; }

  std::string socket_;
  int paneRows_;
  std::string statusDir_;
  bool started_ = false;
  std::optional<pid_t> serverPid_;
};

}  // namespace qnbw
