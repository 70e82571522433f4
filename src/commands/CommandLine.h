// The program's command line, read once against the table of commands: a
// command of the shell, the program's own run (the menu or the update), or
// a line wrongly made.
//
// A first word that the table names is that command, and what follows it
// is its operands. -h and /? alone are the help. Every other line is the
// program's own: "/U" anywhere in it, in either case, makes the update
// unattended, and "--quiet" or "-q" (in any case, in any place) beside it
// makes that update quiet. Any other word beginning with "--", and a quiet
// word without "/U", makes the line wrongly made: its one line says what
// was probably meant, so that no such line runs something else silently.
#pragma once

#include <string>
#include <vector>

#include "commands/CommandTable.h"
#include "turn/RunMode.h"

namespace qnbw {

struct CommandLine {
  enum class Kind {
    Program,      // the menu, or the update: mode
    Command,      // command, with its operands
    WronglyMade,  // error: the line for standard error; status 2
  };
  Kind kind = Kind::Program;
  RunMode mode;
  const Command* command = nullptr;
  std::vector<std::string> operands;
  std::string error;
};

// The arguments, without the program's name.
CommandLine readCommandLine(const std::vector<std::string>& arguments);

}  // namespace qnbw
