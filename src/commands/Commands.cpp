/*
 * Runs a command's function from the table and turns the errors it throws into a failed result
 * with one line.
 */
#include "commands/Commands.h"

#include <exception>
#include <new>

#include "base/Errors.h"
#include "turn/ErrorHandler.h"

namespace qnbw {

CommandResult runShellCommand(const Command& command, const std::vector<std::string>& operands,
                              const LockLimit& lockLimit) {
  try {
    return command.run(operands, lockLimit);
  } catch (const ProgramError& error) {
    return failedWith(endMessage(error.code, error.what()));
  } catch (const std::bad_alloc&) {
    // Must stand before the handler of std::exception, its base class, which would otherwise take
    // it and lose the out-of-memory code.
    return failedWith(endMessage(ErrorCode::OutOfMemory, "out of memory"));
  } catch (const std::exception& error) {
    return failedWith(std::string("qnbw: ") + error.what());
  }
}

}  // namespace qnbw
