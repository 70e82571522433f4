// What every operation shares before it starts: the trap armed, the
// settings loaded, the working screen, the name list; then the dispatch.
#pragma once

#include <string>

namespace qnbw {

struct ProgramState;

// Never returns: hands over to the operation of the menu choice.
[[noreturn]] void prepareOperation(ProgramState& state);

// The list of the configured capacity. SubscriptOutOfRange outside 1 to
// 5461, OutOfMemory when it cannot be had.
void createFileList(ProgramState& state);

}  // namespace qnbw
