/*
 * Checks the mode of a restriction list and the answer for single names, using tables of cases.
 * Each row runs under a trace, so a failure shows which row it came from.
 */
#include "settings/Restrictions.h"

#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "settings/Settings.h"
#include "support/Restricted.h"

namespace qnbw {
namespace {

using testing::restrictedBy;

TEST(RestrictionMode, RestrictionOneDecides) {
  // The count stays at its default of 0, so the rule put into slot 0 below must not be seen.
  Settings stale;
  stale.restrictions[0] = "+ZIP";  // a slot beyond the count is free
  struct Case {
    const char* name;
    Settings settings;
    RestrictionMode mode;
  };
  const Case cases[] = {
      {"no list", restrictedBy({}), RestrictionMode::None},
      {"plus", restrictedBy({"+ZIP", "+ARC"}), RestrictionMode::Plus},
      {"minus", restrictedBy({"-QWK"}), RestrictionMode::Minus},
      {"mixed", restrictedBy({"-QWK", "+ZIP"}), RestrictionMode::Minus},
      {"no sign", restrictedBy({"*ZIP"}), RestrictionMode::None},
      {"empty rule", restrictedBy({""}), RestrictionMode::None},
      {"beyond the count", stale, RestrictionMode::None},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(restrictionMode(c.settings), c.mode);
  }
}

// The rows fix three rules besides the two modes: a name without a dot counts as unlisted, case
// matters (+zip does not list FOO.ZIP), and the extension runs from the first dot (-GZ misses
// A.TAR.GZ).
TEST(IsRestricted, BothModes) {
  struct Case {
    Settings settings;
    const char* name;
    bool restricted;
  };
  const Settings minus = restrictedBy({"-QWK", "-GIF"});
  const Settings plus = restrictedBy({"+ZIP", "+ARC"});
  const Case cases[] = {
      {minus, "MAIL.QWK", true},   {minus, "PIC.GIF", true},    {minus, "README", false},
      {minus, "FOO.ZIP", false},   {plus, "FOO.ZIP", false},    {plus, "OLD.ARC", false},
      {plus, "README", true},      {plus, "FOO.QWK", true},     {restrictedBy({"+zip"}), "FOO.ZIP", true},
      {restrictedBy({"-GZ"}), "A.GZ", true},                    {restrictedBy({"-GZ"}), "A.TAR.GZ", false},
      {restrictedBy({}), "README", false},                      {restrictedBy({"*ZIP"}), "FOO.ZIP", false},
  };
  for (const Case& c : cases) {
    // FOO.ZIP occurs under four different lists, so the name alone would not identify the row; the
    // first rule is added to it.
    SCOPED_TRACE(std::string(c.name) + " " + c.settings.restrictions[0]);
    EXPECT_EQ(isRestricted(c.name, c.settings), c.restricted);
  }
}

}  // namespace
}  // namespace qnbw
