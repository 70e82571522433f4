/*
 * Keeps an unattended run's notes free of repeats, in the order they came, and hands out the
 * turn's lock or throws when there is none.
 */
#include "turn/ProgramState.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "host/DirectoryLock.h"

namespace qnbw {

void ProgramState::noteUnanswered(std::string line) {
  if (std::find(unansweredNotes.begin(), unansweredNotes.end(), line) == unansweredNotes.end())
    unansweredNotes.push_back(std::move(line));
}

const DirectoryLock& ProgramState::heldLock() const {
  if (!turnLock) throw std::logic_error("a change to the directory's files outside the turn's lock");
  return *turnLock;
}

}  // namespace qnbw
