// For tests: a settings record whose restriction list holds the rules given.
#pragma once

#include <initializer_list>
#include <string>

#include "settings/Settings.h"

namespace qnbw::testing {

inline Settings restrictedBy(std::initializer_list<std::string> rules) {
  Settings settings;
  for (const std::string& rule : rules) settings.restrictions[settings.restrictionCount++] = rule;
  return settings;
}

}  // namespace qnbw::testing
