// The copy of a data file to its back-up before the file is rewritten.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace qnbw {

struct ProgramState;
class PreparedCopy;

// The fixed back-up name of a data file: ALPHA.BAK for ALPHA.QBW.
std::string defaultBackUpName(std::string_view dataFileName);

// Copies the data file to its back-up, by the fixed name or a name asked
// for, or decides not to. A typed name that cannot be used is asked again.
void backUpDataFile(ProgramState& state, std::string_view dataFileName);

// When the data file's back-up will be copied to the fixed name without a
// question, begins that copy ahead, so that it is written and on disk by
// the time the merge wants it; backUpDataFile takes it up.
void prepareBackUp(ProgramState& state, std::string_view dataFileName);
// The copy begun by prepareBackUp, if any.
std::unique_ptr<PreparedCopy>& preparedBackUp(ProgramState& state, std::string_view dataFileName);

}  // namespace qnbw
