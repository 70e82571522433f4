/*
 * Runs the edit screen as a loop that redraws everything from the settings on each round, so the
 * outcome of an edit shows on a fresh screen. An empty list asks straight for the first
 * restriction; otherwise the list is drawn, a slot number is asked for and then its new value,
 * where an empty value deletes. New values must pass a check before they are stored, and the store
 * and delete calls report whether the edit counts as a change.
 */
#include "config/RestrictionEditor.h"

#include <cfloat>
#include <cmath>
#include <string>
#include <string_view>

#include "base/Errors.h"
#include "console/Console.h"
#include "settings/RestrictionRules.h"
#include "settings/Restrictions.h"
#include "settings/Settings.h"
#include "text/NumberText.h"

namespace qnbw {

namespace {

constexpr std::string_view explanation[] = {
    "You can set extension restrictions in case there are any certain",
    "file extensions you don't want Quennelbrightwhistler to register.",
    "For instance, you can stop filenames with the .QWK extension from",
    "being recorded by entering -QWK as a restriction, or you can ask",
    "QNBW to record only filenames with the .ZIP and .ARC extensions",
    "by entering +ZIP and +ARC as restrictions.  You may specify up to",
    "10 restrictions.  However, if you designate any + restrictions,",
    "you'll lose the need and option for any - restrictions.",
};

// The numeric value of a reply as a single; 0 for one beyond a single's
// range, which so counts as no slot instead of ending the program.
float choiceOf(const std::string& reply) {
  try {
    const double value = textToNumber(reply);
    // The range is checked while the value is still a double, because casting one outside a
    // float's range is undefined. 1E39 fits a double but not a float, so it becomes 0, which the
    // caller refuses as below 1.
    return std::fabs(value) > FLT_MAX ? 0.0f : static_cast<float>(value);
  } catch (const ProgramError&) {
    return 0.0f;
  }
}

// The message for a refused value, and a key; true when the value is valid.
bool accepted(Console& console, std::string_view value, std::string_view illegalPrompt) {
  switch (checkRestriction(value)) {
    case RestrictionCheck::Valid:
      return true;
    case RestrictionCheck::NoSign:
      console.lineEnd();
      console.writeLine("Your restrictions must begin with either a plus sign or a minus sign.");
      console.keyPause("Hit any key to continue: ");
      return false;
    case RestrictionCheck::Illegal:
      console.lineEnd();
      console.keyPause(illegalPrompt);
      return false;
  }
  return false;
}

void drawList(Console& console, const Settings& settings) {
  const int count = settings.restrictionCount;
  const auto rule = [&](int slot) -> const std::string& { return settings.restrictions[slot - 1]; };
  console.writeLine("Your current extension restriction(s):");
  // Draws full pairs only. With three restrictions, i = 1 draws slots 1 and 2, then i = 3 stops
  // the loop because there is no fourth, leaving slot 3 to the odd branch.
  for (int i = 1; i + 1 <= count; i += 2) {
    console.tabTo(6);
    console.write(unsignedNumberText(static_cast<float>(i)));
    console.write(". ");
    console.write(rule(i));
    console.tabTo(22);
    console.write(unsignedNumberText(static_cast<float>(i + 1)));
    console.write(". ");
    console.write(rule(i + 1));
    console.lineEnd();
  }
  if (count % 2 == 1) {
    console.tabTo(6);
    console.write(unsignedNumberText(static_cast<float>(count)));
    console.write(". ");
    console.write(rule(count));
    console.tabTo(17);
  }
  // An odd count is below the maximum of ten, so this branch also ends the row left open above.
  // After an even count the cursor is at column 1, and the blanks put the empty slot at column 6.
  if (count < maxRestrictions) {
    // After an odd count this brings the "<empty>" slot to column 22.
    console.writeBlanks(5);
    console.write(unsignedNumberText(static_cast<float>(nextSlot(settings))));
    console.write(". ");
    console.write("<empty>");
    console.lineEnd();
  }
  console.writeLine();
}

}  // namespace

void editRestrictions(Console& console, Settings& settings, bool& changesPending) {
  for (;;) {
    const RestrictionMode mode = restrictionMode(settings);
    console.clearScreen();
    console.subScreenBar(" Quennelbrightwhistler", "View/Edit Extension Restrictions ");
    console.lineEnd();
    for (std::string_view line : explanation) console.writeLine(line);
    console.writeLine();

    if (settings.restrictionCount == 0) {
      console.writeLine("There are currently no extension restrictions.");
      console.writeLine();
      const std::string reply = console.inputText("Input restriction #1, or hit <Enter> to exit: ");
      if (reply.empty()) return;
      if (!accepted(console, reply, "That restriction is illegal.  Hit any key to continue: ")) continue;
      if (storeRestriction(settings, 1, reply, RestrictionMode::None)) changesPending = true;
      continue;
    }

    drawList(console, settings);
    const std::string reply = console.inputText("Input number to edit, or hit <Enter> to exit: ");
    if (reply.empty()) return;
    const float chosen = choiceOf(reply);
    // Compared before rounding: with one restriction the next slot is 2, so 2.6 is refused, while
    // 1.5 passes and becomes slot 2 below.
    if (chosen < 1 || chosen > static_cast<float>(nextSlot(settings))) continue;
    console.lineEnd();
    console.write("Input new value for restriction #");
    console.write(unsignedNumberText(chosen));
    console.write(", ");
    // Only this last part is the input prompt, so after "Redo from start" it is repeated alone.
    const std::string value = console.inputText("or hit <Enter> to delete it: ");
    const int slot = roundToInteger(chosen);
    bool changed = false;
    if (value.empty()) {
      changed = deleteRestriction(settings, slot);
    } else if (accepted(console, value, "That restriction is illegal.  Hit any key to try again: ")) {
      changed = storeRestriction(settings, slot, value, mode);
    }
    // The flag is raised but not cleared here, so a change already pending stays so.
    if (changed) changesPending = true;
  }
}

}  // namespace qnbw
