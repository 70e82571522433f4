#include "passes/DownloadAlias.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "passes/TypedNames.h"
#include "settings/Settings.h"

namespace qnbw {
namespace {

TEST(DownloadAlias, ShortNamesInTheDosManner) {
  struct Case {
    std::string name;
    std::string alias;
  };
  // Fixed for good: a changed alias would record a repeated download anew.
  const Case cases[] = {
      {"A-VERY-LONG-NAME-FROM-BBS.ZIP", "A-V~EICW.ZIP"},
      {"A-VERY-LONG-NAME-FROM-BBS-2.ZIP", "A-V~1SGA.ZIP"},  // begins alike, parts by its hash
      {"THISNAMEISLONG.ZIP", "THI~P446.ZIP"},
      {"FOO\\", "FOO~LJZF"},
      {"A*B.ZIP", "AB~DHB4.ZIP"},            // what DOS refuses is left out
      {"\"QUOTED\".ZIP", "QUO~K6UL.ZIP"},
      {"A B C D E F G H.TXT", "ABC~55BT.TXT"},
      {"MY.LONG.NAME.TAR.GZ", "MYL~IWXX.GZ"},  // the extension is behind the last dot
      {"NOEXTENSIONATALL", "NOE~HJD6"},
      {"AB.VERYLONGEXT", "AB~1J99.VER"},
      {"***.ZIP", "FIL~004N.ZIP"},  // nothing of the name is left
      {".VERYLONGPROFILE", "FIL~CAV4.VER"},
  };
  Settings settings;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_TRUE(needsNewName(c.name));
    const std::string alias = downloadAlias(c.name);
    EXPECT_EQ(alias, c.alias);
    EXPECT_EQ(downloadAlias(c.name), alias);
    // An alias is a name the manual entry itself would take as it is.
    EXPECT_FALSE(needsNewName(alias));
    const TypedName typed = checkTypedName(alias, settings);
    EXPECT_EQ(typed.verdict, NameVerdict::Accepted);
    EXPECT_EQ(typed.name, alias);
  }
}

TEST(DownloadAlias, OnlyNamesThatCannotBeStoredNeedOne) {
  for (const std::string name : {"FOO.ZIP", "TWELVECH.ZIP", ".PROFILE", "A B.ZIP", "A..B"}) {
    EXPECT_FALSE(needsNewName(name)) << name;
  }
  for (const std::string name : {"THIRTEENC.ZIP", "A*.ZIP", "A\\B", "A\"B"}) EXPECT_TRUE(needsNewName(name)) << name;
}

TEST(DownloadAlias, NamesThatBeginAlikeMostlyPart) {
  // Same first characters, same extension: only the number can part them.
  std::set<std::string> aliases;
  for (int i = 0; i < 20; ++i) aliases.insert(downloadAlias("A-VERY-LONG-NAME-" + std::to_string(i) + ".ZIP"));
  EXPECT_GE(aliases.size(), 17u);
}

}  // namespace
}  // namespace qnbw
