/*
 * Exercises the file layer from name lookup and error numbers to reading, and above all how
 * OutputFile replaces a file through a hidden temporary or writes it in place. A typical test puts
 * old bytes on disk, opens the file, writes, and then commits, drops or fails it. It then checks
 * both the contents and the sorted directory listing, where a leftover temporary would show.
 * Failing disks are imitated with failWritesAfterForTesting, whose byte allowance and errno are
 * set outside the OutputFile objects, so a test that goes on after the failure lifts it with -1.
 */
#include "host/DosNames.h"
#include "host/HostErrors.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "host/Temporaries.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "support/TempDir.h"

namespace qnbw {
namespace {

using testing::readBytes;
using testing::writeBytes;

namespace fs = std::filesystem;

class HostFilesTest : public testing::TempDirTest {
 protected:
  // The names in the test directory, sorted: shows leftover temporaries.
  std::vector<std::string> names(const fs::path& where = ".") const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(where)) out.push_back(entry.path().filename());
    // directory_iterator promises no order, so the names are sorted to be compared with a fixed
    // list.
    std::sort(out.begin(), out.end());
    return out;
  }
  // A plain function pointer is taken, so only lambdas without captures fit. The tables below
  // expect 0 where the action raises nothing.
  static int errorOf(void (*action)()) { return testing::errorNumberOf(action); }
  // The hidden temporary of a Replace of the file: ".NAME.qnbw-" and six characters.
  static bool isTemporaryOf(const std::string& name, const std::string& file) {
    const std::string stem = "." + file + ".qnbw-";
    // For "ALPHA.QBW" the stem has 16 characters, so a name of 22 fits; ".ALPHA.QBW.qnbw-short"
    // has 21 and does not.
    return name.size() == stem.size() + 6 && name.starts_with(stem);
  }
};

using Names = std::vector<std::string>;

TEST_F(HostFilesTest, FindsNamesWhateverTheirCase) {
  writeBytes("SETUP.QBW", "s");
  fs::create_directory("Sub");
  writeBytes("Sub/inner.txt", "i");
  struct Case {
    const char* dosName;
    bool forCreate;
    const char* host;
  };
  // Both separators are accepted, and directories on the way are matched without regard to case
  // just as the last component is. A missing last component is no error: it comes back in upper
  // case for creation and as typed otherwise.
  const Case cases[] = {
      {"setup.qbw", false, "SETUP.QBW"},
      {"SETUP.QBW", true, "SETUP.QBW"},
      {"sub\\INNER.TXT", false, "Sub/inner.txt"},
      {"SUB/inner.txt", true, "Sub/inner.txt"},
      {"sub\\new.bak", true, "Sub/NEW.BAK"},  // only the last component is made upper case
      {"sub\\new.bak", false, "Sub/new.bak"},
      {"sub\\", false, "Sub"},
      {".\\sub\\..\\setup.qbw", false, "./Sub/../SETUP.QBW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosName);
    EXPECT_EQ(hostPath(c.dosName, c.forCreate), c.host);
  }
  // The directory of the test is given in host form and the rest in DOS form, so one name mixes
  // both separators.
  const std::string root = dir_.string();
  EXPECT_EQ(hostPath(root + "\\SUB\\Inner.Txt"), root + "/Sub/inner.txt");
}

TEST_F(HostFilesTest, PrefersExactThenUpperThenSortedSpelling) {
  writeBytes("setup.QBW", "1");
  writeBytes("SETUP.QBW", "2");
  writeBytes("Setup.qbw", "3");
  // All three files match when case is ignored; the exact spelling is preferred even though an
  // upper-case file stands beside it.
  EXPECT_EQ(hostPath("Setup.qbw"), "Setup.qbw");
  EXPECT_EQ(hostPath("setup.qbw"), "SETUP.QBW");
  fs::remove("SETUP.QBW");
  // The rule for upper case no longer applies after the removal, so the choice falls to the first
  // match in byte order.
  writeBytes("SeTuP.qbw", "4");
  EXPECT_EQ(hostPath("SETUP.qbw"), "SeTuP.qbw");  // 'T' sorts before 't'
}

TEST_F(HostFilesTest, MissingDirectoryOnTheWayIsPathNotFound) {
  writeBytes("FILE.TXT", "f");
  // Only the last component may be missing. The lookup itself raises when a directory before it
  // does not exist, and the constructors below report the same number.
  EXPECT_EQ(errorOf([] { hostPath("nodir\\x.txt"); }), 76);
  EXPECT_EQ(errorOf([] { InputFile in("nodir\\x.txt"); }), 76);
  // "file.txt" finds FILE.TXT, which exists but is no directory, so nothing can be looked up below
  // it.
  EXPECT_EQ(errorOf([] { InputFile in("file.txt\\x"); }), 76);  // ENOTDIR
  EXPECT_EQ(errorOf([] { OutputFile out("nodir\\x.txt", OutputFile::Mode::Replace); }), 76);
}

TEST_F(HostFilesTest, DriveLettersMapThroughTheEnvironment) {
  fs::create_directories("croot/TELIX");
  writeBytes("croot/TELIX/SETUP.QBW", "s");
  const std::string root = (dir_ / "croot").string();
  ::setenv("QNBW_DRIVE_C", root.c_str(), 1);
  struct Case {
    const char* dosName;
    std::string host;
  };
  // The drive letter counts in either case. "c:telix\\new.qbw" has no backslash after the colon
  // and is still taken from the drive's root, and its missing last component stays as typed.
  const Case cases[] = {
      {"C:\\TELIX\\setup.qbw", root + "/TELIX/SETUP.QBW"},
      {"c:\\telix", root + "/TELIX"},
      {"c:telix\\new.qbw", root + "/TELIX/new.qbw"},
      {"C:", root},
      {"C:\\", root},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dosName);
    EXPECT_EQ(hostPath(c.dosName), c.host);
  }
  // A drive without a variable is a path not found, not a bad name. The second check asks for the
  // drive that has just been unmapped.
  EXPECT_EQ(errorOf([] { hostPath("D:\\TELIX"); }), 76);
  ::unsetenv("QNBW_DRIVE_C");
  EXPECT_EQ(errorOf([] { hostPath("C:\\TELIX"); }), 76);
}

TEST_F(HostFilesTest, BadDosNames) {
  struct Case {
    std::string_view name;
    bool bad;
  };
  // Blanks, "..", drive letters and backslashes are allowed; wildcards, quotes, redirection signs,
  // control characters and the empty name are not. The embedded NUL survives only because the view
  // is given its length.
  const Case cases[] = {
      {"", true},           {"A*B", true},         {"A?.ZIP", true},        {"\"A\"", true},
      {"A<B", true},        {"A>B", true},         {"A|B", true},           {"A\tB", true},
      {std::string_view("A\0B", 3), true},         {"ALPHA.BAK", false},    {"NO", false},
      {"C:\\TELIX\\X.BAK", false},                 {"a b.txt", false},      {"..\\X", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name));
    EXPECT_EQ(isBadDosName(c.name), c.bad);
  }
  // Reading, replacing and touching all refuse a bad name with 64. A name of 300 characters breaks
  // no rule on characters, but the system finds it too long, and it ends with the same number.
  EXPECT_EQ(errorOf([] { InputFile in("A*B"); }), 64);
  EXPECT_EQ(errorOf([] { OutputFile out("A?B", OutputFile::Mode::Replace); }), 64);
  EXPECT_EQ(errorOf([] { touchFile("A|B"); }), 64);
  EXPECT_EQ(errorOf([] { touchFile(std::string(300, 'X')); }), 64);  // ENAMETOOLONG
  EXPECT_FALSE(fileExists("A*B"));
}

TEST_F(HostFilesTest, HostErrorsBecomeProgramErrors) {
  struct Case {
    int hostErrno;
    int number;
  };
  // Several host errors share one program number, and those without a number of their own, such as
  // EIO and ENXIO, become 57.
  const Case cases[] = {
      {ENOENT, 53}, {ENOTDIR, 76},    {EACCES, 75}, {EPERM, 75},  {EISDIR, 75},
      {EROFS, 75},  {ENOSPC, 61},     {EDQUOT, 61}, {EMFILE, 67}, {ENFILE, 67},
      {EINVAL, 64}, {ENAMETOOLONG, 64}, {EIO, 57},  {ENXIO, 57},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hostErrno);
    try {
      raiseHostError(c.hostErrno, "open /some/path");
      ADD_FAILURE() << "no error raised";
    } catch (const ProgramError& error) {
      EXPECT_EQ(error.number(), c.number);
      // The text keeps the system's own wording after the caller's, so errors that share a number
      // can still be told apart.
      EXPECT_EQ(std::string(error.what()),
                std::string("open /some/path: ") + std::strerror(c.hostErrno));
    }
  }
}

TEST_F(HostFilesTest, OpeningFailuresNameTheFile) {
  fs::create_directory("ADIR");
  try {
    InputFile in("missing.txt");
    ADD_FAILURE() << "opened a missing file";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), 53);
    // In the current directory a missing file is 53 and not 76, and the message holds the path
    // that was tried.
    EXPECT_STREQ(error.what(), "open missing.txt: No such file or directory");
  }
  // The system lets a directory be opened for reading, so the constructor has to find out for
  // itself that it is no file.
  EXPECT_EQ(errorOf([] { InputFile in("adir"); }), 75);
  EXPECT_EQ(errorOf([] { OutputFile out("adir", OutputFile::Mode::Replace); }), 75);
  EXPECT_EQ(errorOf([] { OutputFile out("adir", OutputFile::Mode::Direct); }), 75);
  EXPECT_EQ(errorOf([] { touchFile("adir"); }), 75);
}

// A file or directory nobody may write, in a directory anybody may: the
// refusal is the file layer's own, not a side effect of an unwritable
// directory. Run as a user whom permissions bind, root or not.
TEST_F(HostFilesTest, ReadOnlyPlacesAreAccessErrors) {
  // The actions may run as another user, who must be able to create files here; otherwise each
  // refusal below could come from this directory.
  fs::permissions(dir_, fs::perms::all, fs::perm_options::replace);
  writeBytes("LOCKED.QBW", "old");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions("LOCKED.QBW", readOnly, fs::perm_options::replace);
  fs::create_directory("RO");
  // The execute bits stay set so that names inside can still be looked up; only writing is denied.
  fs::permissions("RO", readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::replace);
  struct Case {
    const char* what;
    void (*action)();
    int number;
  };
  // The first case must succeed: it proves that the user can create and rename in this directory.
  // Renaming over a read-only file would then be allowed by the system, so the 75 for LOCKED.QBW
  // has to come from a check of the file's own mode.
  const Case cases[] = {
      {"a new file beside it", [] {
         OutputFile out("FREE.QBW", OutputFile::Mode::Replace);
         out.write("free");
         out.commit();
       }, 0},
      {"replace a read-only file", [] {
         OutputFile out("locked.qbw", OutputFile::Mode::Replace);
         out.write("new");
         out.commit();
       }, 75},
      {"write it in place", [] { OutputFile out("locked.qbw", OutputFile::Mode::Direct); }, 75},
      {"a new file in a read-only directory", [] { OutputFile out("ro\\NEW.QBW", OutputFile::Mode::Replace); }, 75},
      {"a back-up name there", [] { touchFile("ro\\NEW.QBW"); }, 75},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int number = testing::asUserBoundByPermissions([&] { return errorOf(c.action); });
    // A negative number is no error number but says that the action could not be run as such a
    // user.
    if (number < 0) GTEST_SKIP() << "no process could run as a user whom permissions bind";
    EXPECT_EQ(number, c.number);
  }
  EXPECT_EQ(readBytes("LOCKED.QBW"), "old");
  EXPECT_EQ(readBytes("FREE.QBW"), "free");
  // A refused action leaves nothing behind, neither a temporary nor an empty target.
  EXPECT_EQ(names("RO"), Names{});
  EXPECT_EQ(names(), (Names{"FREE.QBW", "LOCKED.QBW", "RO"}));
}

TEST_F(HostFilesTest, InputFileReadsTheBytes) {
  // The length 6 is given because the text holds a NUL; line ends and NUL must come through
  // unchanged.
  writeBytes("LOG.USE", std::string("a\r\nb\0c", 6));
  InputFile in("log.use");
  EXPECT_EQ(in.path(), "LOG.USE");
  // Each read asks for at most 4 bytes, so the six bytes need more than one call, and a result of
  // 0 ends the loop.
  char buffer[16];
  std::string got;
  while (const std::size_t n = in.read(buffer, 4)) got.append(buffer, n);
  EXPECT_EQ(got, std::string("a\r\nb\0c", 6));
}

TEST_F(HostFilesTest, ReplaceKeepsSpellingAndModeOfTheOldFile) {
  writeBytes("alpha.qbw", "old contents");
  fs::permissions("alpha.qbw", fs::perms::owner_read | fs::perms::owner_write,
                  fs::perm_options::replace);
  {
    OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
    out.write("new ");
    out.write("contents");
    EXPECT_EQ(readBytes("alpha.qbw"), "old contents");  // untouched until the commit
    out.commit();
  }
  EXPECT_EQ(readBytes("alpha.qbw"), "new contents");
  // The new contents come in another file, so the old one's permissions must be carried over to
  // it.
  EXPECT_EQ(fs::status("alpha.qbw").permissions(), fs::perms::owner_read | fs::perms::owner_write);
  // The old lower-case spelling survives although the file was opened in upper case.
  EXPECT_EQ(names(), Names{"alpha.qbw"});
}

TEST_F(HostFilesTest, ReplaceCreatesANewFileInUpperCase) {
  // The mask is fixed so that the expected mode does not depend on who runs the test: 0666 without
  // the bits of 022 is 0644. It belongs to the process and is put back afterwards.
  const mode_t mask = ::umask(022);
  {
    OutputFile out("exten.qbw", OutputFile::Mode::Replace);
    out.write("x");
    out.commit();
  }
  ::umask(mask);
  EXPECT_EQ(names(), Names{"EXTEN.QBW"});
  struct stat st;
  ASSERT_EQ(::stat("EXTEN.QBW", &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
}

TEST_F(HostFilesTest, ReplaceNotCommittedLeavesTheOldFile) {
  writeBytes("SETUP.QBW", "old");
  {
    OutputFile out("setup.qbw", OutputFile::Mode::Replace);
    out.write("half");
    // the temporary stands beside the file
    const Names both = names();
    // '.' sorts before 'S', so the temporary comes first.
    ASSERT_EQ(both.size(), 2u);
    EXPECT_TRUE(isTemporaryOf(both[0], "SETUP.QBW")) << both[0];
    // The bytes are in the temporary before any commit, so write does not hold them back.
    EXPECT_EQ(readBytes(both[0]), "half");
    EXPECT_EQ(both[1], "SETUP.QBW");
  }
  EXPECT_EQ(readBytes("SETUP.QBW"), "old");
  EXPECT_EQ(names(), Names{"SETUP.QBW"});
  {
    // No old file exists here, so dropping the object must leave no trace of the name at all.
    OutputFile out("NEW.QBW", OutputFile::Mode::Replace);
    out.write("half");
  }
  EXPECT_EQ(names(), Names{"SETUP.QBW"});
}

TEST_F(HostFilesTest, FullDiskDuringReplaceLeavesTheOldFileWhole) {
  const std::string old = "HEADER\r\n221222\r\n30405\r\n3\r\nA.ZIP       \r\n";
  writeBytes("ALPHA.QBW", old);
  // It stays 0 if nothing is raised, and the check for 61 then fails.
  int number = 0;
  try {
    OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
    // Set after the file is open. The first write takes 8 of the 10 bytes, the second needs 8 and
    // finds only 2.
    failWritesAfterForTesting(10, ENOSPC);
    out.write("HEADER\r\n");
    out.write("221223\r\n");  // passes the 10 bytes allowed
    out.commit();
  } catch (const ProgramError& error) {
    number = error.number();
  }
  EXPECT_EQ(number, 61);
  // By now the OutputFile is destroyed, as leaving the try block ends it before the handler runs.
  EXPECT_EQ(readBytes("ALPHA.QBW"), old);
  EXPECT_EQ(names(), Names{"ALPHA.QBW"});
}

TEST_F(HostFilesTest, FailedWriteDiscardsAtOnceAndFailsLaterCalls) {
  OutputFile out("NEW.QBW", OutputFile::Mode::Replace);
  failWritesAfterForTesting(0, EIO);
  try {
    out.write("x");
    ADD_FAILURE() << "write passed";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), 57);
  }
  // With writing possible again, the later calls can fail only because the object remembers its
  // failure.
  failWritesAfterForTesting(-1, 0);
  EXPECT_EQ(names(), Names{});  // gone before the object is
  EXPECT_THROW(out.write("y"), ProgramError);
  EXPECT_THROW(out.commit(), ProgramError);
  EXPECT_EQ(names(), Names{});
}

TEST_F(HostFilesTest, CommitTogetherPutsEveryFileInPlace) {
  writeBytes("ALPHA.QBW", "old alpha");
  OutputFile alpha("ALPHA.QBW", OutputFile::Mode::Replace);
  OutputFile exten("EXTEN.QBW", OutputFile::Mode::Replace);
  // A Direct file may be committed in one set with Replace files.
  OutputFile print("ALPHAPRN.QBW", OutputFile::Mode::Direct);
  alpha.write("new alpha");
  exten.write("new exten");
  print.write("printed");
  alpha.startFlush();  // the disk begins while the program goes on
  // Once the flush has started the contents are final, and a further write is refused.
  EXPECT_THROW(alpha.write("more"), ProgramError);
  // Flushing does not put the file in place; the old contents stay visible until the commit.
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  OutputFile* files[] = {&alpha, &exten, &print};
  commitTogether(files);
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new alpha");
  EXPECT_EQ(readBytes("EXTEN.QBW"), "new exten");
  EXPECT_EQ(readBytes("ALPHAPRN.QBW"), "printed");
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "ALPHAPRN.QBW", "EXTEN.QBW"}));
  alpha.commit();  // committed already: nothing more happens
}

TEST_F(HostFilesTest, CommitTogetherAfterAFailedWriteChangesNoFile) {
  writeBytes("ALPHA.QBW", "old alpha");
  writeBytes("EXTEN.QBW", "old exten");
  OutputFile alpha("ALPHA.QBW", OutputFile::Mode::Replace);
  OutputFile exten("EXTEN.QBW", OutputFile::Mode::Replace);
  alpha.write("new alpha");
  // "new exten" has 9 bytes and only 3 are allowed, so this write fails while alpha's has already
  // passed.
  failWritesAfterForTesting(3, ENOSPC);
  EXPECT_THROW(exten.write("new exten"), ProgramError);
  failWritesAfterForTesting(-1, 0);
  // alpha is complete by itself, but one failed member must keep the whole set from being put in
  // place.
  OutputFile* files[] = {&alpha, &exten};
  try {
    commitTogether(files);
    ADD_FAILURE() << "commit passed";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), 61);  // the write's error, not the discarded file's
  }
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  EXPECT_EQ(readBytes("EXTEN.QBW"), "old exten");
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "EXTEN.QBW"}));
  EXPECT_THROW(alpha.commit(), ProgramError);  // discarded with the set
}

TEST_F(HostFilesTest, AFileFlushingWhenDroppedLeavesNoTemporary) {
  writeBytes("ALPHA.QBW", "old");
  {
    OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
    out.write("new");
    // The object is destroyed right after this, without a commit, so it must clean up even though
    // a flush was begun.
    out.startFlush();
  }
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old");
  EXPECT_EQ(names(), Names{"ALPHA.QBW"});
}

TEST_F(HostFilesTest, TheOldContentMayGoOnAThreadOfItsOwn) {
  writeBytes("ALPHA.QBW", "old");
  ::link("ALPHA.QBW", "SAME.QBW");  // a second name keeps the old content, as with a rename
  // This setting is shared by all files, so it is switched on before the commit and off again for
  // the tests that follow.
  disposeInBackground(true);
  {
    OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
    out.write("new");
    out.commit();
    EXPECT_EQ(readBytes("ALPHA.QBW"), "new");  // in place when the commit returns
  }
  // Waiting here keeps a disposal from running on while the directory is checked.
  awaitDisposals();
  disposeInBackground(false);
  // The second name still leads to the old file, which shows that the commit replaced the file and
  // did not write into it.
  EXPECT_EQ(readBytes("SAME.QBW"), "old");
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "SAME.QBW"}));
}

// The files before a failed rename are taken back: one that was there has
// its old content again, one that was not is gone again.
TEST_F(HostFilesTest, ARenameThatFailsTakesBackTheOnesBeforeIt) {
  writeBytes("ALPHA.QBW", "old alpha");
  OutputFile first("ALPHA.QBW", OutputFile::Mode::Replace);
  OutputFile second("A.QBW", OutputFile::Mode::Replace);
  OutputFile third("B.QBW", OutputFile::Mode::Replace);
  OutputFile fourth("C.QBW", OutputFile::Mode::Replace);
  for (OutputFile* file : {&first, &second, &third, &fourth}) file->write("new");
  // Made only after the files are open, since opening a Replace on a directory is refused with 75
  // at once. This way the obstacle is first met at the third rename, with two files already in
  // place.
  fs::create_directory("B.QBW");  // the rename over it fails
  OutputFile* files[] = {&first, &second, &third, &fourth};
  EXPECT_THROW(commitTogether(files), ProgramError);
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old alpha");
  EXPECT_TRUE(fs::is_directory("B.QBW"));
  // A.QBW had no old content and is gone again; C.QBW never appears, and no temporary is left.
  EXPECT_EQ(names(), (Names{"ALPHA.QBW", "B.QBW"}));
}

// A temporary that a program ended by force left goes at the next start;
// one that a living writer holds stays, and so does every other name.
TEST_F(HostFilesTest, StaleTemporariesGoThoseInUseStay) {
  writeBytes("ALPHA.QBW", "old");
  // A stale name ends in exactly six characters after the dash. "Ab12Cd" and "xyzXYZ" fit, "short"
  // has five, and "Ab12Cd.keep" goes on too long.
  writeBytes(".ALPHA.QBW.qnbw-Ab12Cd", "left by a killed run");
  writeBytes(".EXTEN.QBW.qnbw-xyzXYZ", "left too");
  writeBytes(".ALPHA.QBW.qnbw-short", "not of that pattern");
  writeBytes(".ALPHA.QBW.qnbw-Ab12Cd.keep", "not of that pattern");
  // The name fits the pattern, but it is a directory and must stay.
  fs::create_directory(".B.QBW.qnbw-dir123");
  // Opened before the clean-up, so that one temporary in the directory has a living writer.
  OutputFile writing("ALPHA.QBW", OutputFile::Mode::Replace);
  writing.write("new");
  removeStaleTemporaries(".");
  Names left = names();
  // The one being written.
  const auto held = std::find_if(left.begin(), left.end(), [](const std::string& name) {
    // The six characters are not known beforehand, so the held temporary is found by its pattern.
    // The planted stale name fits that pattern too and is excluded, or it could be mistaken for
    // the held one if it were left.
    return isTemporaryOf(name, "ALPHA.QBW") && name != ".ALPHA.QBW.qnbw-Ab12Cd";
  });
  ASSERT_NE(held, left.end());
  left.erase(held);
  EXPECT_EQ(left, (Names{".ALPHA.QBW.qnbw-Ab12Cd.keep", ".ALPHA.QBW.qnbw-short", ".B.QBW.qnbw-dir123", "ALPHA.QBW"}));
  // The commit still works, so the clean-up did not disturb the temporary in use.
  writing.commit();
  EXPECT_EQ(readBytes("ALPHA.QBW"), "new");
}

TEST_F(HostFilesTest, ReplaceThroughALinkReplacesItsTarget) {
  fs::create_directory("real");
  writeBytes("real/SETUP.QBW", "old");
  fs::create_symlink("real/SETUP.QBW", "SETUP.QBW");
  {
    OutputFile out("setup.qbw", OutputFile::Mode::Replace);
    out.write("new");
    out.commit();
  }
  // A rename onto the link's own name would have turned it into a plain file and left the target
  // old.
  EXPECT_TRUE(fs::is_symlink("SETUP.QBW"));
  EXPECT_EQ(readBytes("real/SETUP.QBW"), "new");
  EXPECT_EQ(names("real"), Names{"SETUP.QBW"});
}

TEST_F(HostFilesTest, SignalHandlersCanDiscardTheTemporary) {
  writeBytes("ALPHA.QBW", "old");
  OutputFile out("ALPHA.QBW", OutputFile::Mode::Replace);
  out.write("new");
  const Names both = names();
  ASSERT_EQ(both.size(), 2u);
  EXPECT_TRUE(isTemporaryOf(both[0], "ALPHA.QBW")) << both[0];
  // Called directly, as a handler would do, while the object is still alive; the temporary must go
  // without waiting for the destructor.
  discardPendingTemporary();
  EXPECT_EQ(names(), Names{"ALPHA.QBW"});
  EXPECT_EQ(readBytes("ALPHA.QBW"), "old");
}

TEST_F(HostFilesTest, DirectWritesInPlace) {
  // The old contents are longer than the new, so a file that was not cut short would show their
  // tail.
  writeBytes("alphaprn.qbw", "a much longer old print file");
  {
    OutputFile out("ALPHAPRN.QBW", OutputFile::Mode::Direct);
    out.write("short");
    out.commit();
  }
  EXPECT_EQ(readBytes("alphaprn.qbw"), "short");
  OutputFile out("EXTENPRN.QBW", OutputFile::Mode::Direct);
  failWritesAfterForTesting(2, ENOSPC);
  try {
    out.write("abc");
    ADD_FAILURE() << "write passed";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), 61);
  }
  // The two bytes allowed stay in the file: Direct mode has no temporary to discard, so a failed
  // write leaves a partial file.
  EXPECT_EQ(readBytes("EXTENPRN.QBW"), "ab");
}

TEST_F(HostFilesTest, TouchRemoveAndExists) {
  touchFile("no");
  // A file created by touching gets its name in upper case, as with any creation.
  EXPECT_EQ(names(), Names{"NO"});
  EXPECT_EQ(readBytes("NO"), "");
  writeBytes("NO", "kept");
  touchFile("No");
  EXPECT_EQ(readBytes("NO"), "kept");
  EXPECT_TRUE(fileExists("no"));
  fs::create_directory("SUB");
  // The name finds SUB, but a directory does not count as a file.
  EXPECT_FALSE(fileExists("sub"));
  removeFile("nO");
  EXPECT_FALSE(fileExists("no"));
  // Removing tells a missing file (53) from a missing directory on the way (76), and refuses to
  // remove a directory (75).
  EXPECT_EQ(errorOf([] { removeFile("temp.qbw"); }), 53);
  EXPECT_EQ(errorOf([] { removeFile("nodir\\temp.qbw"); }), 76);
  EXPECT_EQ(errorOf([] { removeFile("sub"); }), 75);
}

TEST_F(HostFilesTest, CurrentDirectoryIsShownAsPwdShowsIt) {
  // Taken before PWD is changed, as the reference for the cases where PWD is not believed.
  const std::string physical = fs::current_path().string();
  fs::create_directory_symlink(dir_, "link");
  const std::string logical = (dir_ / "link").string();
  ::setenv("PWD", logical.c_str(), 1);
  // The link leads to the current directory, so the path through it is shown as PWD gives it.
  EXPECT_EQ(currentDirectoryText(), logical);
  const std::string dotted = logical + "/.";
  ::setenv("PWD", dotted.c_str(), 1);
  EXPECT_EQ(currentDirectoryText(), physical);
  ::setenv("PWD", "/", 1);  // stale: names another directory
  EXPECT_EQ(currentDirectoryText(), physical);
  ::unsetenv("PWD");
  EXPECT_EQ(currentDirectoryText(), physical);
}

}  // namespace
}  // namespace qnbw
