// The name a download is recorded under when its own cannot be stored and
// nobody is there to rename it: a DOS short name made from the long one.
#pragma once

#include <string>
#include <string_view>

namespace qnbw {

// True when a name from the usage log must be renamed before it can be
// stored: longer than 12 characters, or holding "*", "\" or a double quote.
bool needsNewName(std::string_view name);

// The alias of a name that needs a new one: up to three of the characters
// of its part before the last dot that DOS allows in a name, "~" and four
// digits or letters from a hash of the whole name, then a dot and the first
// three such characters of its part after the last dot. The same name gets
// the same alias in every run and on every machine; names that begin alike
// part by the hash. "FIL" stands in for a part without any.
std::string downloadAlias(std::string_view name);

}  // namespace qnbw
