#include "turn/ProgramState.h"

#include <algorithm>
#include <string>

namespace qnbw {

void ProgramState::noteUnanswered(std::string line) {
  if (std::find(unansweredNotes.begin(), unansweredNotes.end(), line) == unansweredNotes.end())
    unansweredNotes.push_back(std::move(line));
}

}  // namespace qnbw
