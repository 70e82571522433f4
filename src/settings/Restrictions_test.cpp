#include "settings/Restrictions.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "settings/Settings.h"

namespace qnbw {
namespace {

Settings settingsWith(std::initializer_list<std::string> rules) {
  Settings s;
  for (const std::string& rule : rules) s.restrictions[s.restrictionCount++] = rule;
  return s;
}

TEST(RestrictionMode, RestrictionOneDecides) {
  Settings stale;
  stale.restrictions[0] = "+ZIP";  // a slot beyond the count is free
  struct Case {
    const char* name;
    Settings settings;
    RestrictionMode mode;
  };
  const Case cases[] = {
      {"no list", settingsWith({}), RestrictionMode::None},
      {"plus", settingsWith({"+ZIP", "+ARC"}), RestrictionMode::Plus},
      {"minus", settingsWith({"-QWK"}), RestrictionMode::Minus},
      {"mixed", settingsWith({"-QWK", "+ZIP"}), RestrictionMode::Minus},
      {"no sign", settingsWith({"*ZIP"}), RestrictionMode::None},
      {"empty rule", settingsWith({""}), RestrictionMode::None},
      {"beyond the count", stale, RestrictionMode::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(restrictionMode(c.settings), c.mode);
  }
}

TEST(IsRestricted, BothModes) {
  struct Case {
    Settings settings;
    const char* name;
    bool restricted;
  };
  const Settings minus = settingsWith({"-QWK", "-GIF"});
  const Settings plus = settingsWith({"+ZIP", "+ARC"});
  const Case cases[] = {
      {minus, "MAIL.QWK", true},   {minus, "PIC.GIF", true},    {minus, "README", false},
      {minus, "FOO.ZIP", false},   {plus, "FOO.ZIP", false},    {plus, "OLD.ARC", false},
      {plus, "README", true},      {plus, "FOO.QWK", true},     {settingsWith({"+zip"}), "FOO.ZIP", true},
      {settingsWith({"-GZ"}), "A.GZ", true},                    {settingsWith({"-GZ"}), "A.TAR.GZ", false},
      {settingsWith({}), "README", false},                      {settingsWith({"*ZIP"}), "FOO.ZIP", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.settings.restrictions[0]);
    EXPECT_EQ(isRestricted(c.name, c.settings), c.restricted);
  }
}

}  // namespace
}  // namespace qnbw
