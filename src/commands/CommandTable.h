// The one table of the shell's commands: it drives the reading of the
// command line, the dispatch, --help and the usage errors.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands/CommandLock.h"
#include "commands/Reporting.h"

namespace qnbw {

// What may follow a command's name.
enum class Operands {
  None,       // nothing
  Option,     // nothing, or its one option
  OneOrMore,  // one word at least, none of them beginning with "--"
};

struct Command {
  std::string_view name;      // "--find"
  std::string_view synopsis;  // what follows it in the usage: "PATTERN..."
  std::string_view summary;   // for --help; "\n" begins a line of its own
  Operands operands;
  std::string_view option;    // Option: the option, "--by-extension"
  std::string_view needs;     // OneOrMore: what is missing without one, "a pattern"
  std::string_view example;   // the operands of an example, "'*.ZIP'"; empty: none shown
  bool changesFiles;          // writes in the directory: the sweep of temporaries goes first
  CommandResult (*run)(const std::vector<std::string>& operands, const LockLimit& lockLimit);
};

std::span<const Command> commandTable();
// The command of that name exactly; nullptr for none.
const Command* commandNamed(std::string_view name);
// The command that -h and /? stand for.
const Command& helpCommand();

// "qnbw --find '*.ZIP'": how a command is typed, for the usage errors.
std::string commandExample(const Command& command);

// The text of --help.
std::string helpText();

}  // namespace qnbw
