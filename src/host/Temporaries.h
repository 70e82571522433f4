// The temporaries of files being replaced: the list the signal handlers
// clear, and the sweep of those that programs ended by force left.
#pragma once

#include <string>
#include <string_view>

namespace qnbw {

// Removes the temporary of a Replace in progress, and old contents a commit
// displaced that are not removed yet; async-signal-safe, for the signal
// handlers that end the program.
void discardPendingTemporary() noexcept;

// Removes from the directory the temporaries that programs ended by force
// (SIGKILL, a crash, a power cut) left behind: files named as the
// temporaries of a Replace are named (".ALPHA.QBW.qnbw-" and six letters
// and digits) that no running program holds. Never raises; the removal may
// go on a thread of its own (disposeInBackground).
void removeStaleTemporaries(std::string_view dosDirectory) noexcept;

// A commit that replaces a file leaves the removal of the old content to a
// thread of its own when this is on (the program), and removes it before
// it returns when off (the default). awaitDisposals waits for those
// threads; the end of the program does so too.
void disposeInBackground(bool on);
void awaitDisposals();

// The file layer's own: a temporary's place in the signal handlers' list
// (-1 when there is none to be had), and its release; dispose removes an
// old content a commit displaced and then releases its place.
int registerPending(const std::string& path);
void clearPending(int slot);
void dispose(const std::string& path, int slot);

}  // namespace qnbw
