/*
 * Hands out scripted keys one at a time, first running the actions queued ahead of a key, and
 * throws once the script is used up.
 */
#include "console/HeadlessBackend.h"

#include "base/Errors.h"

namespace qnbw {

void HeadlessBackend::type(std::string_view typed) {
  for (char c : typed) keys_.push_back({Key::character(static_cast<unsigned char>(c)), {}});
}

Key HeadlessBackend::nextKey(const Screen& screen) {
  present(screen);
  while (!keys_.empty() && keys_.front().action) {
    // Moved out and popped before it runs, so the action may itself queue further steps.
    const std::function<void()> action = std::move(keys_.front().action);
    keys_.pop_front();
    action();
  }
  if (keys_.empty()) throw keyboardEnded(screen);
  Key key = keys_.front().key;
  keys_.pop_front();
  return key;
}

}  // namespace qnbw
