// The tests of a name typed by the user, which the manual entry and the
// shell's --add make alike, and the room a list has left for one more.
#pragma once

#include <string>
#include <string_view>

namespace qnbw {

struct Settings;

enum class NameVerdict {
  Illegal,     // empty, begins with "." or holds "..", "*" or "\"
  TooLong,     // more than 12 characters
  Restricted,  // left out by the restriction list
  Accepted,
};

struct TypedName {
  NameVerdict verdict = NameVerdict::Illegal;
  std::string name;  // for Restricted and Accepted: upper case, a final dot gone
};

// The tests in their order: the first that fits decides. Only these are
// made: a blank inside the name, or a name already recorded, passes them.
TypedName checkTypedName(std::string_view typed, const Settings& settings);

// No room for another name once the list holds maxRecords names, or as many
// as the list itself can hold (a maximum with a fraction rounds down to it).
bool noRoomLeft(int count, float maxRecords, int capacity);

}  // namespace qnbw
