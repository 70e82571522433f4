#include "console/RedirectedBackend.h"

#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "console/Console.h"

namespace qnbw {
namespace {

TEST(WaitingQuestion, TheTextBeforeTheCursorOrTheNearestRowAbove) {
  RedirectedBackend nowhere(-1);
  Console console(nowhere);
  // A prompt with a line below it, the cursor back behind the prompt.
  console.moveCursor(7, 1);
  console.write("Enter back-up filename for ALPHA.QBW: ");
  console.moveCursor(8, 1);
  console.write("(N)o back-up (Default = ALPHA.BAK)");
  console.moveCursor(7, 39);
  EXPECT_EQ(waitingQuestion(console.screen()), "Enter back-up filename for ALPHA.QBW:");
  // Indented, as the main menu's prompt is.
  console.moveCursor(21, 34);
  console.write("Enter choice:");
  EXPECT_EQ(waitingQuestion(console.screen()), "Enter choice:");
  // A row filled to its end.
  console.moveCursor(3, 1);
  console.write(std::string(75, '-') + "more?");
  EXPECT_EQ(console.cursorColumn(), 81);
  EXPECT_EQ(waitingQuestion(console.screen()), std::string(75, '-') + "more?");
  // Nothing before the cursor on its row: the row above says what is asked.
  console.lineEnd();
  EXPECT_EQ(waitingQuestion(console.screen()), std::string(75, '-') + "more?");
  console.clearScreen();
  EXPECT_EQ(waitingQuestion(console.screen()), "");
}

// With no terminal to show it on, the first question ends the program and
// names itself; nothing before it was drawn anywhere.
TEST(RedirectedBackend, WithNowhereToShowTheFirstQuestionEndsTheRun) {
  RedirectedBackend nowhere(-1);
  Console console(nowhere);
  console.workingScreen();
  console.progress();
  console.beep();
  console.moveCursor(7, 1);
  try {
    console.inputText("Please rename it, or hit <Enter> to remove it: ");
    ADD_FAILURE() << "a line was read";
  } catch (const EndProgram& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_EQ(end.message,
              "qnbw: cannot ask \"Please rename it, or hit <Enter> to remove it:\": no terminal shows the screen");
  }
}

}  // namespace
}  // namespace qnbw
