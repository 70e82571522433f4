// What the console tells, around each wait for a key, to whoever must not
// hold anything while the user thinks (the directory's lock: its holder
// lets it go and takes it again). Set on the console by the turn layer.
#pragma once

namespace qnbw {

class KeyWaitHook {
 public:
  // Before the wait; it cannot fail.
  virtual void keyWaitBegins() noexcept = 0;
  // After a key came; may throw, and the key is then not taken.
  virtual void keyWaitEnded() = 0;

 protected:
  ~KeyWaitHook() = default;
};

}  // namespace qnbw
