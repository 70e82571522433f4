// How the program's own run goes, as its command line asks. The command
// line is read once, at the start; every part asks this.
#pragma once

namespace qnbw {

struct RunMode {
  bool unattended = false;  // "/U": the update without the menu
  bool quiet = false;       // beside it, "--quiet" or "-q": only the names recorded are printed
};

inline constexpr RunMode interactiveRun{};
inline constexpr RunMode unattendedRun{true, false};
inline constexpr RunMode quietRun{true, true};

}  // namespace qnbw
