#include "turn/ProgramState.h"

#include <string>

#include "text/TextOps.h"

namespace qnbw {

bool isUnattended(std::string_view commandLine) {
  return upperCase(trimLeading(commandLine)).find("/U") != std::string::npos;
}

}  // namespace qnbw
