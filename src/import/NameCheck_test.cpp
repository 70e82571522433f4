/*
 * Plays typed keys into the rename questions and checks the name that comes back, the screen, the
 * beeps and the redraws. A HeadlessBackend holds the keys and a Console reads them. With no key to
 * read, the question throws NoKeyboard, which checkedDownloadName answers with an alias in an
 * unattended run and passes on otherwise.
 */
#include "import/NameCheck.h"

#include <gtest/gtest.h>

#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "settings/Settings.h"
#include "support/HeadlessConsole.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

TEST(ValidateDownloadName, AsksOnlyForNamesDosCannotStore) {
  struct Case {
    const char* name;
    std::string typed;
    std::string kept;
    int redraws;
  };
  // Names from the log are checked less strictly than typed ones: A B.ZIP passes, but a typed a
  // b.zip is refused. An answer over 12 characters repeats the first question, as the 14 of
  // ABCDEFGHI.ZIPX do; at the second question length no longer counts, so 16 are kept. A bare
  // Enter passes both checks as the empty name.
  const Case cases[] = {
      {"FOO.ZIP", "", "FOO.ZIP", 0},
      {".PROFILE", "", ".PROFILE", 0},
      {"A B.ZIP", "", "A B.ZIP", 0},
      {"ABCDEFGH.ZIP", "", "ABCDEFGH.ZIP", 0},
      {"ABCDEFGHI.ZIP", "new.zip\r", "NEW.ZIP", 1},
      {"THISNAMEISLONG.ZIP", "new.zip\r", "NEW.ZIP", 1},
      {"THISNAMEISLONG.ZIP", "abcdefgh.zip\r", "ABCDEFGH.ZIP", 1},
      {"A*.ZIP", "\r", "", 1},
      {"THISNAMEISLONG.ZIP", "ABCDEFGHI.ZIPX\rok.zip\r", "OK.ZIP", 1},
      {"THISNAMEISLONG.ZIP", "a b.zip\rab.zip\r", "AB.ZIP", 1},
      {"THISNAMEISLONG.ZIP", ".x\rb..c\rABCDEFGHIJKLMNOP\r", "ABCDEFGHIJKLMNOP", 1},
      // Stored, a quote would open a quoted field over the names behind it.
      {"\"ABC.ZIP", "abc.zip\r", "ABC.ZIP", 1},
      {"A\"B.ZIP", "\r", "", 1},
      {"THISNAMEISLONG.ZIP", "a\"b\rab\r", "AB", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + std::string(" / ") + c.typed);
    HeadlessBackend keys(c.typed);
    Console console(keys);
    int redraws = 0;
    EXPECT_EQ(validateDownloadName(console, c.name, [&] { ++redraws; }), c.kept);
    EXPECT_EQ(redraws, c.redraws);
    // Keys left over would mean that an expected question was not asked.
    EXPECT_FALSE(keys.keysLeft());
  }
}

TEST(ValidateDownloadName, Messages) {
  HeadlessBackend keys("ABCDEFGHI.ZIPX\rA B\r\r");
  Console console(keys);
  validateDownloadName(console, "THISNAMEISLONG.ZIP", [] {});
  auto row = [&](int r) { return testing::trimmedRow(console.screen(), r); };
  EXPECT_EQ(row(3), "THISNAMEISLONG.ZIP is either illegal or too long to be a filename.");
  EXPECT_EQ(row(5), "Please rename it, or hit <Enter> to remove it: ABCDEFGHI.ZIPX");
  EXPECT_EQ(row(8), "ABCDEFGHI.ZIPX is either illegal or too long to be a filename.");
  EXPECT_EQ(row(10), "Please rename it, or hit <Enter> to remove it: A B");
  EXPECT_EQ(row(11), "That's not a filename.  Try again:");
  // The beep comes before the loop, so three questions still give one.
  EXPECT_EQ(keys.beeps(), 1);
}

// No keyboard to rename: an unattended run takes the alias, and says so
// once, however often it meets the name; an interactive run ends.
TEST(CheckedDownloadName, TheAliasOnlyUnattended) {
  HeadlessBackend keys;
  Console console(keys);
  int redraws = 0;
  const std::function<void()> redraw = [&] { ++redraws; };
  ProgramState interactive{console};
  // Rethrown before redraw runs, so this call adds nothing to the count checked below.
  EXPECT_THROW(checkedDownloadName(interactive, "THISNAMEISLONG.ZIP", redraw), NoKeyboard);

  ProgramState unattended{console, unattendedRun};
  EXPECT_EQ(checkedDownloadName(unattended, "FOO.ZIP", redraw), "FOO.ZIP");
  EXPECT_EQ(checkedDownloadName(unattended, "THISNAMEISLONG.ZIP", redraw), "THI~P446.ZIP");
  EXPECT_EQ(checkedDownloadName(unattended, "THISNAMEISLONG.ZIP", redraw), "THI~P446.ZIP");
  EXPECT_EQ(redraws, 2);  // the half-asked question is wiped
  EXPECT_EQ(unattended.unansweredNotes,
            std::vector<std::string>{"qnbw: THISNAMEISLONG.ZIP recorded as THI~P446.ZIP: no keyboard to rename it"});

  // Restricted, it is not recorded, and the line says so.
  unattended.settings.restrictions[0] = "-ZIP";
  unattended.settings.restrictionCount = 1;
  // The restrictions are asked about the alias, not the log's name; the alias is returned either
  // way and only the note differs.
  EXPECT_EQ(checkedDownloadName(unattended, "A*B.ZIP", redraw), "AB~DHB4.ZIP");
  EXPECT_EQ(unattended.unansweredNotes.back(),
            "qnbw: A*B.ZIP taken as AB~DHB4.ZIP, which the restrictions leave out: no keyboard to rename it");
}

TEST(AliasNote, OneShortSafeLine) {
  // The name is 4 + 100 = 104 bytes, cut to 80, of which 76 are N. The escape byte is shown as
  // code page 437's left arrow, so a terminal does not act on it.
  EXPECT_EQ(aliasNote("\x1b[2J" + std::string(100, 'N'), "N~1", false),
            "qnbw: \xe2\x86\x90[2J" + std::string(76, 'N') +
                "... (104 characters) recorded as N~1: no keyboard to rename it");
}

}  // namespace
}  // namespace qnbw
