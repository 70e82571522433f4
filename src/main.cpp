// qnbw: keeps the names of the files downloaded with Telix, from its usage log.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/Program.h"
#include "base/Errors.h"
#include "console/Console.h"
#include "console/EndSignals.h"
#include "console/PlainBackend.h"
#include "console/TerminalBackend.h"
#include "shell/ProgramState.h"

namespace {

std::string commandLineOf(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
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
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string commandLine = commandLineOf(argc, argv);
  if (isatty(STDOUT_FILENO)) {
    const char* term = std::getenv("TERM");
    if (qnbw::terminalShowsScreens(term)) {
      qnbw::TerminalBackend backend;
      return run(backend, commandLine);
    }
    // Such a terminal would print the screen's sequences as they are. The
    // unattended update needs no screen: it runs as without a terminal.
    if (!qnbw::isUnattended(commandLine)) {
      std::fprintf(stderr, "%s\n", qnbw::screenlessTerminalMessage(term).c_str());
      return 1;
    }
  }
  // Without a terminal there is nothing to give back, but a file being
  // replaced must not leave its temporary behind.
  qnbw::installEndSignalHandlers(nullptr, false);
  qnbw::PlainBackend backend;
  return run(backend, commandLine);
}
