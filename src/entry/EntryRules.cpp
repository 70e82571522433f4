/*
 * Decides from its arguments alone what a line typed during manual entry does, and answers the
 * numeric questions around it. classifyTypedLine settles listings and the empty line itself and
 * leaves the remaining lines to checkTypedName, turning its verdict into a kind. Nothing is kept
 * between calls.
 */
#include "entry/EntryRules.h"

#include <utility>

#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// substr copes with lines shorter than three characters. "C:/TEMP" is no directory here, because a
// drive needs the backslash.
bool namesDirectory(std::string_view line) {
  const std::string start = upperCase(line.substr(0, 3));
  if (start.size() == 3 && start[0] >= 'A' && start[0] <= 'D' && start.substr(1) == ":\\") return true;
  // On this system a path may also begin with "/".
  return !line.empty() && (line.front() == '\\' || line.front() == '/');
}

}  // namespace

TypedLine classifyTypedLine(std::string_view line, const Settings& settings) {
  if (namesDirectory(line)) return {TypedLineKind::ListPath, {}};
  if (upperCase(line) == "DIR") return {TypedLineKind::ListCurrent, {}};
  if (line.empty()) return {TypedLineKind::EndOfTyping, {}};
  TypedName typed = checkTypedName(line, settings);
  switch (typed.verdict) {
    case NameVerdict::Illegal:
      return {TypedLineKind::Illegal, {}};
    case NameVerdict::TooLong:
      return {TypedLineKind::TooLong, {}};
    case NameVerdict::Restricted:
      return {TypedLineKind::Restricted, std::move(typed.name)};
    case NameVerdict::Accepted:
      break;
  }
  return {TypedLineKind::Accepted, std::move(typed.name)};
}

std::optional<float> roomWarning(int slot, float maxRecords) {
  const float at = static_cast<float>(slot);
  // With 700 records slot 695 gives nothing, 696 gives 5 and 700 gives 1: the slot itself counts
  // as room.
  if (at > maxRecords - 5) return maxRecords - at + 1;
  return std::nullopt;
}

NetCount netCountCheck(int newCount) { return newCount == 0 ? NetCount::NoData : NetCount::Review; }

bool reviewPausesBefore(int line) { return line > 1 && line <= 181 && (line - 1) % 20 == 0; }

FixAnswer fixAnswer(float answer, int firstSlot, int lastSlot) {
  if (answer == 0) return {FixChoice::NoChange, 0};
  // Tested before rounding, so with slots 524 to 530 an answer of 530.1 asks again.
  if (answer < static_cast<float>(firstSlot) || answer > static_cast<float>(lastSlot)) return {FixChoice::AskAgain, 0};
  // A list position from a number rounds as every position does.
  return {FixChoice::Entry, roundToInteger(answer)};
}

std::string slotText(int slot) { return unsignedNumberText(static_cast<float>(slot)); }

}  // namespace qnbw
