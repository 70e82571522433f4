// The numbered errors that file, memory and text operations raise, and the
// control tags that end a turn of the program loop or the program itself.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace qnbw {

enum class ErrorCode : std::int16_t {
  IllegalFunctionCall = 5,
  Overflow = 6,
  OutOfMemory = 7,
  SubscriptOutOfRange = 9,
  OutOfStringSpace = 14,
  BadFileNameOrNumber = 52,
  FileNotFound = 53,
  DeviceIoError = 57,
  DiskFull = 61,
  InputPastEndOfFile = 62,
  BadFileName = 64,
  TooManyFiles = 67,
  PathFileAccessError = 75,
  PathNotFound = 76,
};

// A failure of a file, memory or text operation; the trap decides what follows.
struct ProgramError : std::runtime_error {
  ProgramError(ErrorCode c, const std::string& detail)
      : std::runtime_error(detail), code(c) {}
  int number() const { return static_cast<int>(code); }
  ErrorCode code;
};

// Tags outside std::exception, so that no handler of errors swallows them.
// An operation is done: the loop starts a fresh turn.
struct RestartTurn {};
// Ends the operation; the loop starts the next turn afresh.
[[noreturn]] inline void restart() { throw RestartTurn{}; }
// The program ends with this exit status; a message, when given, goes to
// standard error once the terminal has been given back.
struct EndProgram {
  int status = 0;
  std::string message;
  // The names an unattended update recorded, printed instead of its final
  // screen when it runs quietly.
  std::vector<std::string> recorded = {};
};

// No keyboard can answer the question the screen waits on: keyboard input
// has ended, or no terminal shows the screen. Unless the question's owner
// has a rule for an unattended run, the program ends as for any EndProgram.
struct NoKeyboard : EndProgram {
  NoKeyboard(std::string endMessage, std::string why, std::string shownQuestion)
      : EndProgram{1, std::move(endMessage), {}}, reason(std::move(why)), question(std::move(shownQuestion)) {}
  // "keyboard input ended" or "no terminal shows the screen".
  std::string reason;
  // The question as the screen shows it.
  std::string question;
};

}  // namespace qnbw
