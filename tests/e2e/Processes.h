// For end-to-end tests: waiting for a condition without guessing how long it
// takes, what the kernel tells of a program (whether it still runs, how far
// it has read a file, its signal handling), and what a program is started
// with: a pseudo-terminal, the environment with its TERM as a test wants
// it, and the vectors of texts posix_spawn takes.
#pragma once

#include <fcntl.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

extern char** environ;

namespace qnbw::e2e {

// Polls every 20 ms until done() holds; false when the time runs out.
template <typename Predicate>
bool waitUntil(Predicate done, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

// Whether the process exists and has not ended (a zombie has ended).
inline bool running(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] != 'Z';
}

// True when the process has the file (by the path its link in /proc names)
// open and has read more than `bytes` of it.
inline bool readPast(pid_t pid, const std::filesystem::path& file, std::uintmax_t bytes) {
  const std::filesystem::path fds = std::filesystem::path("/proc") / std::to_string(pid) / "fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(fds, error)) {
    if (std::filesystem::read_symlink(entry.path(), error) != file) continue;
    std::ifstream info(std::filesystem::path("/proc") / std::to_string(pid) / "fdinfo" / entry.path().filename());
    std::string field;
    std::uintmax_t position = 0;
    while (info >> field) {
      if (field == "pos:" && info >> position) return position > bytes;
    }
  }
  return false;
}

// Whether the process has a handler of its own for the signal: the bit of
// the signal in the SigCgt mask of /proc/PID/status. False once it has gone.
inline bool catchesSignal(pid_t pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (!line.starts_with("SigCgt:")) continue;
    const std::uint64_t caught = std::stoull(line.substr(7), nullptr, 16);
    return (caught >> (signal - 1) & 1) != 0;
  }
  return false;
}

// A new pseudo-terminal: its master side, open, and the name of the other.
struct PseudoTerminal {
  int master = -1;
  std::string name;
};
inline std::optional<PseudoTerminal> openPseudoTerminal() {
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return std::nullopt;
  if (::grantpt(master) != 0 || ::unlockpt(master) != 0 || ::ptsname(master) == nullptr) {
    ::close(master);
    return std::nullopt;
  }
  return PseudoTerminal{master, ::ptsname(master)};
}

// This process's environment with TERM as given (none: unset).
inline std::vector<std::string> environmentWithTerm(const std::optional<std::string>& term) {
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "TERM=", 5) != 0) environment.emplace_back(*e);
  }
  if (term) environment.push_back("TERM=" + *term);
  return environment;
}

// The texts as posix_spawn takes them, null at the end; valid while they are.
inline std::vector<char*> pointersTo(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace qnbw::e2e
