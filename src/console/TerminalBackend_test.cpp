/*
 * Runs one table of TERM values through both the check for a usable terminal and the message that
 * names the value.
 */
#include "console/TerminalBackend.h"

#include <gtest/gtest.h>

namespace qnbw {
namespace {

TEST(TerminalShowsScreens, NotWithoutATermOrWithDumb) {
  struct Case {
    const char* term;
    bool shows;
    // Filled in for usable terminals too, as the message is built from the value without asking
    // whether it shows screens.
    const char* found;  // as the message names it
  };
  const Case cases[] = {
      {nullptr, false, "TERM is not set"},
      {"", false, "TERM is empty"},
      {"dumb", false, "TERM=dumb"},
      {"xterm-256color", true, "TERM=xterm-256color"},
      {"tmux-256color", true, "TERM=tmux-256color"},
      {"linux", true, "TERM=linux"},
      {"vt100", true, "TERM=vt100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term ? c.term : "unset");
    EXPECT_EQ(terminalShowsScreens(c.term), c.shows);
    EXPECT_EQ(screenlessTerminalMessage(c.term),
              std::string("qnbw: needs a terminal that can show a full screen (") + c.found + ")");
  }
}

}  // namespace
}  // namespace qnbw
