// qnbw-init: the files a new installation needs, in the current directory
// or the one given: SETUP.QBW and empty ALPHA.QBW and EXTEN.QBW.
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>

#include "base/Errors.h"
#include "base/Names.h"
#include "host/DirectoryLock.h"
#include "host/DosNames.h"
#include "host/OutputFile.h"
#include "settings/Settings.h"
#include "store/DataFile.h"
#include "store/FileList.h"

namespace {

constexpr const char* usageText = "usage: qnbw-init [directory]\n";

int usage() {
  std::fputs(usageText, stderr);
  return 2;
}

// --help and --version answer on standard output and end well; a write
// that fails ends badly.
int answer(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "qnbw-init: cannot write to standard output\n");
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2) return usage();
  if (argc == 2) {
    std::string arg = argv[1];
    if (arg == "-h" || arg == "--help")
      return answer(std::string(usageText) +
                    "Creates SETUP.QBW and empty ALPHA.QBW and EXTEN.QBW for qnbw in the directory\n"
                    "(the current one when none is given); overwrites no file. See qnbw-init(1).\n");
    if (arg == "--version") return answer("qnbw-init " + std::string(qnbw::versionText) + "\n");
    if (chdir(argv[1]) != 0) {
      std::fprintf(stderr, "qnbw-init: cannot enter %s\n", argv[1]);
      return 1;
    }
  }
  try {
    // Another program may be making or changing the same files: the test
    // that none exists and the new set are one writer's.
    const qnbw::DirectoryLock lock = qnbw::DirectoryLock::take({});
    const std::string directory = qnbw::currentDirectoryText();
    const std::string names[] = {"SETUP.QBW", std::string(qnbw::alphaFileName),
                                 std::string(qnbw::extenFileName)};
    for (const std::string& name : names) {
      if (qnbw::fileExists(name)) {
        std::fprintf(stderr, "qnbw-init: %s already exists in %s; nothing was written\n", name.c_str(),
                     directory.c_str());
        return 1;
      }
    }
    qnbw::Settings settings;
    settings.usageLogName = "TELIX.USE";
    settings.usageLogPath = directory;
    settings.maxRecords = 700;
    settings.displayFormat = 0;
    settings.sortByExtension = "ENABLED";
    settings.backUpOldData = "YES";
    settings.backUpNaming = "no";
    settings.searchMatchLength = 3;
    settings.restrictionCount = 0;
    const qnbw::FileList empty(1);
    // Half a set would be refused the next time, and qnbw would still ask
    // for qnbw-init: the three are put in place together, or none is.
    const std::unique_ptr<qnbw::OutputFile> files[] = {
        qnbw::prepareDataFile(qnbw::alphaFileName, qnbw::EntryStamp{}, empty),
        qnbw::prepareDataFile(qnbw::extenFileName, qnbw::EntryStamp{}, empty),
        qnbw::prepareSettingsFile(settings),
    };
    qnbw::OutputFile* const set[] = {files[0].get(), files[1].get(), files[2].get()};
    qnbw::commitTogether(set);
    std::printf("Created SETUP.QBW, ALPHA.QBW and EXTEN.QBW in %s\n", directory.c_str());
    std::printf("The usage log is read as %s/TELIX.USE; change it with qnbw, menu choice 3.\n",
                directory.c_str());
    return 0;
  } catch (const qnbw::ProgramError& error) {
    std::fprintf(stderr, "qnbw-init: %s (error %d)\n", error.what(), error.number());
    return 1;
  }
}
