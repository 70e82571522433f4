// The data files as they are when a turn writes them: another run may have
// replaced one while a question of this turn waited for its key.
#pragma once

#include <string_view>

namespace qnbw {

struct ProgramState;

// True when a data file this turn read has been replaced since.
bool dataFilesReplacedSinceRead(const ProgramState& state);

// Notes every name the file is to hold, as the state's list has them once
// the file's pass is through.
void noteWhatTheFileHolds(ProgramState& state, std::string_view fileName);

// True when a data file lacks a name that only the turn's other pass took:
// the files were out of step before it began, or read from different
// stamps. Each file must then get the names of both. A file whose holdings
// were not noted lacks every such name.
bool aFileLacksTheOtherPassesNames(const ProgramState& state);

// Writes the names this turn's passes took, those of both passes, into
// each data file it read, as the file is now, and puts them in place
// together, without a screen (changeDataFiles): the names already there
// are left out, the stamp never goes back. The turn's own pending files
// are dropped; the names the files did not hold become its recorded
// names. The usual alerts for a file that is not ours or holds too many
// names.
void writeIntoCurrentFiles(ProgramState& state);

}  // namespace qnbw
