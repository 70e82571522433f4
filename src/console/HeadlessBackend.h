// A backend for tests: keys come from a script, screens are read back from
// the console; the end of the script is the end of keyboard input.
#pragma once

#include <deque>
#include <functional>
#include <string_view>
#include <utility>

#include "console/Backend.h"

namespace qnbw {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend() = default;
  // Each byte is one ordinary key ("\r" is Enter).
  explicit HeadlessBackend(std::string_view typed) { type(typed); }

  void type(std::string_view typed);
  void press(Key key) { keys_.push_back({key, {}}); }
  // Runs the action once the keys typed before it have been read, when
  // the next key is waited for: what another program does meanwhile.
  void meanwhile(std::function<void()> action) { keys_.push_back({{}, std::move(action)}); }
  bool keysLeft() const { return !keys_.empty(); }
  int beeps() const { return beeps_; }
  int presents() const { return presents_; }

  void present(const Screen&) override { ++presents_; }
  Key nextKey(const Screen& screen) override;
  void beep() override { ++beeps_; }

 private:
  struct Step {
    Key key;
    std::function<void()> action;  // when set, no key: this runs
  };
  std::deque<Step> keys_;
  int beeps_ = 0;
  int presents_ = 0;
};

}  // namespace qnbw
