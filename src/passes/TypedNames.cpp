/*
 * Turns typed text into a verdict and, past the shape and length tests, a stored form that is held
 * against the restriction list; a separate test tells when a list is full.
 */
#include "passes/TypedNames.h"

#include "settings/Restrictions.h"
#include "settings/Settings.h"
#include "store/FileList.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

bool isIllegalName(std::string_view typed) {
  return typed.empty() || typed.front() == '.' || typed.find("..") != std::string_view::npos ||
         typed.find('*') != std::string_view::npos || typed.find('\\') != std::string_view::npos;
}

}  // namespace

TypedName checkTypedName(std::string_view typed, const Settings& settings) {
  if (isIllegalName(typed)) return {NameVerdict::Illegal, {}};
  // Measured before the final dot goes: "ABCDEFGH.ZIP." has 13 characters and is refused, though
  // 12 would remain.
  if (typed.size() > entryWidth) return {NameVerdict::TooLong, {}};
  std::string name(typed);
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  name = upperCase(name);
  if (isRestricted(name, settings)) return {NameVerdict::Restricted, name};
  return {NameVerdict::Accepted, name};
}

bool noRoomLeft(int count, float maxRecords, int capacity) {
  return static_cast<float>(count) >= maxRecords || count >= capacity;
}

}  // namespace qnbw
