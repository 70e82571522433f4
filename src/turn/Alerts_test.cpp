#include "turn/Alerts.h"

#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

// Each line an unattended run ends with says what happened and what to do.
TEST(AlertLines, SayWhatCameWhatFitAndTheWayOut) {
  EXPECT_EQ(capacityExceededLine("EXTEN.QBW", 12, 0, 700),
            "qnbw: EXTEN.QBW: 12 new names came, 0 fit in its capacity of 700; nothing was recorded; raise the "
            "capacity with qnbw --set capacity=N (at most 5461), then run qnbw /U again");
  // At the most there is nothing to raise: room is made instead.
  EXPECT_EQ(capacityExceededLine("ALPHA.QBW", 3, 1, 5461),
            "qnbw: ALPHA.QBW: 3 new names came, 1 fit in its capacity of 5461; nothing was recorded; the capacity "
            "is at its most, make room with qnbw --remove, then run qnbw /U again");
  EXPECT_EQ(capacityLine("ALPHA.QBW", 100),
            "qnbw: ALPHA.QBW holds more names than its capacity of 100; nothing was recorded; raise the capacity "
            "with qnbw --set capacity=N (at most 5461), then run qnbw /U again");
  EXPECT_EQ(incompatibleFileLine("EXTEN.QBW"),
            "qnbw: the data file is not compatible with version 2.5: EXTEN.QBW is another program's or damaged "
            "(qnbw --check tells); nothing was recorded; put back its back-up, or make new files with qnbw-init");
  EXPECT_EQ(unansweredQuestionLine("Enter back-up filename:", "keyboard input ended"),
            "qnbw: cannot ask \"Enter back-up filename:\" in this unattended update: keyboard input ended; nothing "
            "was recorded; run qnbw /U in a terminal to answer it");
  EXPECT_EQ(unansweredQuestionLine("A\x1b[2J", "keyboard input ended").find('\x1b'), std::string::npos);
}

// The print run's capacity alert writes the key pressed at its pause; the
// other loaders' do not.
TEST(CapacityAlert, WritesTheKeyPressedOnlyWhenAskedTo) {
  for (const bool echoKey : {false, true}) {
    HeadlessBackend keys("q");
    Console console(keys);
    ProgramState state(console);
    state.settings.maxRecords = 700;
    EXPECT_THROW(capacityAlert(state, "ALPHA.QBW", echoKey), RestartTurn);
    EXPECT_EQ(console.screen().rowText(11).substr(0, 26),
              echoKey ? "Hit any key to continue: q" : "Hit any key to continue:  ")
        << echoKey;
  }
}

}  // namespace
}  // namespace qnbw
