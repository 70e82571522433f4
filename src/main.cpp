// qnbw: keeps the names of the files downloaded with Telix, from its usage log.
#include <malloc.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "app/Program.h"
#include "base/Errors.h"
#include "base/Names.h"
#include "base/WriteAll.h"
#include "commands/CommandLine.h"
#include "commands/Commands.h"
#include "console/Backend.h"
#include "console/Console.h"
#include "console/Cp437.h"
#include "console/EndSignals.h"
#include "console/PlainBackend.h"
#include "console/RedirectedBackend.h"
#include "console/TerminalBackend.h"
#include "host/Temporaries.h"
#include "turn/LockWaiting.h"
#include "turn/ProgramState.h"
#include "turn/RunMode.h"

namespace {

// What a quiet update prints in place of its final screen.
std::string recordedLines(const std::vector<std::string>& names) {
  std::string lines;
  for (const std::string& name : names) lines += qnbw::shownName(name) + "\n";
  return lines;
}

int run(qnbw::Backend& backend, qnbw::RunMode mode) {
  qnbw::Console console(backend);
  int status = 1;
  std::string message;
  std::vector<std::string> recorded;
  try {
    qnbw::runProgram(console, mode);
  } catch (const qnbw::EndProgram& end) {
    status = end.status;
    message = end.message;
    recorded = end.recorded;
  } catch (const std::exception& error) {
    message = std::string("qnbw: unexpected error: ") + error.what();
  } catch (...) {
    message = "qnbw: unexpected error";
  }
  if (mode.quiet) {
    backend.giveBack();
    if (qnbw::writeAll(STDOUT_FILENO, recordedLines(recorded)) != 0 && status == 0) {
      status = 1;
      message = "qnbw: cannot write to standard output";
    }
  } else {
    backend.finish(console.screen());
  }
  if (!message.empty()) std::fprintf(stderr, "%s\n", message.c_str());
  return status;
}

// A command of the shell: no screen, no keys.
int runShell(const qnbw::CommandLine& line) {
  if (line.command->changesFiles) {
    // A run ended by force may have left its temporaries; they go first.
    qnbw::removeStaleTemporaries(".", {qnbw::workFileName});
    // A file being replaced must not leave its temporary behind.
    qnbw::installEndSignalHandlers(nullptr, false);
  }
  qnbw::CommandResult result = qnbw::runShellCommand(*line.command, line.operands, qnbw::lockWaitLimit);
  if (qnbw::writeAll(STDOUT_FILENO, result.out) != 0) {
    result.status = qnbw::statusFailed;
    result.err += "qnbw: cannot write to standard output\n";
  }
  qnbw::writeAll(STDERR_FILENO, result.err);
  return result.status;
}

}  // namespace

int main(int argc, char** argv) {
  // Memory given back is taken again by the next stage, not returned to
  // the system: a page the system hands out anew costs a fault and its
  // clearing (about a microsecond each on a virtual machine), and a run
  // needs only a few megabytes at most.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // A file being replaced when a signal ends the run leaves no temporary.
  qnbw::setEndSignalCleanup(qnbw::discardPendingTemporary);
  const qnbw::CommandLine line = qnbw::readCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  switch (line.kind) {
    case qnbw::CommandLine::Kind::WronglyMade:
      qnbw::writeAll(STDERR_FILENO, line.error + "\n");
      return qnbw::statusFailed;
    case qnbw::CommandLine::Kind::Command:
      return runShell(line);
    case qnbw::CommandLine::Kind::Program:
      break;
  }
  const qnbw::RunMode mode = line.mode;
  // A run ended by force may have left its temporaries; they go too.
  qnbw::removeStaleTemporaries(".", {qnbw::workFileName});
  // A quiet update prints its names, never a screen.
  if (!mode.quiet && isatty(STDOUT_FILENO)) {
    const char* term = std::getenv("TERM");
    if (qnbw::terminalShowsScreens(term)) {
      qnbw::TerminalBackend backend;
      return run(backend, mode);
    }
    // Such a terminal would print the screen's sequences as they are. The
    // unattended update needs no screen: it runs as without a terminal.
    if (!mode.unattended) {
      std::fprintf(stderr, "%s\n", qnbw::screenlessTerminalMessage(term).c_str());
      return 1;
    }
  }
  // Without a terminal there is nothing to give back, but a file being
  // replaced must not leave its temporary behind.
  qnbw::installEndSignalHandlers(nullptr, false);
  if (isatty(STDIN_FILENO)) {
    // Keys typed at a terminal answer questions shown there, or none.
    qnbw::RedirectedBackend backend(qnbw::keyboardTerminal());
    return run(backend, mode);
  }
  qnbw::PlainBackend backend;
  return run(backend, mode);
}
