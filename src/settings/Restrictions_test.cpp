#include "settings/Restrictions.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "settings/Settings.h"

namespace qnbw {
namespace {

TEST(IsRestricted, BothModes) {
  auto settingsWith = [](std::initializer_list<std::string> rules) {
    Settings s;
    for (const std::string& rule : rules) s.restrictions[s.restrictionCount++] = rule;
    return s;
  };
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
