/*
 * Runs whole command lines through runCommand against real files in a temporary directory, then
 * compares the rows on the screen and the files left behind. The run helper gives each command it
 * carries out a new console, so only the files carry over from one command to the next. The
 * printer tests point PATH at a directory of their own, where a test may install an lp script; the
 * listing tests fill a directory with entries of one fixed date. Both fixtures call the base SetUp
 * first, because they build inside the fresh current directory it provides.
 */
#include "dos/CommandInterpreter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "support/HeadlessConsole.h"
#include "support/HostCallFaults.h"

namespace qnbw {
namespace {

using testing::readBytes;
using testing::trimmed;
using testing::writeBytes;

namespace fs = std::filesystem;

// Keeps what the screen showed each time a key was read.
class WatchingBackend : public HeadlessBackend {
 public:
  using HeadlessBackend::HeadlessBackend;
  // The rows are copied before the key is taken, so each element of seen is the screen as it stood
  // while the command waited. Rows count from 1 on the screen but from 0 in the copy: seen[0][22]
  // is row 23.
  Key nextKey(const Screen& screen) override {
    std::vector<std::string> rows;
    for (int row = 1; row <= screenRows; ++row) rows.push_back(screen.rowText(row));
    seen.push_back(rows);
    return HeadlessBackend::nextKey(screen);
  }
  std::vector<std::vector<std::string>> seen;
};

// Each test runs in a fresh current directory, with PWD and the drive
// mapping unset.
class CommandTest : public testing::TempDirTest {
 protected:
  // An inherited QNBW_DRIVE_C would change where C: leads, so the results would depend on the
  // environment that starts the tests.
  void SetUp() override {
    TempDirTest::SetUp();
    ::unsetenv("PWD");
    ::unsetenv("QNBW_DRIVE_C");
  }

  std::vector<std::string> names(const fs::path& where = ".") const { return testing::namesIn(where); }
  // Dated 22 December 2026, 3:04 pm local time.
  static void setDate(const fs::path& path) {
    std::tm local{};
    // tm_year counts from 1900 and tm_mon from 0, so 126 and 11 give December 2026.
    local.tm_year = 126;
    local.tm_mon = 11;
    local.tm_mday = 22;
    local.tm_hour = 15;
    local.tm_min = 4;
    // -1 leaves it to mktime whether daylight saving applies, so the hour stays 15 in the local
    // zone.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timespec times[2] = {{when, 0}, {when, 0}};
    ::utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  static void writeDated(const fs::path& path, const std::string& bytes) {
    writeBytes(path, bytes);
    // The date has to follow the write, which sets the modification time to the present.
    setDate(path);
  }

  // Runs the command on a fresh screen; the rows it shows, blanks trimmed,
  // without the empty rows at the bottom.
  std::vector<std::string> run(std::string_view command, std::string_view keys = {}) {
    WatchingBackend backend(keys);
    Console console(backend);
    runCommand(console, command);
    // Read while the backend still exists. A key left over shows that the command did not wait for
    // it; a test that expects a pause passes one key and checks that it is gone.
    keysLeft_ = backend.keysLeft();
    std::vector<std::string> rows;
    // Only the empty rows at the end are dropped. An empty row above other text stays as "", which
    // is why the listings expect one at the top.
    for (int row = 1; row <= screenRows; ++row) rows.push_back(trimmed(console.screen().rowText(row)));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
  }

  bool keysLeft_ = false;
};

using Rows = std::vector<std::string>;
using Names = std::vector<std::string>;

TEST_F(CommandTest, CopyMakesAByteForByteCopy) {
  // CR LF pairs and a last byte of 1A hex, the DOS end-of-file mark, would show up a copy that
  // treats the file as text. In all 14 + 200000 + 1 = 200015 bytes.
  const std::string data = std::string("QNBW\r\n221222\r\n") + std::string(200000, 'x') + '\x1a';
  writeBytes("ALPHA.QBW", data);
  writeBytes("ALPHA.BAK", "older back-up");
  fs::create_directory("Saved");
  struct Case {
    const char* command;
    const char* copy;
  };
  // Source and directory are found in either case ("saved" finds Saved), and a directory as target
  // keeps the source's name inside it.
  const Case cases[] = {
      {"copy ALPHA.QBW ALPHA.BAK", "ALPHA.BAK"},  // replaces the older back-up
      {"COPY alpha.qbw backup.b", "BACKUP.B"},    // a new file is named in upper case
      {"copy alpha.qbw saved", "Saved/ALPHA.QBW"},
      {"copy alpha.qbw saved\\alpha2.qbw", "Saved/ALPHA2.QBW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(run(c.command), Rows{"        1 file(s) copied"});
    EXPECT_EQ(readBytes(c.copy), data);
  }
  // ALPHA.BAK was replaced under its own name, and no temporary file stays behind.
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW", "BACKUP.B", "Saved"}));
  // A copy carries the modification time of its source, not the time of copying.
  EXPECT_EQ(fs::last_write_time("ALPHA.BAK"), fs::last_write_time("ALPHA.QBW"));
}

TEST_F(CommandTest, CopyOntoItselfLeavesTheFileIntact) {
  writeBytes("ALPHA.QBW", "data");
  // Three ways to reach the same file: its name in the other case, the directory it is in, and no
  // target at all, which means the current directory.
  for (const char* command : {"copy ALPHA.QBW alpha.qbw", "copy alpha.qbw .", "copy ALPHA.QBW"}) {
    SCOPED_TRACE(command);
    EXPECT_EQ(run(command), (Rows{"File cannot be copied onto itself", "        0 file(s) copied"}));
    // Opening the target for writing before comparing the two files would have emptied the source.
    EXPECT_EQ(readBytes("ALPHA.QBW"), "data");
    EXPECT_EQ(names(), Names{"ALPHA.QBW"});
  }
}

TEST_F(CommandTest, CopyOfAMissingSourceMakesNoTarget) {
  EXPECT_EQ(run("copy EXTEN.QBW EXTEN.BAK"),
            (Rows{"File not found - EXTEN.QBW", "        0 file(s) copied"}));
  // The message repeats the source as it was typed, directory and backslash included.
  EXPECT_EQ(run("copy nodir\\EXTEN.QBW EXTEN.BAK"),
            (Rows{"File not found - nodir\\EXTEN.QBW", "        0 file(s) copied"}));
  EXPECT_EQ(names(), Names{});
}

TEST_F(CommandTest, FailedCopyLeavesNoPartOfAFile) {
  writeBytes("ALPHA.QBW", "new contents of the data file");
  writeBytes("ALPHA.BAK", "old back-up");
  for (const char* command : {"copy ALPHA.QBW ALPHA.BAK", "copy ALPHA.QBW NEW.BAK"}) {
    SCOPED_TRACE(command);
    // Declared inside the loop, so each command starts with its own fault, once with an existing
    // target and once with a new one.
    testing::HostCallFaults faults;
    faults.failWritesAfter(5, ENOSPC);
    EXPECT_EQ(run(command), (Rows{"Insufficient disk space", "        0 file(s) copied"}));
  }
  // The old back-up survives whole, so a copy must not write over its target in place: the target
  // may change only once all the bytes are written.
  EXPECT_EQ(readBytes("ALPHA.BAK"), "old back-up");
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW"}));

  struct Case {
    const char* command;
    const char* message;
  };
  const Case cases[] = {
      {"copy ALPHA.QBW nodir\\ALPHA.BAK", "Invalid path"},
      {"copy ALPHA.QBW nodir\\", "Invalid path"},
      {"copy ALPHA.QBW E:\\ALPHA.BAK", "Invalid drive"},
      {"copy ALPHA.QBW A*.BAK", "Invalid filename"},
      {"copy", "Required parameter missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Only the first row is compared. at() throws when the command shows nothing, which fails the
    // test instead of reading past the end.
    EXPECT_EQ(run(c.command).at(0), c.message);
  }
  EXPECT_EQ(names(), (Names{"ALPHA.BAK", "ALPHA.QBW"}));
}

TEST_F(CommandTest, DelRemovesTheFile) {
  writeBytes("TEMP.QBW", "work");
  // Success shows nothing at all; the same command again finds no file and says so.
  EXPECT_EQ(run("del temp.qbw"), Rows{});
  EXPECT_EQ(names(), Names{});
  EXPECT_EQ(run("del temp.qbw"), Rows{"File not found"});
}

TEST_F(CommandTest, NothingButTheKnownCommandsRuns) {
  EXPECT_EQ(run("cd > curdir.qbw"), Rows{"Bad command or file name"});
  EXPECT_EQ(run("format c:"), Rows{"Bad command or file name"});
  // Redirection has no meaning here: ">" is taken as the path, so listing.txt is one word too
  // many. In the next line ";rm" is the path and "-rf" the surplus word.
  EXPECT_EQ(run("dir > listing.txt"), Rows{"Too many parameters - listing.txt"});
  EXPECT_EQ(run("dir ;rm -rf ."), Rows{"Too many parameters - -rf"});
  EXPECT_EQ(names(), Names{});
}

class PrinterTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    fs::create_directory("bin");
    // PATH holds this directory alone, so an lp installed on the host is not found. A script
    // therefore has to name other programs by their full path, as /bin/cat below.
    const std::string bin = (dir_ / "bin").string();
    ::setenv("PATH", bin.c_str(), 1);
    writeBytes("ALPHAPRN.QBW", "page 1\r\n\f");
  }
  // A stand-in spooler; the program never runs a shell, this test does.
  void installSpooler(const std::string& body) {
    writeBytes("bin/lp", "#!/bin/sh\n" + body);
    // Without the execute permission the script could not be started as a program.
    fs::permissions("bin/lp", fs::perms::owner_all);
  }
};

// A printer that cannot be reached keeps its message on the screen until a key.
TEST_F(PrinterTest, WithoutASpoolerThePrinterIsUnreachable) {
  // The bin directory is still empty, so no lp is found; the "x" answers the pause.
  EXPECT_EQ(run("copy alphaprn.qbw lpt1", "x"),
            (Rows{"lp is not installed (Debian package cups-client); ALPHAPRN.QBW was written.",
                  "Press any key to continue . . ."}));
  EXPECT_FALSE(keysLeft_);
}

TEST_F(PrinterTest, TheSpoolerGetsTheFileUnchanged) {
  const std::string printed = (dir_ / "printed").string();
  // The script writes the number of its arguments and the first of them to printed.args, copies
  // the file to printed, then writes one line to each output stream. The first ">" starts the
  // .args file anew on every run.
  installSpooler("echo \"$#\" > " + printed + ".args\necho \"$1\" >> " + printed +
                 ".args\n/bin/cat \"$1\" > " + printed +
                 "\necho 'request id is LPT1-7 (1 file(s))'\necho 'to stderr' >&2\n");
  for (const char* command : {"copy alphaprn.qbw lpt1", "copy ALPHAPRN.QBW LPT1:", "copy alphaprn.qbw prn"}) {
    SCOPED_TRACE(command);
    // Otherwise the output of the command before could satisfy the check on this one.
    fs::remove(printed);
    EXPECT_EQ(run(command),
              (Rows{"request id is LPT1-7 (1 file(s))", "to stderr", "        1 file(s) copied"}));
    EXPECT_EQ(readBytes(printed), "page 1\r\n\f");
    // One argument only, with "./" in front, so that a name beginning with "-" cannot be read as
    // an option.
    EXPECT_EQ(readBytes(printed + ".args"), "1\n./ALPHAPRN.QBW\n");
  }
}

TEST_F(PrinterTest, AFailingSpoolerShowsItsMessages) {
  installSpooler("echo 'lp: Error - scheduler not responding' >&2\nexit 3\n");
  EXPECT_EQ(run("copy alphaprn.qbw lpt1", "x"),
            (Rows{"lp: Error - scheduler not responding", "Unable to reach printer LPT1: lp failed with status 3",
                  "ALPHAPRN.QBW was written, not printed.", "Press any key to continue . . ."}));
  EXPECT_FALSE(keysLeft_);
  // The shell ends itself with SIGTERM, number 15, before writing anything. There is no exit
  // status to report, and the rows begin with the command's own message.
  installSpooler("kill -TERM $$\n");
  EXPECT_EQ(run("copy alphaprn.qbw lpt1", "x"),
            (Rows{"Unable to reach printer LPT1: lp ended by signal 15", "ALPHAPRN.QBW was written, not printed.",
                  "Press any key to continue . . ."}));
  // No printer is involved when the file is missing: no key is asked for.
  EXPECT_EQ(run("copy missing.qbw lpt1"),
            (Rows{"File not found - missing.qbw", "        0 file(s) copied"}));
}

class ListingTest : public CommandTest {
 protected:
  // One level down, so that ".." is the test's own directory and no other
  // test running meanwhile changes its date.
  void SetUp() override {
    CommandTest::SetUp();
    // Kept because dir_ is about to move one level down; TearDown puts it back, so that the base
    // cleans up the directory it made and not just LISTING.
    outer_ = dir_;
    dir_ /= "LISTING";
    fs::create_directory(dir_);
    fs::current_path(dir_);
    writeDated("a.zip", std::string(1234, 'z'));
    writeDated("README", "hello");
    writeDated("ABC.TXT", "");
    writeDated("AC.TXT", "");
    writeDated(".hidden", "");
    fs::create_directory("sub");
    writeDated("sub/IN.TXT", "");
    // Adding an entry changes the modification time of the directory that holds it, so the
    // directories get their date after everything is in place.
    for (const char* directory : {"sub", ".", ".."}) setDate(directory);
    here_ = fs::current_path().string();
  }
  void TearDown() override {
    dir_ = outer_;
    CommandTest::TearDown();
  }
  std::string here_;
  fs::path outer_;
};

TEST_F(ListingTest, NormalFormShowsNameExtensionSizeAndStamp) {
  const Rows rows = run("dir");
  // Three heading rows, seven entries and the total. The entries are ".", "..", four files and
  // SUB; .hidden is neither listed nor counted.
  ASSERT_EQ(rows.size(), 11u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], " Directory of " + here_);
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], ".            <DIR>      12-22-26  3:04p");
  EXPECT_EQ(rows[4], "..           <DIR>      12-22-26  3:04p");
  EXPECT_EQ(rows[5], "A        ZIP      1234  12-22-26  3:04p");
  EXPECT_EQ(rows[6], "ABC      TXT         0  12-22-26  3:04p");
  EXPECT_EQ(rows[7], "AC       TXT         0  12-22-26  3:04p");
  EXPECT_EQ(rows[8], "README               5  12-22-26  3:04p");
  EXPECT_EQ(rows[9], "SUB          <DIR>      12-22-26  3:04p");
  // The free space differs from host to host, so only the two ends of this row are compared.
  EXPECT_EQ(rows[10].substr(0, 18), "        7 File(s) ");
  EXPECT_TRUE(rows[10].ends_with(" bytes free"));
}

TEST_F(ListingTest, WideFormAndPatterns) {
  fs::create_directories("croot/DL");
  writeDated("croot/DL/X.ZIP", "");
  writeDated("croot/DL/Y.ARC", "");
  ::setenv("QNBW_DRIVE_C", (here_ + "/croot").c_str(), 1);
  struct Case {
    std::string command;
    bool drive;           // a drive letter adds the volume row
    std::string heading;  // the Directory of row
    std::string entries;  // the first row of entries
  };
  // The expected row is the first of the wide form, five names at most. "." and ".." appear for a
  // whole directory and for "*.", but not for C:\, which is a root.
  const Case cases[] = {
      {"dir/w/p", false, here_, "[.]             [..]            A.ZIP           ABC.TXT         AC.TXT"},
      {"DIR /W", false, here_, "[.]             [..]            A.ZIP           ABC.TXT         AC.TXT"},
      {"dir *.zip /w", false, here_, "A.ZIP"},
      {"dir *.ZIP/w", false, here_, "A.ZIP"},
      {"dir A?C.* /w", false, here_, "ABC.TXT"},
      {"dir a?.txt/w", false, here_, "AC.TXT"},
      {"dir a?.zip/w", false, here_, "A.ZIP"},  // a trailing ? also matches no character
      {"dir readme /w", false, here_, "README"},
      {"dir *. /w", false, here_, "[.]             [..]            [CROOT]         README          [SUB]"},
      {"dir sub /w", false, here_ + "/sub", "[.]             [..]            IN.TXT"},
      {"dir SUB\\*.txt/w", false, here_ + "/sub", "IN.TXT"},
      {"dir " + here_ + "/sub/w", false, here_ + "/sub", "[.]             [..]            IN.TXT"},
      {"dir c:\\dl/w", true, here_ + "/croot/DL", "[.]             [..]            X.ZIP           Y.ARC"},
      {"dir c:\\dl\\*.arc /W", true, here_ + "/croot/DL", "Y.ARC"},
      {"dir C:\\ /w", true, here_ + "/croot", "[DL]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const Rows rows = run(c.command);
    // The volume row moves all later rows down by one: the heading is rows[1] without a drive and
    // rows[2] with one.
    const std::size_t volume = c.drive ? 1 : 0;
    ASSERT_GE(rows.size(), 5 + volume);
    if (volume) {
      EXPECT_EQ(rows[1], " Volume in drive C has no label");
    }
    EXPECT_EQ(rows[1 + volume], " Directory of " + c.heading);
    EXPECT_EQ(rows[3 + volume], c.entries);
    EXPECT_NE(rows.back().find(" File(s) "), std::string::npos);
  }
}

TEST_F(ListingTest, WhatIsNotThereIsNotFound) {
  struct Case {
    const char* command;
    Rows rows;
  };
  // A directory that exists gets its heading before "File not found"; one that does not gets only
  // the empty row. A refused drive or switch is reported before any row of the listing is written.
  const Case cases[] = {
      {"dir *.xyz", {"", " Directory of " + here_, "", "File not found"}},
      {"dir \\no\\such\\place", {"", "File not found"}},
      {"dir nodir\\*.*", {"", "File not found"}},
      {"dir e:\\temp", {"Invalid drive"}},
      {"dir /s", {"Invalid switch - /S"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(run(c.command), c.rows);
  }
}

TEST_F(ListingTest, LongNamesStayWithinTheRow) {
  writeDated("a-very-long-name-for-a-host-file.tar.gz", "");
  fs::create_directory("an-even-longer-directory-name-that-goes-on-and-on-and-on-forever");
  for (const char* command : {"dir *.gz", "dir an*", "dir *.gz/w", "dir an*/w"}) {
    SCOPED_TRACE(command);
    const Rows rows = run(command);
    ASSERT_EQ(rows.size(), 5u);  // nothing ran over into a row of its own
    for (const std::string& row : rows) EXPECT_LT(row.size(), 80u);
  }
  // Both shortened names take 15 of the 16 columns, which keeps a blank before the next name; the
  // brackets of a directory count towards the 15.
  EXPECT_EQ(run("dir *.gz/w")[3], "A-VERY-LONG-NA~");
  EXPECT_EQ(run("dir an*/w")[3], "[AN-EVEN-LONG~]");
}

TEST_F(ListingTest, PauseWaitsForAKeyEachScreen) {
  for (int i = 0; i < 40; ++i) writeDated("F" + std::to_string(100 + i) + ".DAT", "");
  // 7 + 40 entries, 3 heading rows and the total: 51 rows, three screens.
  WatchingBackend backend("xy");
  Console console(backend);
  // These two rows belong to the first screen as well. With three heading rows and 18 entries, "."
  // to F112, they fill 23 rows, and the prompt goes on row 24.
  console.writeLine("title bar");
  console.writeLine();
  runCommand(console, "dir/p");
  EXPECT_FALSE(backend.keysLeft());
  ASSERT_EQ(backend.seen.size(), 2u);
  const auto& first = backend.seen[0];
  EXPECT_EQ(trimmed(first[0]), "title bar");
  EXPECT_EQ(trimmed(first[3]), " Directory of " + here_);
  EXPECT_EQ(trimmed(first[22]).substr(0, 12), "F112     DAT");
  EXPECT_EQ(trimmed(first[23]), "Press any key to continue . . .");
  const auto& second = backend.seen[1];
  EXPECT_EQ(trimmed(second[0]).substr(0, 12), "F113     DAT");
  EXPECT_EQ(trimmed(second[22]).substr(0, 12), "F135     DAT");
  EXPECT_EQ(trimmed(second[23]), "Press any key to continue . . .");
  // After the second key, F136 to F139, README, SUB and the total are left. These seven lines push
  // the older ones up instead of starting on an empty screen, so the total ends on row 23.
  EXPECT_EQ(console.screen().rowText(22).substr(0, 3), "SUB");
  EXPECT_EQ(console.screen().rowText(23).substr(0, 17), "       47 File(s)");

  EXPECT_EQ(run("dir", "k").back().substr(0, 17), "       47 File(s)");
  EXPECT_TRUE(keysLeft_);  // no pause without /P
}

}  // namespace
}  // namespace qnbw
