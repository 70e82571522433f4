/*
 * Checks the listing from its single parts up to the whole command. Tables of cases cover the
 * parser, the pattern match and the line formats, which need neither console nor disk. The pager
 * runs on a console with scripted keys, and the last tests put real files in a directory, run
 * listDirectory and read the rows back from the screen. Expected lines are written out in full, so
 * a change of a column width or a message shows up here.
 */
#include "dos/DirListing.h"

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "support/HeadlessConsole.h"

namespace qnbw {
namespace {

TEST(DirListing, TheTypedTextIsOnlyAPathAndSwitches) {
  struct Case {
    std::string typed;
    std::string path;
    bool wide, pause;
    std::string refusal;  // empty when the text is taken
  };
  // The last case is cut to the line width: the message takes 22 columns, which leaves 57 of the
  // 100 letters.
  const Case cases[] = {
      {"", "", false, false, ""},
      {"/w/p", "", true, true, ""},
      {" /W  /P ", "", true, true, ""},
      {"/p/P", "", false, true, ""},
      {"\t*.zip\t/w", "*.zip", true, false, ""},
      {"c:\\dl/w", "c:\\dl", true, false, ""},
      {"c:\\mysub\\*.zip/w", "c:\\mysub\\*.zip", true, false, ""},
      {"/tmp/*.zip/w", "/tmp/*.zip", true, false, ""},
      {"/home/user/dl", "/home/user/dl", false, false, ""},
      {"/home/user/p/", "/home/user/p/", false, false, ""},
      {"/home/user/p", "/home/user", false, true, ""},  // the documented catch
      {"/x/w", "/x", true, false, ""},                  // only a piece of its own is checked as a switch
      // Nothing a shell would read means anything here: it is all path text.
      {"\\tmp;ls", "\\tmp;ls", false, false, ""},
      {"$(rm${IFS}-rf)/w", "$(rm${IFS}-rf)", true, false, ""},
      {"`ls`|more", "`ls`|more", false, false, ""},
      {"\"my.zip\"", "\"my.zip\"", false, false, ""},
      {"*.zip>list", "*.zip>list", false, false, ""},
      {"\"my file.zip\"", "", false, false, "Too many parameters - file.zip\""},
      {"a b", "", false, false, "Too many parameters - b"},
      {"> listing.txt", "", false, false, "Too many parameters - listing.txt"},
      {"a;b && c", "", false, false, "Too many parameters - &&"},
      {"/s", "", false, false, "Invalid switch - /S"},
      {"*.zip /w /a", "", false, false, "Invalid switch - /A"},
      {"a " + std::string(100, 'b'), "", false, false, "Too many parameters - " + std::string(57, 'b')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ListingRequest request;
    const std::optional<std::string> refusal = parseListing(c.typed, request);
    // No refusal reads as empty text here, which is how the table marks accepted input.
    EXPECT_EQ(refusal.value_or(""), c.refusal);
    // A refused request may be half filled, so its fields are not compared.
    if (!c.refusal.empty()) continue;
    EXPECT_EQ(request.path, c.path);
    EXPECT_EQ(request.wide, c.wide);
    EXPECT_EQ(request.pause, c.pause);
  }
}

TEST(DirListing, PatternsMatchAsDosNames) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  const Case cases[] = {
      {"*.*", "A.ZIP", true},
      {"*.*", "README", true},
      {"*.*", "..", true},
      {"*", "A.ZIP", true},
      {"*.ZIP", "A.ZIP", true},
      {"*.zip", "A.ZIP", true},  // either case
      {"*.ZIP", "A.ZIPX", false},
      {"*.ZIP", "A.ZI", false},
      {"*.ZIP", "ZIP", false},
      {"README", "README", true},
      {"README", "README.TXT", true},  // no dot: any extension
      {"READ", "README", false},
      {"*.", "README", true},
      {"*.", "A.ZIP", false},
      {"*.", ".", true},
      {"A?C.*", "ABC.TXT", true},
      {"A?C.*", "AC.TXT", false},
      {"A?.TXT", "AC.TXT", true},
      {"A?.TXT", "A.TXT", true},  // a trailing ? also matches no character
      {"??.?", "A", true},
      {"?", "AB", false},
      {"A*B", "AXXB", true},
      {"A*B", "AXBX", false},
      {"*B*", "ABC", true},
      {"F1*.DAT", "F139.DAT", true},
      {"*.GZ", "A.TAR.GZ", true},  // the extension is after the last dot
      {"A.*", "A.TAR.GZ", false},
      {"[AB].ZIP", "A.ZIP", false},  // brackets are characters, not a set
      {"[AB].ZIP", "[AB].ZIP", true},
      {"MY FILE.ZIP", "MY FILE.ZIP", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " " + c.name);
    EXPECT_EQ(matchesPattern(c.pattern, c.name), c.matches);
  }
}

// Builds the time in the zone of the machine, as normalLine reads it back with localtime_r, so the
// expected clock times do not depend on that zone.
std::time_t localTime(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0.
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  // A negative value lets mktime find out whether daylight saving time applies on that date.
  local.tm_isdst = -1;
  return std::mktime(&local);
}

TEST(DirListing, NormalLines) {
  const std::time_t afternoon = localTime(2026, 12, 22, 15, 4);
  struct Case {
    const char* name;
    bool directory;
    unsigned long long size;
    std::time_t modified;
    const char* line;
  };
  // The cases cover the edges of the columns. A ten-digit size ends one column late and takes the
  // date with it. A long name first uses up the blanks before the size, then is cut: to 55
  // characters beside a six-digit size, to 56 beside "<DIR>". Five past midnight must show as
  // 12:05a and noon as 12:00p.
  const Case cases[] = {
      {"A.ZIP", false, 1234, afternoon, "A        ZIP      1234  12-22-26  3:04p"},
      {"README", false, 5, afternoon, "README               5  12-22-26  3:04p"},
      {"SUB", true, 0, afternoon, "SUB          <DIR>      12-22-26  3:04p"},
      {"..", true, 0, afternoon, "..           <DIR>      12-22-26  3:04p"},
      {"LONGNAME.TX", false, 0, afternoon, "LONGNAME TX          0  12-22-26  3:04p"},
      {"A.ZIP", false, 4294967296ULL, afternoon, "A        ZIP 4294967296  12-22-26  3:04p"},
      {"A-LONGER-NAME.ZIP", false, 7, afternoon, "A-LONGER-NAME ZIP    7  12-22-26  3:04p"},
      {"A.ZIP", false, 1, localTime(2000, 1, 2, 0, 5), "A        ZIP         1  01-02-00 12:05a"},
      {"A.ZIP", false, 1, localTime(1999, 7, 4, 12, 0), "A        ZIP         1  07-04-99 12:00p"},
      {"A.ZIP", false, 1, localTime(2026, 3, 9, 9, 30), "A        ZIP         1  03-09-26  9:30a"},
      {"A-VERY-LONG-NAME-FOR-A-HOST-FILE-THAT-GOES-ON-AND-ON.TAR.GZ", false, 123456, afternoon,
       "A-VERY-LONG-NAME-FOR-A-HOST-FILE-THAT-GOES-ON-AND-ON.T~ 123456  12-22-26  3:04p"},
      {"AN-EVEN-LONGER-DIRECTORY-NAME-THAT-GOES-ON-AND-ON-AND-ON-FOREVER", true, 0, afternoon,
       "AN-EVEN-LONGER-DIRECTORY-NAME-THAT-GOES-ON-AND-ON-AND-O~ <DIR>  12-22-26  3:04p"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = normalLine(ListingEntry{c.name, c.directory, c.size, c.modified});
    EXPECT_EQ(line, c.line);
    // The expected text is compared already; this guards the rule itself, that the last column
    // stays free, when cases are added.
    EXPECT_LT(line.size(), 80u);
  }
}

TEST(DirListing, WideLinesHeadingAndFooter) {
  // Size and time are zero because the wide form does not show them.
  const auto file = [](const char* name) { return ListingEntry{name, false, 0, 0}; };
  const auto directory = [](const char* name) { return ListingEntry{name, true, 0, 0}; };
  struct Case {
    const char* name;
    std::vector<ListingEntry> entries;
    std::string line;
  };
  // Six entries go into one call to show that the sixth is left for the caller's next row. A file
  // name is cut to 15 characters, a directory name to 13 so that its brackets fit the same column.
  const Case cases[] = {
      {"one file", {file("A.ZIP")}, "A.ZIP"},
      {"directories in brackets",
       {directory("."), directory(".."), file("A.ZIP"), directory("SUB")},
       "[.]             [..]            A.ZIP           [SUB]"},
      {"five to a row", {file("A"), file("B"), file("C"), file("D"), file("E"), file("F")},
       "A               B               C               D               E"},
      {"long names shortened", {file("A-VERY-LONG-NAME.TAR.GZ"), directory("AN-EVEN-LONGER-NAME")},
       "A-VERY-LONG-NA~ [AN-EVEN-LONG~]"},
      {"names of 15 fill their column", {file("ABCDEFGHIJKL.ZI"), file("B")}, "ABCDEFGHIJKL.ZI B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(wideLine(c.entries), c.line);
  }

  EXPECT_EQ(directoryHeading("/home/user/dl"), " Directory of /home/user/dl");
  const std::string fits = "/" + std::string(64, 'd');  // 14 + 65 = 79 columns
  EXPECT_EQ(directoryHeading(fits), " Directory of " + fits);
  // The path is now 69 bytes and only its last 62 are kept: 58 letters and the 4 of "/end".
  EXPECT_EQ(directoryHeading(fits + "/end"), " Directory of ..." + std::string(58, 'd') + "/end");

  EXPECT_EQ(listingFooter(7, 123456789), "        7 File(s) 123456789 bytes free");
  // The width of 9 in the footer is a minimum, so an eleven-digit number is printed whole.
  EXPECT_EQ(listingFooter(0, 12345678901ULL), "        0 File(s) 12345678901 bytes free");
}

// Keeps row 24 as it was each time a key was read.
class PromptWatcher : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  // The row is copied before the base class hands out the key, while the prompt is still on the
  // screen.
  Key nextKey(const Screen& screen) override {
    prompts.push_back(testing::trimmedRow(screen, windowRows));
    return HeadlessBackend::nextKey(screen);
  }
  std::vector<std::string> prompts;
};

TEST(DirListing, ThePagerStopsAtEachFullScreen) {
  struct Case {
    int startRow;  // where the cursor is when the listing begins
    int lines;
    bool pause;
    std::size_t prompts;
  };
  // The pairs sit on either side of a limit. From row 1, 23 lines fit, and the 24th brings the
  // first prompt; 23 + 23 = 46 lines need no second one, and the 47th does. From row 3 the first
  // limit is 21.
  const Case cases[] = {
      {1, 23, true, 0},  // rows 1 to 23, and row 24 for the prompt
      {1, 24, true, 1},
      {1, 46, true, 1},  // then 23 rows a screen
      {1, 47, true, 2},
      {3, 21, true, 0},
      {3, 22, true, 1},
      {24, 23, true, 0},  // a cursor at the bottom has the window above it
      {24, 24, true, 1},
      {1, 100, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.startRow << " " << c.lines << (c.pause ? " /p" : ""));
    // The backend is given one key for each prompt the case expects.
    PromptWatcher backend(std::string(c.prompts, 'k'));
    Console console(backend);
    // The cursor has to be in place before the pager is built, since its constructor reads the
    // row.
    console.moveCursor(c.startRow, 1);
    ListingPager pager(console, c.pause);
    for (int i = 1; i <= c.lines; ++i) pager.line("line " + std::to_string(i));
    EXPECT_EQ(backend.prompts.size(), c.prompts);
    for (const std::string& prompt : backend.prompts) EXPECT_EQ(prompt, "Press any key to continue . . .");
    // Each line ends with a line break, so the last one stands in the row above the cursor.
    // Finding it there shows that the line held back by a prompt was written afterwards.
    const std::string lastLine = testing::trimmedRow(console.screen(), console.cursorRow() - 1);
    EXPECT_EQ(lastLine, "line " + std::to_string(c.lines));
  }
}

// What the user types names a path and switches and nothing else: text a
// shell would carry out is looked for as a name, and found or not.
class ListingTextTest : public testing::HeadlessConsoleTest {
 protected:
  // Clearing first makes the rows from 1 to just above the cursor exactly what the command wrote.
  // That holds only for listings short enough not to scroll.
  std::vector<std::string> listing(std::string_view typed) {
    console.clearScreen();
    listDirectory(console, typed);
    std::vector<std::string> rows;
    for (int r = 1; r < console.cursorRow(); ++r) rows.push_back(row(r));
    return rows;
  }
};

TEST_F(ListingTextTest, ShellTextIsOnlyEverAName) {
  // With this file present, "File not found" means that the text did not match, not that the
  // directory was empty.
  writeFile("a.zip", "");
  struct Case {
    const char* typed;
    std::string directory;  // where the text was looked for as a name
  };
  // A backslash separates directories, so the first case looks in the root for "tmp;ls". The
  // others have no separator and are looked for in the current directory, which is expected to be
  // dir_. In the last one "/w" comes off first, and the extension "zip;touch${IFS}pwned" does not
  // match "ZIP".
  const Case cases[] = {
      {"\\tmp;ls", "/"},
      {";touch${IFS}pwned", dir_.string()},
      {"$(touch${IFS}pwned)", dir_.string()},
      {"`touch${IFS}pwned`", dir_.string()},
      {"|touch${IFS}pwned", dir_.string()},
      {"&&touch${IFS}pwned", dir_.string()},
      {"*.zip;touch${IFS}pwned/w", dir_.string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    // No drive was typed, so there is no volume line, and an empty result has no footer. The
    // heading is compared whole, which needs a directory of at most 65 characters.
    EXPECT_EQ(listing(c.typed),
              (std::vector<std::string>{"", " Directory of " + c.directory, "", "File not found"}));
  }
  // Here the text stands before a separator and so names a directory. None exists, and the listing
  // ends without a heading.
  EXPECT_EQ(listing("$(touch${IFS}pwned)/x.zip"), (std::vector<std::string>{"", "File not found"}));
  // The second piece is refused at once, so the third is not reached; a refusal also has no blank
  // line before it.
  EXPECT_EQ(listing("a b;touch pwned"), std::vector<std::string>{"Too many parameters - b;touch"});
  EXPECT_FALSE(exists("pwned"));
}

TEST_F(ListingTextTest, NamesWithBlanksQuotesAndSemicolonsAreListed) {
  writeFile("a.zip", "");
  writeFile("b.txt", "");
  writeFile("my file.zip", "");
  writeFile("\"q\".zip", "");
  // The directory has to exist before the file inside it is written.
  std::filesystem::create_directory(dir_ / "a;b");
  writeFile("a;b/in.zip", "");
  struct Case {
    std::string typed;
    std::string heading;
    std::string entries;
  };
  // Each case asks for the wide form so that the names share one row. "Q" in quotes comes first
  // because the quote sorts before letters, and b.txt is left out by the pattern. "a;b" names a
  // directory and is listed with its dot entries; "*.zip" inside it drops them, as they have no
  // extension.
  const Case cases[] = {
      {(dir_ / "*.zip/w").string(), dir_.string(), "\"Q\".ZIP         A.ZIP           MY FILE.ZIP"},
      {"\"q\".zip/w", dir_.string(), "\"Q\".ZIP"},
      {"a;b/w", (dir_ / "a;b").string(), "[.]             [..]            IN.ZIP"},
      {"a;b\\*.zip/w", (dir_ / "a;b").string(), "IN.ZIP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::vector<std::string> rows = listing(c.typed);
    // Blank row, heading, blank row, names and footer. This must stop the test when it fails,
    // because the lines below index into the rows.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[1], " Directory of " + c.heading);
    EXPECT_EQ(rows[3], c.entries);
  }
}

}  // namespace
}  // namespace qnbw
