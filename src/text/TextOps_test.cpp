/*
 * Checks the text functions against literal inputs and results, mostly at their edges: empty
 * texts, positions beyond the end, bytes above 127. Cases with a plain result compare it directly,
 * while illegal arguments, escaping and comparison run through local tables whose loops name the
 * failing row. Arguments that merely reach past a text must give a shortened or empty result; only
 * those outside the legal range must raise error 5.
 */
#include "text/TextOps.h"

#include <functional>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using testing::errorNumberOf;

TEST(TextOps, Cutting) {
  EXPECT_EQ(leftPart("ABC", 5), "ABC");
  EXPECT_EQ(leftPart("ABC", 2), "AB");
  EXPECT_EQ(leftPart("ABC", 0), "");
  EXPECT_EQ(rightPart("ABC", 0), "");
  EXPECT_EQ(rightPart("ABC", 2), "BC");
  EXPECT_EQ(rightPart("ABC", 9), "ABC");
  // A start behind the last character is legal and yields an empty text, whereas position 0 is an
  // error.
  EXPECT_EQ(midPart("ABC", 4, 2), "");
  EXPECT_EQ(midPart("ABC", 9, 2), "");
  EXPECT_EQ(midPart("ABC", 2, 9), "BC");
  EXPECT_EQ(midPart("ABC", 2, 1), "B");
  EXPECT_EQ(midPart("ABC", 3, 1), "C");
  EXPECT_EQ(midPart("ABC", 1, 0), "");
  EXPECT_EQ(midPart("", 1, 1), "");
}

TEST(TextOps, Finding) {
  EXPECT_EQ(findText("ABC", ""), 1);
  // An empty text searched gives 0 even for an empty search text, which is otherwise found at 1.
  EXPECT_EQ(findText("", ""), 0);
  EXPECT_EQ(findText("", "A"), 0);
  EXPECT_EQ(findText("ABCBC", "BC"), 2);
  EXPECT_EQ(findText("ABC", "C"), 3);
  EXPECT_EQ(findText("ABC", "ABCD"), 0);
  EXPECT_EQ(findText("ABC", "x"), 0);
}

TEST(TextOps, CaseAndBlanks) {
  EXPECT_EQ(upperCase("abz.Zip-1\xe4"), "ABZ.ZIP-1\xe4");
  EXPECT_EQ(trimLeading("  \tA B  "), "\tA B  ");
  EXPECT_EQ(trimTrailing("  A B\t  "), "  A B\t");
  EXPECT_EQ(trimLeading("   "), "");
  EXPECT_EQ(trimTrailing(""), "");
  EXPECT_EQ(blankText(3), "   ");
  EXPECT_EQ(blankText(0), "");
}

TEST(TextOps, Codes) {
  EXPECT_EQ(charText(65), "A");
  // Built by count because a plain literal would end at its zero byte and compare as empty.
  EXPECT_EQ(charText(0), std::string(1, '\0'));
  EXPECT_EQ(charText(255), "\xff");
  EXPECT_EQ(charCode("AB"), 65);
  EXPECT_EQ(charCode("\xe9"), 233);
}

TEST(TextOps, FixedFields) {
  EXPECT_EQ(assignFixed("A.TXT", 12), "A.TXT       ");
  EXPECT_EQ(assignFixed("", 12), "            ");
  EXPECT_EQ(assignFixed("LONGERNAME.ZIP", 12), "LONGERNAME.Z");

  // One text goes through all four calls, so each expectation builds on the last.
  std::string f = "ABCDEF";
  overwriteChars(f, 2, 3, "xyzw");
  EXPECT_EQ(f, "AxyzEF");
  // The end of the field limits the copy: from position 5 of 6 only "12" fits, and the length
  // stays 6.
  overwriteChars(f, 5, 9, "123");
  EXPECT_EQ(f, "Axyz12");
  overwriteChars(f, 1, 9, "Q");
  EXPECT_EQ(f, "Qxyz12");
  overwriteChars(f, 6, 0, "Q");
  EXPECT_EQ(f, "Qxyz12");
}

TEST(TextOps, IllegalArgumentsAreError5) {
  const std::function<void()> illegal[] = {
      [] { leftPart("A", -1); },
      [] { rightPart("A", -1); },
      [] { midPart("A", 0, 1); },
      [] { midPart("A", 1, -1); },
      [] { blankText(-1); },
      [] { charText(-1); },
      [] { charText(256); },
      [] { charCode(""); },
      [] { std::string f = "AB"; overwriteChars(f, 0, 1, "x"); },
      [] { std::string f = "AB"; overwriteChars(f, 3, 1, "x"); },
      [] { std::string f = "AB"; overwriteChars(f, 1, -1, "x"); },
      [] { std::string f; overwriteChars(f, 1, 1, "x"); },
  };
  // The lambdas cannot be printed, so a failure shows the row's index, counted from 0.
  int index = 0;
  for (const auto& action : illegal) {
    SCOPED_TRACE(index++);
    EXPECT_EQ(errorNumberOf(action), 5);
  }
}

TEST(TextOps, ControlsEscaped) {
  struct Case {
    std::string text;
    std::string escaped;
  };
  // Literals are split behind \x9b because the 2 that follows would be read as a further hex
  // digit.
  const Case cases[] = {
      {"FOO.ZIP", "FOO.ZIP"},
      {"\x1b[2J\x07\x7f", "\\x1b[2J\\x07\\x7f"},
      {"a\xc2\x9b" "2J", "a\\xc2\\x9b" "2J"},    // U+009B, the C1 control sequence introducer, in UTF-8
      {"\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f"},  // the first and the last C1 control
      {"a\x9b" "2J", "a\\x9b" "2J"},            // the same as a lone byte
      {"\x80", "\\x80"},
      {"caf\xc3\xa9 \xc2\xa0", "caf\xc3\xa9 \xc2\xa0"},  // é and a no-break space are no controls
      {"\xe2\x82\xac", "\xe2\x82\xac"},  // the euro sign's 82 is inside its sequence
      {"\xe9\xff", "\xe9\xff"},  // lone bytes above 9F control nothing
  };
  for (const Case& c : cases) EXPECT_EQ(controlsEscaped(c.text), c.escaped) << c.escaped;
}

TEST(CompareText, ByteOrderThenLength) {
  struct Case {
    std::string_view a, b;
    int sign;
  };
  const Case cases[] = {
      {"ABC", "ABCD", -1},
      {"ABC  ", "ABC", 1},
      {"Z", "a", -1},
      {" ", "0", -1},
      {"9", "A", -1},
      {"z", "\x80", -1},
      {"ABC", "ABC", 0},
      {"", "", 0},
      {"", "A", -1},
      {"B", "ABC", 1},
      {"FOO.ZIP     ", "FOO.ZIPX    ", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " vs " + std::string(c.b));
    const int result = compareText(c.a, c.b);
    // Only the sign of the result is promised, so it is reduced to -1, 0 or 1 first.
    EXPECT_EQ((result > 0) - (result < 0), c.sign);
  }
}

}  // namespace
}  // namespace qnbw
