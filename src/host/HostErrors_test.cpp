/*
 * Checks that host failures reach callers as the program's error numbers, first through the errno
 * mapping alone, then through real files opened, replaced and touched. The later tests set up
 * missing directories, directories in place of files and read-only places, so that the number
 * comes from the whole path through name lookup and file opening. After refused writes the
 * directory is inspected too, for content kept and nothing left behind.
 */
#include "host/HostErrors.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "base/Errors.h"
#include "host/DosNames.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "support/FileLayerTest.h"

namespace qnbw {
namespace {

namespace fs = std::filesystem;
using testing::FileLayerTest;
using testing::Names;
using testing::readBytes;
using testing::writeBytes;

TEST_F(FileLayerTest, HostErrorsBecomeProgramErrors) {
  struct Case {
    int hostErrno;
    int number;
  };
  // Several host errors share one number, so the number alone does not tell them apart; the text
  // checked below still does. EIO and ENXIO have no number of their own and fall to 57.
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
      EXPECT_EQ(std::string(error.what()),
                std::string("open /some/path: ") + std::strerror(c.hostErrno));
    }
  }
}

TEST_F(FileLayerTest, MissingDirectoryOnTheWayIsPathNotFound) {
  writeBytes("FILE.TXT", "f");
  EXPECT_EQ(errorOf([] { hostPath("nodir\\x.txt"); }), 76);
  EXPECT_EQ(errorOf([] { InputFile in("nodir\\x.txt"); }), 76);
  // "file.txt" finds FILE.TXT, which is a plain file, so the path cannot go on through it: 76, not
  // the 53 of a missing file.
  EXPECT_EQ(errorOf([] { InputFile in("file.txt\\x"); }), 76);  // ENOTDIR
  EXPECT_EQ(errorOf([] { OutputFile out("nodir\\x.txt", OutputFile::Mode::Replace); }), 76);
}

TEST_F(FileLayerTest, OpeningFailuresNameTheFile) {
  fs::create_directory("ADIR");
  try {
    InputFile in("missing.txt");
    ADD_FAILURE() << "opened a missing file";
  } catch (const ProgramError& error) {
    EXPECT_EQ(error.number(), 53);
    // The name appears as the caller spelled it, since a component that is not found keeps its
    // spelling.
    EXPECT_STREQ(error.what(), "open missing.txt: No such file or directory");
  }
  // The lower-case name finds ADIR, so these fail for being a directory and not for being missing.
  // Both output modes must refuse in the constructor, before anything is written.
  EXPECT_EQ(errorOf([] { InputFile in("adir"); }), 75);
  EXPECT_EQ(errorOf([] { OutputFile out("adir", OutputFile::Mode::Replace); }), 75);
  EXPECT_EQ(errorOf([] { OutputFile out("adir", OutputFile::Mode::Direct); }), 75);
  EXPECT_EQ(errorOf([] { touchFile("adir"); }), 75);
}

// A file or directory nobody may write, in a directory anybody may: the
// refusal is the file layer's own, not a side effect of an unwritable
// directory. Run as a user whom permissions bind, root or not.
TEST_F(FileLayerTest, ReadOnlyPlacesAreAccessErrors) {
  fs::permissions(dir_, fs::perms::all, fs::perm_options::replace);
  writeBytes("LOCKED.QBW", "old");
  const fs::perms readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions("LOCKED.QBW", readOnly, fs::perm_options::replace);
  fs::create_directory("RO");
  // The execute bits stay so that names inside can still be looked up; without them the failure
  // would come from the search and not from the refused creation.
  fs::permissions("RO", readOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::replace);
  struct Case {
    const char* what;
    // A plain function pointer, so the actions below can capture nothing and must name their files
    // themselves.
    void (*action)();
    int number;
  };
  const Case cases[] = {
      {"a new file beside it", [] {
         // The control case: its 0 shows that this user can create files here, so the refusals
         // that follow come from the read-only file and directory themselves.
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
    // A negative number is no program error: the action could not be run as such a user, and root
    // would pass the permission checks, so the test is skipped.
    if (number < 0) GTEST_SKIP() << "no process could run as a user whom permissions bind";
    EXPECT_EQ(number, c.number);
  }
  EXPECT_EQ(readBytes("LOCKED.QBW"), "old");
  EXPECT_EQ(readBytes("FREE.QBW"), "free");
  EXPECT_EQ(names("RO"), Names{});
  // The full listing also shows that the refused replacement left no work file beside the old one.
  EXPECT_EQ(names(), (Names{"FREE.QBW", "LOCKED.QBW", "RO"}));
}

}  // namespace
}  // namespace qnbw
