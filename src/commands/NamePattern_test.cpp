#include "commands/NamePattern.h"

#include <string>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

TEST(MatchesNamePattern, StarsQuestionMarksAndWholeNamesWhateverTheCase) {
  struct Case {
    std::string pattern;
    std::string name;
    bool matches;
  };
  const Case cases[] = {
      // A whole name, in either case, and nothing less or more.
      {"FOO.ZIP", "FOO.ZIP", true},
      {"foo.zip", "FOO.ZIP", true},
      {"Foo.Zip", "foo.zip", true},
      {"FOO", "FOO.ZIP", false},
      {"FOO.ZIP", "FOO", false},
      {"OO.ZIP", "FOO.ZIP", false},
      {"", "FOO.ZIP", false},
      {"", "", true},
      // "*" at each place: any run, the empty one too.
      {"*", "FOO.ZIP", true},
      {"*.ZIP", "FOO.ZIP", true},
      {"*.zip", "FOO.ARC", false},
      {"FOO*", "FOO.ZIP", true},
      {"FOO*", "FO.ZIP", false},
      {"F*P", "FOO.ZIP", true},
      {"*ZIP*", "FOO.ZIP", true},
      {"*ZIP*", "ZIP", true},
      {"*ZIP*", "UNZIPPED.EXE", true},
      {"*O*O*", "FOO.ZIP", true},
      {"*O*O*O*", "FOO.ZIP", false},
      {"**", "", true},
      {"F**P", "FOO.ZIP", true},
      // "?" at each place: exactly one character.
      {"?OO.ZIP", "FOO.ZIP", true},
      {"FO?.ZIP", "FOO.ZIP", true},
      {"FOO.ZI?", "FOO.ZIP", true},
      {"FOO.ZIP?", "FOO.ZIP", false},
      {"?", "", false},
      {"???????", "FOO.ZIP", true},
      {"*?", "A", true},
      {"?*?", "A", false},
      // Every other character is itself, a blank and "/" too.
      {"A B.ZIP", "A B.ZIP", true},
      {"A?B.ZIP", "A B.ZIP", true},
      {"*/U*", "A/U", true},
      {"*/U*", "AU", false},
      {"[AB].ZIP", "A.ZIP", false},
      {"\x82*", "\x82T\x82.TXT", true},  // bytes beyond ASCII as they are
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern + " against " + c.name);
    EXPECT_EQ(matchesNamePattern(c.name, c.pattern), c.matches);
  }
}

}  // namespace
}  // namespace qnbw
