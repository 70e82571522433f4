// The command lines the program hands to the command interpreter, carried
// out directly (no shell ever runs): copy, del, dir and the printer.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <thread>

namespace qnbw {

class Console;
struct CopyWork;

// The file work of "copy <source> <target>" done ahead, on a thread of its
// own, while the program goes on: the new target written and flushed to
// disk, but not put in place and nothing shown. The command, when it comes
// with the same two names, puts it in place and shows its messages, unless
// the source has changed since, when the copy is made again. Dropped
// unused, it leaves nothing behind.
class PreparedCopy {
 public:
  PreparedCopy(std::string source, std::string target);
  ~PreparedCopy();
  PreparedCopy(const PreparedCopy&) = delete;
  PreparedCopy& operator=(const PreparedCopy&) = delete;

  // Waits until the work is done.
  void wait();
  // The work, done; empty once taken.
  std::unique_ptr<CopyWork> takeUp();

 private:
  std::unique_ptr<CopyWork> work_;
  std::thread thread_;
};

// Carries out one command line ("copy ALPHA.QBW ALPHA.BAK", "del temp.qbw",
// "dir/w/p", "dir <path and switches>", "copy alphaprn.qbw lpt1"), writing
// its messages on the console as a command interpreter would. Results are
// not checked: a failing command only shows its message.
void runCommand(Console& console, std::string_view commandLine);
// The same, taking up a copy prepared ahead when the command is that copy.
void runCommand(Console& console, std::string_view commandLine, PreparedCopy* prepared);

}  // namespace qnbw
