/*
 * Exercises the lookup of DOS-style names against real files in a test directory: case-blind
 * matching, drive letters mapped through the environment, refused names, and the small operations
 * built on that lookup. Each test lays out files with exact host spellings, then asks for them in
 * other spellings. Failures are compared as program error numbers, which errorOf takes from the
 * action it runs.
 */
#include "host/DosNames.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "base/Errors.h"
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

TEST_F(FileLayerTest, FindsNamesWhateverTheirCase) {
  writeBytes("SETUP.QBW", "s");
  fs::create_directory("Sub");
  writeBytes("Sub/inner.txt", "i");
  struct Case {
    const char* dosName;
    bool forCreate;
    const char* host;
  };
  // An existing component takes its spelling from the disk even with forCreate, so "SUB/inner.txt"
  // gives "Sub/inner.txt" and not "Sub/INNER.TXT". The dot components stay in the result instead
  // of being resolved, and a trailing separator is dropped.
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
  const std::string root = dir_.string();
  EXPECT_EQ(hostPath(root + "\\SUB\\Inner.Txt"), root + "/Sub/inner.txt");
}

TEST_F(FileLayerTest, PrefersExactThenUpperThenSortedSpelling) {
  writeBytes("setup.QBW", "1");
  writeBytes("SETUP.QBW", "2");
  writeBytes("Setup.qbw", "3");
  EXPECT_EQ(hostPath("Setup.qbw"), "Setup.qbw");
  // No file is spelled exactly so; of the three that match, the all upper-case one wins.
  EXPECT_EQ(hostPath("setup.qbw"), "SETUP.QBW");
  fs::remove("SETUP.QBW");
  writeBytes("SeTuP.qbw", "4");
  // Neither an exact nor an all upper-case spelling is left, so byte order decides: "SeTuP.qbw"
  // and "Setup.qbw" part at the third letter, and "setup.QBW" comes last because 'S' sorts before
  // 's'.
  EXPECT_EQ(hostPath("SETUP.qbw"), "SeTuP.qbw");  // 'T' sorts before 't'
}

TEST_F(FileLayerTest, DriveLettersMapThroughTheEnvironment) {
  fs::create_directories("croot/TELIX");
  writeBytes("croot/TELIX/SETUP.QBW", "s");
  const std::string root = (dir_ / "croot").string();
  ::setenv("QNBW_DRIVE_C", root.c_str(), 1);
  struct Case {
    const char* dosName;
    std::string host;
  };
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
  EXPECT_EQ(errorOf([] { hostPath("D:\\TELIX"); }), 76);
  ::unsetenv("QNBW_DRIVE_C");
  // The same name was found while the variable was set, so the mapping has to be looked up at each
  // call and not remembered.
  EXPECT_EQ(errorOf([] { hostPath("C:\\TELIX"); }), 76);
}

TEST_F(FileLayerTest, BadDosNames) {
  struct Case {
    std::string_view name;
    bool bad;
  };
  // The name with a NUL is given its length, 3; as a plain literal it would end after the "A" and
  // pass as a good name.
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
  EXPECT_EQ(errorOf([] { InputFile in("A*B"); }), 64);
  EXPECT_EQ(errorOf([] { OutputFile out("A?B", OutputFile::Mode::Replace); }), 64);
  EXPECT_EQ(errorOf([] { touchFile("A|B"); }), 64);
  // Holds no refused character, so it is the host that turns it down, for its length.
  EXPECT_EQ(errorOf([] { touchFile(std::string(300, 'X')); }), 64);  // ENAMETOOLONG
  EXPECT_FALSE(fileExists("A*B"));
}

TEST_F(FileLayerTest, TouchRemoveAndExists) {
  touchFile("no");
  EXPECT_EQ(names(), Names{"NO"});
  EXPECT_EQ(readBytes("NO"), "");
  writeBytes("NO", "kept");
  touchFile("No");
  EXPECT_EQ(readBytes("NO"), "kept");
  EXPECT_TRUE(fileExists("no"));
  fs::create_directory("SUB");
  // A directory does not count as a file here, though its name is found.
  EXPECT_FALSE(fileExists("sub"));
  removeFile("nO");
  EXPECT_FALSE(fileExists("no"));
  EXPECT_EQ(errorOf([] { removeFile("temp.qbw"); }), 53);
  // The missing directory decides the number: 76 here, against 53 above, where only the file is
  // missing.
  EXPECT_EQ(errorOf([] { removeFile("nodir\\temp.qbw"); }), 76);
  EXPECT_EQ(errorOf([] { removeFile("sub"); }), 75);
}

TEST_F(FileLayerTest, CurrentDirectoryIsShownAsPwdShowsIt) {
  const std::string physical = fs::current_path().string();
  // The link leads back to the current directory, so PWD can name the same place by another path.
  // That spelling is shown only while it holds no "." component; otherwise the physical path is.
  fs::create_directory_symlink(dir_, "link");
  const std::string logical = (dir_ / "link").string();
  ::setenv("PWD", logical.c_str(), 1);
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
