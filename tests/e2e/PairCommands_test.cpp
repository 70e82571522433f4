// qnbw --check and --repair on the real binary without a terminal, against
// a table of damaged pairs: the check's lines and status, the repair's
// lines, status and files, and the check after the repair.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Files.h"
#include "PlainRun.h"
#include "support/Builders.h"
#include "support/TempDir.h"

namespace qnbw::e2e {
namespace {

namespace fs = std::filesystem;
using testing::dataFileText;
using testing::settingsText;
using Lines = std::vector<std::string>;

const std::string header = "Quennelbrightwhistler v2.5\r\n 880529 \r\n 4110 \r\n";
// Has the four header lines of an empty data file, so only the first line can give it away.
const std::string notOurs = "Some other program\r\n 0 \r\n 0 \r\n 0 \r\n";
// With these same settings the menu's update stops to ask for back-up names. The commands run here
// with empty input, so a prompt could not be answered.
const std::string settings = settingsText("700", "ENABLED", "YES", "yes");  // a command asks no name
// Both hints are compared with the whole of standard error, so a check that prints anything more
// there fails the test.
const std::string mendHint = "qnbw: qnbw --repair mends these\n";
const std::string refusedHint =
    "qnbw: --repair mends no pair with a file over the capacity or not of this program\n";

// Each call of qnbw is a separate run of the binary, and the files in dir_ are all that passes
// from one run to the next. A test therefore installs a pair first and then runs its commands in
// order.
class PairCommandsTest : public testing::TempDirTest {
 protected:
  PlainResult qnbw(const std::vector<std::string>& args) {
    std::vector<std::string> argv{QNBW_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    return runPlain(dir_, argv, "", std::chrono::seconds(20));
  }
  // Starts from an empty directory, so a back-up left by an earlier case cannot satisfy or upset a
  // later check for ALPHA.BAK or EXTEN.BAK. An empty optional leaves that file out.
  void install(const std::string& setup, const std::optional<std::string>& alpha,
               const std::optional<std::string>& exten) {
    for (const auto& entry : fs::directory_iterator(dir_)) fs::remove(entry.path());
    writeFile("SETUP.QBW", setup);
    if (alpha) writeFile("ALPHA.QBW", *alpha);
    if (exten) writeFile("EXTEN.QBW", *exten);
  }
};

// Each case goes through check, repair, check and repair again. The first check must leave the
// files alone, and the last two runs must find nothing more to do.
TEST_F(PairCommandsTest, CheckTellsEachProblemAndRepairMendsItWithoutLosingAName) {
  struct Case {
    const char* what;
    std::string setup;
    std::optional<std::string> alpha, exten;  // none: missing
    // In the order they are printed; an empty list also means that the check must end with status
    // 0.
    Lines problems;
    std::string hint;
    // Empty both when there is nothing to mend (status 0) and when the repair is refused (status
    // 2).
    Lines changes;  // what the repair prints
    int repairStatus;
    // The files after the repair; none: as they were.
    std::optional<std::string> alphaAfter, extenAfter;
  };
  // The same two names in each file's own order: ALPHA.QBW goes by the whole name, EXTEN.QBW by
  // extension first, so B.ARC comes before A.ZIP there.
  const std::string sound = dataFileText("880529", "4110", {"A.ZIP", "B.ARC"});
  const std::string soundExten = dataFileText("880529", "4110", {"B.ARC", "A.ZIP"});
  // In the case of names that would not read back, five lines give six names: the comma splits
  // C,D.ZIP into C and D.ZIP, the blanks and quotes drop away, and THISISTOOLONG.ZIP is cut to its
  // first 12 characters, THISISTOOLON. In the pair that is too large only together, each file
  // holds 3 names and passes the limit of 3, but the two combined would hold A.ZIP, B.ARC, C.ZIP
  // and D.ZIP, which is 4.
  const Case cases[] = {
      {"sound", settings, sound, soundExten, {}, "", {}, 0, {}, {}},
      {"EXTEN.QBW another program's", settings, sound, notOurs,
       {"EXTEN.QBW: not a data file of this program (its first line does not begin with Quennelbrightwhistler)"},
       refusedHint, {}, 2, {}, {}},
      {"a count line that disagrees", settings, header + " 9 \r\nA.ZIP\r\nB.ARC\r\n", soundExten,
       {"ALPHA.QBW: the count line says 9, but the file holds 2 names"}, mendHint,
       {"ALPHA.QBW: count line set to 2"}, 0, sound, {}},
      {"out of order", settings, sound, dataFileText("880529", "4110", {"A.ZIP", "B.ARC"}),
       {"EXTEN.QBW: names out of extension order: A.ZIP before B.ARC"}, mendHint,
       {"EXTEN.QBW: put in extension order"}, 0, {}, soundExten},
      {"duplicates", settings, dataFileText("880529", "4110", {"A.ZIP", "A.ZIP", "A.ZIP", "B.ARC"}), soundExten,
       {"ALPHA.QBW: A.ZIP is there 3 times"}, mendHint, {"ALPHA.QBW: removed 2 copies of A.ZIP"}, 0, sound, {}},
      {"more names than the capacity", settingsText("3", "ENABLED", "YES"),
       dataFileText("880529", "4110", {"A.ZIP", "B.ARC", "C.ZIP", "D.ZIP"}),
       dataFileText("880529", "4110", {"B.ARC", "A.ZIP", "C.ZIP", "D.ZIP"}),
       {"ALPHA.QBW: 4 names, more than the capacity of 3 records; raise it in Configuration Setup",
        "EXTEN.QBW: 4 names, more than the capacity of 3 records; raise it in Configuration Setup"},
       refusedHint, {}, 2, {}, {}},
      {"a pair that together holds more than the capacity", settingsText("3", "ENABLED", "YES"),
       dataFileText("880529", "4110", {"A.ZIP", "B.ARC", "C.ZIP"}),
       dataFileText("880529", "4110", {"B.ARC", "A.ZIP", "D.ZIP"}),
       {"EXTEN.QBW lacks C.ZIP, which ALPHA.QBW holds", "ALPHA.QBW lacks D.ZIP, which EXTEN.QBW holds"}, mendHint,
       {}, 2, {}, {}},
      {"names that would not read back", settings,
       header + " 5 \r\nA.ZIP\r\n  B.ARC\r\nC,D.ZIP\r\n\"E.ZIP\"\r\nTHISISTOOLONG.ZIP\r\n",
       dataFileText("880529", "4110", {"C", "THISISTOOLON", "B.ARC", "A.ZIP", "D.ZIP", "E.ZIP"}),
       {"ALPHA.QBW: the count line says 5, but the file holds 6 names",
        "ALPHA.QBW line 6 begins with a blank: \"  B.ARC\"", "ALPHA.QBW line 7 holds a comma: \"C,D.ZIP\"",
        "ALPHA.QBW line 8 begins with a quote: \"\"E.ZIP\"\"",
        "ALPHA.QBW line 9 is longer than 12 characters: \"THISISTOOLONG.ZIP\""},
       mendHint,
       {"ALPHA.QBW: line 6 written as it is read (it begins with a blank)",
        "ALPHA.QBW: line 7 written as it is read (it holds a comma)",
        "ALPHA.QBW: line 8 written as it is read (it begins with a quote)",
        "ALPHA.QBW: line 9 written as it is read (it is longer than 12 characters)", "ALPHA.QBW: count line set to 6"},
       0, dataFileText("880529", "4110", {"A.ZIP", "B.ARC", "C", "D.ZIP", "E.ZIP", "THISISTOOLON"}), {}},
      // Each file keeps its own stamp.
      {"a name in one file only", settings, dataFileText("880529", "4110", {"A.ZIP", "B.ARC", "OTHER.ZIP"}),
       dataFileText("880101", "0", {"B.ARC", "A.ZIP"}), {"EXTEN.QBW lacks OTHER.ZIP, which ALPHA.QBW holds"},
       mendHint, {"EXTEN.QBW: added OTHER.ZIP"}, 0, {},
       dataFileText("880101", "0", {"B.ARC", "A.ZIP", "OTHER.ZIP"})},
      {"EXTEN.QBW missing", settings, sound, std::nullopt, {"EXTEN.QBW is missing, and the extension list is on"},
       mendHint, {"EXTEN.QBW: made from ALPHA.QBW, with its 2 names"}, 0, {}, soundExten},
      // Without the extension list EXTEN.QBW is not kept, and not looked at.
      {"the extension list off", settingsText("700", "DISABLED", "YES"), sound, std::nullopt, {}, "", {}, 0, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    install(c.setup, c.alpha, c.exten);
    const Files before = filesIn(dir_);
    const PlainResult check = qnbw({"--check"});
    EXPECT_EQ(check.out, linesOf(c.problems));
    EXPECT_EQ(check.err, c.hint);
    // Status 1 means problems were found, whether or not the repair would take them on.
    EXPECT_EQ(check.status, c.problems.empty() ? 0 : 1);
    EXPECT_EQ(filesIn(dir_), before);

    const PlainResult repair = qnbw({"--repair"});
    EXPECT_EQ(repair.status, c.repairStatus) << repair.err;
    EXPECT_EQ(repair.out, linesOf(c.changes));
    if (c.repairStatus == 0) {
      EXPECT_EQ(repair.err, "");
    }
    // A refused repair, and one with nothing to mend, must leave the directory as it was, without
    // even a back-up. Leaving the case here also matters for the lines below: with the extension
    // list off, both c.exten and c.extenAfter are empty, and reading either would be undefined.
    if (c.repairStatus != 0 || c.changes.empty()) {
      EXPECT_EQ(filesIn(dir_), before);
      continue;
    }
    // With no expected text after the repair, the file must still hold the bytes it was installed
    // with.
    EXPECT_EQ(readFile("ALPHA.QBW"), c.alphaAfter ? *c.alphaAfter : *c.alpha);
    EXPECT_EQ(readFile("EXTEN.QBW"), c.extenAfter ? *c.extenAfter : *c.exten);
    // Each file rewritten is backed up as it was; one made from nothing is not.
    EXPECT_EQ(exists("ALPHA.BAK"), c.alphaAfter.has_value());
    if (c.alphaAfter) {
      EXPECT_EQ(readFile("ALPHA.BAK"), *c.alpha);
    }
    EXPECT_EQ(exists("EXTEN.BAK"), c.extenAfter.has_value() && c.exten.has_value());
    // What the repair wrote must pass the program's own check, and a second repair must print no
    // change.
    const PlainResult again = qnbw({"--check"});
    EXPECT_EQ(again.status, 0) << again.out;
    EXPECT_EQ(again.out, "");
    EXPECT_EQ(qnbw({"--repair"}).out, "");
  }
}

TEST_F(PairCommandsTest, ARepairOfSeveralProblemsGivesBothFilesEveryName) {
  // EXTEN.QBW's last line has no line end, yet Z.ARC counts as its third name. Together the files
  // hold four different names: A.ZIP, B.ARC, NEW.ZIP and Z.ARC.
  install(settings, dataFileText("880529", "4110", {"B.ARC", "A.ZIP", "B.ARC", "NEW.ZIP"}),
          header + " 7 \r\nB.ARC\r\nA.ZIP\r\nZ.ARC");
  const PlainResult check = qnbw({"--check"});
  EXPECT_EQ(check.status, 1);
  // Each file's own problems come first, ALPHA.QBW before EXTEN.QBW, and then the names that one
  // lacks and the other holds.
  EXPECT_EQ(check.out, linesOf({"ALPHA.QBW: names out of alphabetical order: B.ARC before A.ZIP",
                                "ALPHA.QBW: B.ARC is there 2 times",
                                "EXTEN.QBW: the count line says 7, but the file holds 3 names",
                                "EXTEN.QBW: names out of extension order: A.ZIP before Z.ARC",
                                "EXTEN.QBW lacks NEW.ZIP, which ALPHA.QBW holds",
                                "ALPHA.QBW lacks Z.ARC, which EXTEN.QBW holds"}));
  const PlainResult repair = qnbw({"--repair"});
  EXPECT_EQ(repair.status, 0) << repair.err;
  // ALPHA.QBW gains one name and loses one copy, 4 + 1 - 1 = 4, so no count line change is printed
  // for it. EXTEN.QBW goes from 3 names to 4, and its count line said 7.
  EXPECT_EQ(repair.out, linesOf({"ALPHA.QBW: added Z.ARC", "ALPHA.QBW: removed 1 copy of B.ARC",
                                 "ALPHA.QBW: put in alphabetical order", "EXTEN.QBW: added NEW.ZIP",
                                 "EXTEN.QBW: put in extension order", "EXTEN.QBW: count line set to 4"}));
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"A.ZIP", "B.ARC", "NEW.ZIP", "Z.ARC"}));
  EXPECT_EQ(readFile("EXTEN.QBW"), dataFileText("880529", "4110", {"B.ARC", "Z.ARC", "A.ZIP", "NEW.ZIP"}));
  EXPECT_EQ(qnbw({"--check"}).out, "");
}

// A damaged name line of 3 MB: a file larger than any whose bytes are
// kept, read and copied in pieces, told by the line's length.
TEST_F(PairCommandsTest, ANameLineOfMegabytesIsToldByItsLengthAndTheFileStillMended) {
  const std::string longLine(3'000'000, 'N');
  // The count of 3 is right and the blanks after the short names bring no message, so the long
  // line and the order it breaks are the only problems.
  const std::string alpha = header + " 3 \r\nA.ZIP       \r\n" + longLine + "\r\nB.ARC       \r\n";
  // Holds the long line's name as it is read, cut to 12 characters, and in its place: a name
  // without an extension sorts first. The pair thus lacks nothing, and the repair has no reason to
  // rewrite this file.
  const std::string exten = dataFileText("880529", "4110", {"NNNNNNNNNNNN", "B.ARC", "A.ZIP"});
  install(settings, alpha, exten);

  const PlainResult list = qnbw({"--list"});
  EXPECT_EQ(list.status, 0);
  // The list follows ALPHA.QBW's own order, damaged as it is, and shows the long line as its
  // 12-character name.
  EXPECT_EQ(list.out, "A.ZIP\nNNNNNNNNNNNN\nB.ARC\n");

  const PlainResult check = qnbw({"--check"});
  EXPECT_EQ(check.status, 1);
  EXPECT_EQ(check.out, linesOf({"ALPHA.QBW: names out of alphabetical order: NNNNNNNNNNNN before B.ARC",
                                "ALPHA.QBW line 6 is 3000000 characters long, longer than any name"}));
  EXPECT_EQ(check.err, mendHint);

  const PlainResult repair = qnbw({"--repair"});
  EXPECT_EQ(repair.status, 0) << repair.err;
  EXPECT_EQ(repair.out,
            linesOf({"ALPHA.QBW: put in alphabetical order",
                     "ALPHA.QBW: line 6 written as it is read (it is 3000000 characters long, longer than any name)"}));
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"A.ZIP", "B.ARC", "NNNNNNNNNNNN"}));
  // The back-up is the damaged file byte for byte, with the whole long line in it.
  EXPECT_EQ(readFile("ALPHA.BAK"), alpha);
  EXPECT_FALSE(exists("EXTEN.BAK"));  // it lacked nothing
  EXPECT_EQ(qnbw({"--check"}).out, "");

  // Puts the damage back and clears the back-ups, so that the next command meets the unrepaired
  // pair.
  install(settings, alpha, exten);
  const PlainResult add = qnbw({"--add", "C.ARC"});
  EXPECT_EQ(add.status, 0) << add.err;
  // Adding a name rewrites the whole list, so the order and the long line are mended along with
  // it. Both files gain C.ARC, so here EXTEN.QBW is backed up too.
  EXPECT_EQ(readFile("ALPHA.QBW"), dataFileText("880529", "4110", {"A.ZIP", "B.ARC", "C.ARC", "NNNNNNNNNNNN"}));
  EXPECT_EQ(readFile("ALPHA.BAK"), alpha);
  EXPECT_EQ(readFile("EXTEN.BAK"), exten);
}

TEST_F(PairCommandsTest, AFileThatCannotBeReadEndsBothWithStatus2) {
  struct Case {
    const char* what;
    std::optional<std::string> alpha;
    std::string line;
  };
  // The bare header ends after its third line, before the count line, and so counts as cut short
  // rather than as a file without names.
  const Case cases[] = {
      {"no ALPHA.QBW", std::nullopt, "qnbw: error 53: open ALPHA.QBW: No such file or directory"},
      {"a header cut short", header,
       "qnbw: error 62: ALPHA.QBW is cut short: it ends inside its header; check that the data files are in their "
       "proper form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // EXTEN.QBW is well formed and empty, which leaves ALPHA.QBW as the cause of the error.
    install(settings, c.alpha, dataFileText("0", "0", {}));
    // Taken once for both commands, so the second comparison would also show a change left by the
    // first.
    const Files before = filesIn(dir_);
    for (const char* command : {"--check", "--repair"}) {
      const PlainResult r = qnbw({command});
      // Status 2 keeps a pair that could not be examined apart from one with problems, which gives
      // 1. The reason goes to standard error, and standard output stays empty.
      EXPECT_EQ(r.status, 2);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, c.line + "\n");
      EXPECT_EQ(filesIn(dir_), before);
    }
  }
  fs::remove(dir_ / "SETUP.QBW");
  EXPECT_EQ(qnbw({"--check"}).status, 2);
  EXPECT_EQ(qnbw({"--check", "x"}).status, 2);
}

}  // namespace
}  // namespace qnbw::e2e
