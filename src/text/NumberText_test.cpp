/*
 * Pins down the conversions between numbers and text, in both directions, and the rounding to
 * whole numbers. Tables pair a value with its exact text, or a text with its value and the count
 * of characters used up, and a loop names the failing row through SCOPED_TRACE. Errors are
 * compared by number, 6 being overflow. One fixture changes the numeric locale of the whole
 * process, repeats conversions under it and sets it back to "C", so that the other tests do not
 * depend on their order.
 */
#include "text/NumberText.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "support/TempDir.h"

extern char** environ;

namespace qnbw {
namespace {

using testing::errorNumberOf;

// A single keeps seven digits and stays in plain notation while its point lies at most seven
// places right of the first digit and its last digit at most seven places behind the point. So
// 9999999 is plain and 10000000 becomes 1E+07; .0000001 needs seven places and is plain, while
// .00000015 needs eight and becomes 1.5E-07.
TEST(NumberText, Singles) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {
      {0.0f, " 0"},
      {-0.0f, " 0"},
      {5.0f, " 5"},
      {-3.0f, "-3"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {100.0f, " 100"},
      {1234567.0f, " 1234567"},
      {12345678.0f, " 1.234568E+07"},
      {10000000.0f, " 1E+07"},
      {9999999.0f, " 9999999"},
      {0.0001f, " .0001"},
      {0.0000001f, " .0000001"},
      {0.00000015f, " 1.5E-07"},
      {0.00000001f, " 1E-08"},
      {3.14159265f, " 3.141593"},
      {2.0f / 3.0f, " .6666667"},
      {0.1f, " .1"},
      {123.456f, " 123.456"},
      {920415.0f, " 920415"},
      {93015.0f, " 93015"},
      {700.0f, " 700"},
      {1e20f, " 1E+20"},
      {-1.5e-20f, "-1.5E-20"},
      {std::numeric_limits<float>::max(), " 3.402823E+38"},
      // The carry through all seven digits raises the decimal position.
      {9.99999968e-23f, " 1E-22"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numberText(c.value), c.text);
  }
}

TEST(NumberText, Doubles) {
  struct Case {
    double value;
    const char* text;
  };
  const Case cases[] = {
      {0.0, " 0"},
      {1.0 / 3.0, " .3333333333333333"},
      {2.0 / 3.0, " .6666666666666666"},
      {12345678.0, " 12345678"},
      {1e15, " 1000000000000000"},
      {1e16, " 1D+16"},
      {1e17, " 1D+17"},
      {1e100, " 1D+100"},
      {1e-100, " 1D-100"},
      {-2.5, "-2.5"},
      {0.1, " .1"},
      {1e-16, " .0000000000000001"},
      {1.5e-16, " 1.5D-16"},
      // 1234567890123456.5 is exact: its half rounds up, not to even.
      {1234567890123456.5, " 1234567890123457"},
      {1234567890123457.5, " 1234567890123458"},
      {0.1f, " .1000000014901161"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(numberText(c.value), c.text);
  }
}

TEST(NumberText, Integers) {
  EXPECT_EQ(numberText(std::int16_t{0}), " 0");
  EXPECT_EQ(numberText(std::int16_t{1}), " 1");
  // The magnitude 32768 does not fit in 16 bits, so the conversion must negate in a wider type.
  EXPECT_EQ(numberText(std::int16_t{-32768}), "-32768");
  EXPECT_EQ(numberText(std::int16_t{32767}), " 32767");
}

TEST(NumberText, PrintedFormHasOneTrailingBlank) {
  EXPECT_EQ(printedNumber(5.0f), " 5 ");
  EXPECT_EQ(printedNumber(-3.0f), "-3 ");
  EXPECT_EQ(printedNumber(0.0f), " 0 ");
  EXPECT_EQ(printedNumber(1.0 / 3.0), " .3333333333333333 ");
  EXPECT_EQ(printedNumber(std::int16_t{-7}), "-7 ");
}

// The count ends behind the last character that belongs to the number: blanks before or inside it
// are included, those after it are not. Without any digit both results are 0, even if a sign or a
// point was read. In "&o78" the 8 is no octal digit, so 7 is read from three characters.
TEST(TextToNumber, Values) {
  struct Case {
    const char* text;
    double value;
    std::size_t consumed;
  };
  const Case cases[] = {
      {"", 0, 0},
      {"  7", 7, 3},
      {"9 5", 95, 3},
      {" 1 2 3", 123, 6},
      {"-2.5", -2.5, 4},
      {"1E3", 1000, 3},
      {"1d3", 1000, 3},
      {"1e-2", 0.01, 4},
      {"2.5D+2", 250, 6},
      {"&H1F", 31, 4},
      {"&hff", 255, 4},
      {"&O17", 15, 4},
      {"&o78", 7, 3},
      {"abc", 0, 0},
      {"12abc", 12, 2},
      {"12x", 12, 2},
      {"1,000", 1, 1},
      {"12 ", 12, 2},
      {"\t\n\r5\r\n", 5, 4},
      {"- 5", -5, 3},
      {"+.5", 0.5, 3},
      {".", 0, 0},
      {"-", 0, 0},
      {"1.2.3", 1.2, 3},
      {" 700 ", 700, 4},
      {"007", 7, 3},
      {"0.000123", 0.000123, 8},
      // Only 18 significant digits count.
      {"1234567890123456789", 1234567890123456780.0, 19},
      {"0.1234567890123456789", 0.123456789012345678, 21},
      {"1E-400", 0, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // No row expects 99, so a call that leaves the count unset fails.
    std::size_t consumed = 99;
    // The comparison is exact, without a tolerance. A lone "-" reads as minus zero, which compares
    // equal to 0.
    EXPECT_EQ(textToNumber(c.text, &consumed), c.value);
    EXPECT_EQ(consumed, c.consumed);
  }
}

// Only the large end raises an error; a number too small for a double, such as 1E-400 above,
// becomes 0. The last line takes the largest finite double, which must still be read without one.
TEST(TextToNumber, BeyondDoubleRangeIsOverflow) {
  EXPECT_EQ(errorNumberOf([] { textToNumber("1E309"); }), 6);
  EXPECT_EQ(errorNumberOf([] { textToNumber("-1D400"); }), 6);
  EXPECT_EQ(errorNumberOf([] { textToNumber("1.7976931348623157E308"); }), 0);
}

// A locale whose decimal point is not "." changes what the C library reads
// and writes. None may come with the machine, so one is made: its point is
// the two-byte Arabic decimal separator, which the C library would also
// write in place of ".".
class ForeignDecimalPoint : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the name it chose over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/qnbw-locale-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    // The installed locales, whose point is a comma, are tried only when none could be made.
    if (!makeLocale() && !std::setlocale(LC_NUMERIC, "de_DE.UTF-8") &&
        !std::setlocale(LC_NUMERIC, "fr_FR.UTF-8")) {
      GTEST_SKIP() << "no locale with another decimal point can be made or set";
    }
    // Only a locale that does change the C library's numbers proves anything.
    ASSERT_NE(std::strtod("2.5", nullptr), 2.5);
  }
  // Runs after a skipped or failed SetUp too. The locale and LOCPATH belong to the process and
  // would otherwise reach the tests that follow.
  void TearDown() override {
    std::setlocale(LC_NUMERIC, "C");
    ::unsetenv("LOCPATH");
    std::filesystem::remove_all(dir_);
  }

 private:
  // True once the new locale is in force. Setting it is the proof that it was made, since the exit
  // status of localedef does not tell.
  bool makeLocale() {
    testing::writeBytes(dir_ / "numbers",
                        "LC_NUMERIC\ndecimal_point \"<U066B>\"\nthousands_sep \"<U066C>\"\n"
                        "grouping 3;3\nEND LC_NUMERIC\n");
    // Both strings must outlive the spawn, because argv only points into them.
    const std::string source = (dir_ / "numbers").string();
    // With a slash in the output path, localedef writes a directory there and leaves the system's
    // locale archive alone.
    const std::string target = (dir_ / "xx_XX.UTF-8").string();
    // It warns of the categories left out (exit status 1) and makes it anyway.
    const char* argv[] = {"localedef", "-c", "-i", source.c_str(), "-f", "UTF-8", target.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the output and the warnings of localedef to /dev/null, out of the test's own output.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns its error number directly. A nonzero one, as when there is no
    // localedef, makes SetUp fall back on the installed locales.
    const int started =
        posix_spawnp(&pid, "localedef", &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return false;
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::setenv("LOCPATH", dir_.c_str(), 1);
    // The name must equal the last component of the target path, as it is looked up below LOCPATH.
    return std::setlocale(LC_NUMERIC, "xx_XX.UTF-8") != nullptr;
  }
  std::filesystem::path dir_;
};

TEST_F(ForeignDecimalPoint, NumbersReadAndWriteAsInTheCLocale) {
  std::size_t consumed = 0;
  EXPECT_EQ(textToNumber("2.5", &consumed), 2.5);
  EXPECT_EQ(consumed, 3u);
  EXPECT_EQ(textToNumber("-.25"), -0.25);
  EXPECT_EQ(textToNumber("1.5E3"), 1500);
  EXPECT_EQ(textToNumber("0.1234567890123456789"), 0.123456789012345678);
  // A comma ends the number even where the locale uses it as the decimal point.
  EXPECT_EQ(textToNumber("1,5"), 1);
  EXPECT_EQ(errorNumberOf([] { textToNumber("1.8E308"); }), 6);

  EXPECT_EQ(numberText(2.5), " 2.5");
  EXPECT_EQ(numberText(1.0 / 3.0), " .3333333333333333");
  EXPECT_EQ(numberText(1234567890123456.5), " 1234567890123457");
  EXPECT_EQ(numberText(12345678.0f), " 1.234568E+07");
  EXPECT_EQ(numberText(-1.5e-20f), "-1.5E-20");
  EXPECT_EQ(numberText(1e100), " 1D+100");
}

TEST(WholeNumbers, WholePartRoundsDown) {
  EXPECT_EQ(wholePart(199.0f / 200.0f), 0);
  EXPECT_EQ(wholePart(400.0f / 200.0f), 2);
  EXPECT_EQ(wholePart(2.5), 2);
  // Tells rounding down from cutting off the fraction, which would give 0.
  EXPECT_EQ(wholePart(-0.5), -1);
}

// The range is checked after rounding: 32767.4 becomes 32767 and passes, 32767.6 becomes 32768 and
// is refused.
TEST(WholeNumbers, RoundToIntegerTakesHalvesToEven) {
  EXPECT_EQ(roundToInteger(2.5), 2);
  EXPECT_EQ(roundToInteger(3.5), 4);
  EXPECT_EQ(roundToInteger(-2.5), -2);
  EXPECT_EQ(roundToInteger(2.6), 3);
  EXPECT_EQ(roundToInteger(-32768.4), -32768);
  EXPECT_EQ(roundToInteger(32767.4), 32767);
  EXPECT_EQ(errorNumberOf([] { roundToInteger(32767.6); }), 6);
  EXPECT_EQ(errorNumberOf([] { roundToInteger(-32769); }), 6);
  // NaN fails every comparison, so it is refused only because the check asks whether the value
  // lies inside the range.
  EXPECT_EQ(errorNumberOf([] { roundToInteger(std::nan("")); }), 6);
}

}  // namespace
}  // namespace qnbw
