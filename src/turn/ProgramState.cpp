#include "turn/ProgramState.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "text/TextOps.h"

namespace qnbw {

bool isUnattended(std::string_view commandLine) {
  return upperCase(trimLeading(commandLine)).find("/U") != std::string::npos;
}

bool isQuiet(std::string_view commandLine) {
  if (!isUnattended(commandLine)) return false;
  while (!commandLine.empty()) {
    const std::size_t blank = commandLine.find(' ');
    const std::string_view word = commandLine.substr(0, blank);
    if (word == "--quiet" || word == "-q") return true;
    if (blank == std::string_view::npos) break;
    commandLine.remove_prefix(blank + 1);
  }
  return false;
}

void ProgramState::noteUnanswered(std::string line) {
  if (std::find(unansweredNotes.begin(), unansweredNotes.end(), line) == unansweredNotes.end())
    unansweredNotes.push_back(std::move(line));
}

}  // namespace qnbw
