// qnbw: keeps the names of the files downloaded with Telix, from its usage log.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>

#include "app/Program.h"
#include "base/Errors.h"
#include "base/Names.h"
#include "console/Console.h"
#include "console/EndSignals.h"
#include "console/PlainBackend.h"
#include "console/TerminalBackend.h"
#include "host/Temporaries.h"
#include "turn/ProgramState.h"

namespace {

constexpr const char* usageText =
    "usage: qnbw [/U]\n"
    "Keeps the names of the files downloaded with Telix, read from its usage log,\n"
    "in ALPHA.QBW and EXTEN.QBW in the current directory: menus on an 80 x 25\n"
    "screen to update, display, search, enter and print them.\n"
    "\n"
    "  /U         update both data files from the usage log unattended, then end\n"
    "  --help     show this text\n"
    "  --version  show the version\n"
    "\n"
    "Start it in a directory that holds SETUP.QBW, ALPHA.QBW and EXTEN.QBW;\n"
    "qnbw-init creates a new set of files. See qnbw(1).\n";

// Only "--help" or "--version" alone: any other command line is the
// program's own, where "/U" may stand anywhere.
bool answersAtOnce(int argc, char** argv) {
  if (argc != 2) return false;
  const std::string argument = argv[1];
  if (argument == "--help") {
    std::fputs(usageText, stdout);
  } else if (argument == "--version") {
    std::printf("qnbw %.*s\n", static_cast<int>(qnbw::versionText.size()), qnbw::versionText.data());
  } else {
    return false;
  }
  return true;
}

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
  if (answersAtOnce(argc, argv)) {
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::fprintf(stderr, "qnbw: cannot write to standard output\n");
    return 1;
  }
  const std::string commandLine = commandLineOf(argc, argv);
  // A run ended by force may have left its temporaries; they go too.
  qnbw::removeStaleTemporaries(".");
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
