#include "import/UpdateRun.h"

#include "shell/Names.h"
#include "shell/Program.h"
#include "shell/ProgramState.h"
#include "store/DataFile.h"

namespace qnbw {

void loadingStage(ProgramState& state) { loadDataFile(state, alphaFileName, LoadProgress::FirstFile); }

void runUpdate(ProgramState& state) {
  loadingStage(state);
  if (state.unattended()) quitProgram(state);
  restart();
}

}  // namespace qnbw
