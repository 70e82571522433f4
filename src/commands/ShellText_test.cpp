/*
 * Checks the conversion of typed arguments to code page 437 bytes, the printing of such bytes as
 * names, and the quoting of arguments in messages. Expected texts are written as raw bytes, so
 * UTF-8 and code page 437 stay apart in them.
 */
#include "commands/ShellText.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "console/Cp437.h"

namespace qnbw {
namespace {

TEST(ArgumentBytes, TypedAsAtTheKeyboard) {
  struct Case {
    std::string argument;
    std::optional<std::string> bytes;
  };
  const Case cases[] = {
      {"foo.zip", "foo.zip"},
      {"", ""},
      {"caf\xc3\xa9.txt", "caf\x82.txt"},  // é is byte 130
      {"\xe2\x96\x91", "\xb0"},             // a shade block
      {"a\x1b[2J", std::nullopt},           // a control character
      {"a\tb", std::nullopt},
      {"a\x7f", std::nullopt},
      {"\xe2\x82\xac", std::nullopt},  // the euro sign: no byte of the PC's
      {"\xc3", std::nullopt},          // UTF-8 cut short
      {"\xff.zip", std::nullopt},      // not UTF-8 at all
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    EXPECT_EQ(argumentBytes(c.argument), c.bytes);
  }
}

TEST(ShownName, PrintableAsciiAsItIsAndEveryOtherByteAsItsGlyph) {
  EXPECT_EQ(shownName("FOO.ZIP"), "FOO.ZIP");
  EXPECT_EQ(shownName("CAF\x90.TXT"), "CAF\xc3\x89.TXT");  // É
  EXPECT_EQ(shownName("\x1b[2J"), "\xe2\x86\x90[2J");      // an arrow, never an escape
  // The length is given because a plain literal would end at the zero byte.
  EXPECT_EQ(shownName(std::string("A\0B", 3)), "A B");
  // Printing and typing are inverse here: a name copied from the screen names the same bytes
  // again.
  EXPECT_EQ(argumentBytes(shownName("CAF\x90.TXT")), "CAF\x90.TXT");
}

TEST(QuotedArgument, ControlBytesShownNotObeyed) {
  EXPECT_EQ(quotedArgument("foo.zip"), "foo.zip");
  EXPECT_EQ(quotedArgument(""), "\"\"");
  EXPECT_EQ(quotedArgument("a\x1b[2J\n"), "a\\x1b[2J\\x0a");
  EXPECT_EQ(quotedArgument("caf\xc3\xa9"), "caf\xc3\xa9");
  // U+009B is a control character of two bytes, and each is escaped. The literal is split because
  // the 2 would otherwise be read as a further digit of \x9b.
  EXPECT_EQ(quotedArgument("a\xc2\x9b" "2J"), "a\\xc2\\x9b" "2J");
}

TEST(QuotedArgument, LongOnesCutWithTheirLength) {
  EXPECT_EQ(quotedArgument(std::string(80, 'a')), std::string(80, 'a'));
  EXPECT_EQ(quotedArgument(std::string(81, 'a')), std::string(80, 'a') + "... (81 characters)");
  EXPECT_EQ(quotedArgument(std::string(131000, 'a')), std::string(80, 'a') + "... (131000 characters)");
  // Characters, not bytes: the cut never splits one.
  std::string accented;
  for (int i = 0; i < 90; ++i) accented += "\xc3\xa9";
  EXPECT_EQ(quotedArgument(accented), accented.substr(0, 160) + "... (90 characters)");
  // The limit counts characters before escaping, so 80 control bytes are quoted as 320 characters.
  EXPECT_EQ(quotedArgument(std::string(100, '\x1b')), [] {
    std::string escaped;
    for (int i = 0; i < 80; ++i) escaped += "\\x1b";
    return escaped + "... (100 characters)";
  }());
}

}  // namespace
}  // namespace qnbw
