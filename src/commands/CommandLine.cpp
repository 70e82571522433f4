/*
 * Sorts the words of the command line into a command with its operands, the program's own run with
 * its mode, or an error line. readCommandLine looks at the first word: one that the table names
 * sends the rest to commandWith, which tests them against the kind of operands that command takes,
 * and any other line goes to programLine, which reads it for /U and the quiet words. Both report
 * through wronglyMade, and an unknown word is compared with the table to suggest a near one. The
 * command in the result points into the table and is not a copy.
 */
#include "commands/CommandLine.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "commands/ShellText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

constexpr std::string_view helpHint = "; qnbw --help lists the commands";

CommandLine wronglyMade(std::string line) {
  CommandLine read;
  read.kind = CommandLine::Kind::WronglyMade;
  read.error = "qnbw: " + std::move(line);
  return read;
}

bool isQuietWord(std::string_view word) {
  const std::string upper = upperCase(word);
  return upper == "--QUIET" || upper == "-Q";
}

// Edits (a character added, dropped or changed) from one word to the
// other, whatever the case.
std::size_t editDistance(std::string_view a, std::string_view b) {
  // Only one row of the edit table is kept: before the pass for a[i - 1], row[j] is the distance
  // from the first i - 1 characters of a to the first j of b. An empty a needs j additions, hence
  // the start 0, 1, 2 and so on.
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // The old row[j] is saved before it is overwritten, since the next column needs it as its
      // diagonal.
      const std::size_t above = row[j];
      const bool same = upperCase(a[i - 1]) == upperCase(b[j - 1]);
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The word of the table (or --quiet) that a mistyped one was probably
// meant to be: the nearest within two edits.
std::optional<std::string_view> probablyMeant(std::string_view word) {
  constexpr std::size_t nearEnough = 2;
  std::optional<std::string_view> best;
  // Starting at 3, one past the limit, lets the one test in consider both refuse far words and
  // keep the earlier word on a tie. --quite is 2 from --quiet (two letters changed), so that is
  // suggested; -- is 3 from --add, so nothing is.
  std::size_t bestDistance = nearEnough + 1;
  auto consider = [&](std::string_view known) {
    const std::size_t distance = editDistance(word, known);
    if (distance < bestDistance) {
      best = known;
      bestDistance = distance;
    }
  };
  for (const Command& command : commandTable()) consider(command.name);
  consider("--quiet");
  return best;
}

std::string unknownWord(std::string_view kind, std::string_view word) {
  const std::optional<std::string_view> meant = probablyMeant(word);
  return "unknown " + std::string(kind) + " " + quotedArgument(word) +
         (meant ? "; did you mean " + std::string(*meant) + "?" : std::string(helpHint));
}

CommandLine commandWith(const Command& command, std::vector<std::string> operands) {
  const std::string name(command.name);
  switch (command.operands) {
    case Operands::None:
      if (!operands.empty()) return wronglyMade(name + " takes nothing after it" + std::string(helpHint));
      break;
    case Operands::Option:
      if (operands.size() > 1 || (operands.size() == 1 && operands.front() != command.option)) {
        return wronglyMade(name + " takes nothing after it but " + std::string(command.option) +
                           std::string(helpHint));
      }
      break;
    case Operands::OneOrMore:
      if (operands.empty()) {
        return wronglyMade(name + " needs " + std::string(command.needs) + ", as in " + commandExample(command) +
                           std::string(helpHint));
      }
      for (const std::string& operand : operands) {
        // A single dash passes: --add -Q takes -Q as a name, while --add FOO.ZIP --quiet is
        // refused.
        if (operand.starts_with("--")) {
          return wronglyMade(quotedArgument(operand) + " does not go with " + name + std::string(helpHint));
        }
      }
      break;
  }
  CommandLine read;
  read.kind = CommandLine::Kind::Command;
  read.command = &command;
  read.operands = std::move(operands);
  return read;
}

CommandLine programLine(const std::vector<std::string>& words) {
  RunMode mode;
  // The text of the line, upper case, holds "/U" anywhere: no word holds
  // the blank that joins two.
  mode.unattended = std::any_of(words.begin(), words.end(), [](const std::string& word) {
    return upperCase(word).find("/U") != std::string::npos;
  });
  const std::string* quietWord = nullptr;
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // This test must come before the one for -- words, or --quiet would be reported as unknown.
    // The first quiet word is the one kept, to be quoted as typed in the error line.
    if (isQuietWord(word)) {
      if (quietWord == nullptr) quietWord = &word;
      continue;
    }
    if (!word.starts_with("--")) continue;  // passed over, as it always was
    // A command in first place was already taken by readCommandLine, so a hit here stands later in
    // the line.
    if (const Command* command = commandNamed(word)) {
      if (mode.unattended) {
        return wronglyMade(word + " does not go with /U: it is a command of its own, as in " +
                           commandExample(*command));
      }
      return wronglyMade(word + " comes first on the command line, as in " + commandExample(*command));
    }
    return wronglyMade(unknownWord(i == 0 ? "command" : "option", word));
  }
  // Judged after the loop, so that a wrong -- word is reported first: -q --find gives the line
  // about --find, not the one about -q.
  if (quietWord != nullptr && !mode.unattended) {
    return wronglyMade(*quietWord + " goes with /U, as in qnbw /U " + *quietWord);
  }
  mode.quiet = quietWord != nullptr;
  CommandLine read;
  read.mode = mode;
  return read;
}

}  // namespace

CommandLine readCommandLine(const std::vector<std::string>& arguments) {
  // The help where DOS and Unix users look for it, alone on the line.
  if (arguments.size() == 1 && (arguments.front() == "-h" || arguments.front() == "/?")) {
    return commandWith(helpCommand(), {});
  }
  if (!arguments.empty()) {
    if (const Command* command = commandNamed(arguments.front())) {
      // Everything after the command is an operand, /U included, so programLine never sees it.
      return commandWith(*command, std::vector<std::string>(arguments.begin() + 1, arguments.end()));
    }
  }
  return programLine(arguments);
}

}  // namespace qnbw
