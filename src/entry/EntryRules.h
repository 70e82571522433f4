// What manual entry decides without the screen: what a typed line does, how
// full the list is, the room warning, the review's pauses and which entry a
// correction's answer picks.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "passes/TypedNames.h"

namespace qnbw {

struct Settings;

enum class TypedLineKind {
  ListPath,     // a path from A:\ to D:\, "\" or "/": that directory is listed
  ListCurrent,  // "DIR" in any case: the current directory, wide and paged
  EndOfTyping,  // the empty line
  Illegal,      // the tests of a typed name (passes/TypedNames.h)
  TooLong,
  Restricted,
  Accepted,
};

struct TypedLine {
  TypedLineKind kind = TypedLineKind::EndOfTyping;
  std::string name;  // for Restricted and Accepted: upper case, a final dot gone
};

// The tests of a typed line, in their order: the first that fits decides.
// The directory listings and the end of typing come before the tests of
// the name.
TypedLine classifyTypedLine(std::string_view line, const Settings& settings);

// The room left that the warning before the prompt for the slot shows,
// from the fifth-last slot on; none before it.
std::optional<float> roomWarning(int slot, float maxRecords);

// After a change to the new names: none left gives the offer to start again
// or go to the main menu; otherwise the review.
enum class NetCount { NoData, Review };
NetCount netCountCheck(int newCount);

// The review waits for <Enter> before its 21st, 41st, ... and 181st line.
bool reviewPausesBefore(int line);

// The answer to "Fix which entry?": 0 for no change, a number outside the
// new slots asks again, any other the slot nearest to it.
enum class FixChoice { NoChange, AskAgain, Entry };
struct FixAnswer {
  FixChoice choice = FixChoice::NoChange;
  int slot = 0;
};
FixAnswer fixAnswer(float answer, int firstSlot, int lastSlot);

// A slot number as the prompts show it: "524", no blank before it.
std::string slotText(int slot);

}  // namespace qnbw
