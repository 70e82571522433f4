// qnbw: keeps the names of the files downloaded with Telix, from its usage log.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "console/Console.h"
#include "console/PlainBackend.h"
#include "console/TerminalBackend.h"
#include "shell/Errors.h"
#include "shell/Program.h"
#include "text/HostFiles.h"

namespace {

std::string commandLineOf(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

// Without a terminal there is nothing to give back, but a file being
// replaced must not leave its temporary behind.
void onEndSignal(int signal) {
  qnbw::discardPendingTemporary();
  ::_exit(128 + signal);
}

void endCleanlyOnSignals() {
  struct sigaction action {};
  sigfillset(&action.sa_mask);
  action.sa_handler = onEndSignal;
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction former {};
    ::sigaction(signal, nullptr, &former);
    // A signal ignored by whoever started us (nohup) stays ignored.
    if (former.sa_handler != SIG_IGN) ::sigaction(signal, &action, nullptr);
  }
}

template <typename TheBackend>
int run(TheBackend& backend, const std::string& commandLine) {
  qnbw::Console console(backend);
  int status = 1;
  std::string message;
  try {
    qnbw::runProgram(console, commandLine);
  } catch (const qnbw::EndProgram& end) {
    status = end.status;
    message = end.message;
  } catch (const std::exception& error) {
    message = std::string("qnbw: unexpected error: ") + error.what();
  } catch (...) {
    message = "qnbw: unexpected error";
  }
  backend.finish(console.screen());
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  qnbw::awaitDisposals();
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string commandLine = commandLineOf(argc, argv);
  // The old contents of replaced files go while the program goes on.
  qnbw::disposeInBackground(true);
  if (isatty(STDOUT_FILENO)) {
    qnbw::TerminalBackend backend;
    return run(backend, commandLine);
  }
  endCleanlyOnSignals();
  qnbw::PlainBackend backend;
  return run(backend, commandLine);
}
