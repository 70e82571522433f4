/*
 * Checks readCommandLine by tables of word lists, one test for each kind of result, and the help
 * text against the table of commands. Each case gives the words as the shell would hand them over,
 * without the program's name, and the mode, operands or whole error line expected. The error lines
 * are compared in full, so a change of wording in the reader, or of an example in the command
 * table, has to be made here too.
 */
#include "commands/CommandLine.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

using Words = std::vector<std::string>;

// Every order of the update's words, and what else a program's line may hold.
TEST(CommandLine, TheProgramsOwnLine) {
  struct Case {
    Words words;
    bool unattended;
    bool quiet;
  };
  // Words with no part in the update are passed over as long as they do not begin with two dashes,
  // so -version/u counts only for its /u. -h and /? are the help only when alone and exactly so
  // typed, which is why -h x, /? -h and -H are here and not among the commands.
  const Case cases[] = {
      {{}, false, false},
      {{"/U"}, true, false},
      {{"/u"}, true, false},
      {{"x/Uy"}, true, false},
      {{"hello", "/U", "world"}, true, false},
      {{"-version/u"}, true, false},
      {{"/X", "U"}, false, false},
      {{"\\U"}, false, false},
      {{"/", "U"}, false, false},  // the blank between words is no part of a switch
      {{"-h", "x"}, false, false},
      {{"/?", "-h"}, false, false},
      {{"/??"}, false, false},
      {{"-H"}, false, false},
      {{"/U", "--quiet"}, true, true},
      {{"--quiet", "/U"}, true, true},
      {{"/U", "-q"}, true, true},
      {{"-q", "/u"}, true, true},
      {{"/U", "-Q"}, true, true},
      {{"/u", "--QUIET"}, true, true},
      {{"x", "--quiet", "y/U", "-q"}, true, true},
  };
  for (const Case& c : cases) {
    // The trace puts the words of the case into a failure's message, as the loop runs all cases
    // through the same lines.
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const CommandLine line = readCommandLine(c.words);
    ASSERT_EQ(line.kind, CommandLine::Kind::Program) << line.error;
    EXPECT_EQ(line.mode.unattended, c.unattended);
    EXPECT_EQ(line.mode.quiet, c.quiet);
  }
}

TEST(CommandLine, CommandsByTheirFirstWord) {
  struct Case {
    Words words;
    const char* command;
    Words operands;
  };
  // Once the first word is a command, the update's words lose their meaning: /U after --find and
  // -Q after --add arrive as plain operands, in the order typed and with their case kept.
  const Case cases[] = {
      {{"--help"}, "--help", {}},
      {{"-h"}, "--help", {}},
      {{"/?"}, "--help", {}},
      {{"--version"}, "--version", {}},
      {{"--find", "*.ZIP", "/U"}, "--find", {"*.ZIP", "/U"}},  // "/U" is a pattern here
      {{"--list"}, "--list", {}},
      {{"--list", "--by-extension"}, "--list", {"--by-extension"}},
      {{"--add", "-Q"}, "--add", {"-Q"}},
      {{"--settings"}, "--settings", {}},
      {{"--set", "capacity=900", "format=standard"}, "--set", {"capacity=900", "format=standard"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const CommandLine line = readCommandLine(c.words);
    // This has to be an ASSERT: for another kind of line the command is null, and the next check
    // reads through it.
    ASSERT_EQ(line.kind, CommandLine::Kind::Command) << line.error;
    EXPECT_EQ(line.command->name, c.command);
    EXPECT_EQ(line.operands, c.operands);
  }
}

TEST(CommandLine, EachLineWronglyMadeSaysWhatWasMeant) {
  const std::string help = "; qnbw --help lists the commands";
  struct Case {
    Words words;
    std::string error;
  };
  // The same mistyped word is called a command in first place and an option later, as the two
  // --quite cases show. --HELP is unknown because names match by exact case, yet its distance from
  // --help is 0, since the distance ignores case. --version/u is two dropped characters from
  // --version, just within the limit. In -help --version the single-dash word is passed over, so
  // the complaint is about --version.
  const Case cases[] = {
      {{"-q"}, "qnbw: -q goes with /U, as in qnbw /U -q"},
      {{"--quiet"}, "qnbw: --quiet goes with /U, as in qnbw /U --quiet"},
      {{"x", "-Q"}, "qnbw: -Q goes with /U, as in qnbw /U -Q"},
      {{"/U", "--find", "x"}, "qnbw: --find does not go with /U: it is a command of its own, as in qnbw --find '*.ZIP'"},
      {{"/u", "--version"}, "qnbw: --version does not go with /U: it is a command of its own, as in qnbw --version"},
      {{"--quiet", "/U", "--add", "X"}, "qnbw: --add does not go with /U: it is a command of its own, as in qnbw --add FOO.ZIP"},
      {{"x", "--find", "*"}, "qnbw: --find comes first on the command line, as in qnbw --find '*.ZIP'"},
      {{"-help", "--version"}, "qnbw: --version comes first on the command line, as in qnbw --version"},
      {{"/U", "--quite"}, "qnbw: unknown option --quite; did you mean --quiet?"},
      {{"--quite", "/U"}, "qnbw: unknown command --quite; did you mean --quiet?"},
      {{"/U", "--frobnicate"}, "qnbw: unknown option --frobnicate" + help},
      {{"--HELP"}, "qnbw: unknown command --HELP; did you mean --help?"},
      {{"--lst"}, "qnbw: unknown command --lst; did you mean --list?"},
      {{"--version/u"}, "qnbw: unknown command --version/u; did you mean --version?"},
      {{"--"}, "qnbw: unknown command --" + help},
      {{"--\x1b[2J"}, "qnbw: unknown command --\\x1b[2J" + help},
      // What follows a command.
      {{"--find"}, "qnbw: --find needs a pattern, as in qnbw --find '*.ZIP'" + help},
      {{"--add"}, "qnbw: --add needs a name, as in qnbw --add FOO.ZIP" + help},
      {{"--remove"}, "qnbw: --remove needs a name, as in qnbw --remove FOO.ZIP" + help},
      {{"--set"}, "qnbw: --set needs a setting, as in qnbw --set capacity=1000" + help},
      {{"--add", "FOO.ZIP", "--quiet"}, "qnbw: --quiet does not go with --add" + help},
      {{"--find", "x", "--list"}, "qnbw: --list does not go with --find" + help},
      {{"--list", "--by-name"}, "qnbw: --list takes nothing after it but --by-extension" + help},
      {{"--list", "--by-extension", "x"}, "qnbw: --list takes nothing after it but --by-extension" + help},
      {{"--help", "/U"}, "qnbw: --help takes nothing after it" + help},
      {{"--version", "x"}, "qnbw: --version takes nothing after it" + help},
      {{"--settings", "capacity"}, "qnbw: --settings takes nothing after it" + help},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.words));
    const CommandLine line = readCommandLine(c.words);
    ASSERT_EQ(line.kind, CommandLine::Kind::WronglyMade);
    EXPECT_EQ(line.error, c.error);
  }
}

// The help is made from the table: each command in the usage, its line,
// and an example of each that takes something.
TEST(CommandLine, TheHelpNamesEveryCommandOfTheTable) {
  const std::string help = helpText();
  for (const Command& command : commandTable()) {
    SCOPED_TRACE(command.name);
    // The seven blanks are the indent of the usage lines and the two blanks below that of the item
    // list, so each command must appear in both places.
    EXPECT_NE(help.find("       qnbw " + std::string(command.name)), std::string::npos);
    EXPECT_NE(help.find("\n  " + std::string(command.name)), std::string::npos);
    if (!command.example.empty()) {
      EXPECT_NE(help.find("  " + commandExample(command) + "\n"), std::string::npos);
    }
  }
  // Walks the help line by line and holds each to 79 characters. The walk relies on the text
  // ending in a newline, as helpText's last part does: start then lands on help.size() and the
  // loop ends.
  std::size_t start = 0;
  while (start < help.size()) {
    const std::size_t end = help.find('\n', start);
    EXPECT_LE(end - start, 79u) << help.substr(start, end - start);
    start = end + 1;
  }
}

}  // namespace
}  // namespace qnbw
