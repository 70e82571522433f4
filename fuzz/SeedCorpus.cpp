// Writes the fuzz targets' seed corpora into the directory given (the repo
// keeps them in fuzz/corpus): a handful of files each, built as the tests
// build the program's input, some with a target's choices behind a byte 26.
//   SeedCorpus fuzz/corpus

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Builders.h"

namespace {

using namespace qnbw::testing;
using namespace std::string_literals;

// The choices behind the last byte 26 (fuzz/FuzzSupport.h).
std::string withChoices(const std::string& file, const std::string& choices) { return file + '\x1a' + choices; }

// The line's item in double quotes.
std::string quotedLine(const std::string& line) { return "\"" + line.substr(0, line.size() - 2) + "\"\r\n"; }

std::string sampleLog() {
  return logLine("94-03-15", "14:00:00", connectedEvent("Joe's BBS")) +
         logLine("94-03-15", "14:00:01", settingsEvent()) +
         downloadRecord("94-03-15", "14:22:01", {"C:\\DL\\QNBW25.ZIP", "C:\\DL\\README.TXT"}) +
         downloadRecord("94-03-16", "09:10:00", {"C:\\DL\\BROKEN.ARC"}, false) +
         logLine("94-03-16", "09:12:00", uploadEvent()) +
         logLine("94-03-16", "09:12:00", fileEvent("C:\\UP\\MINE.ZIP")) +
         logLine("94-03-16", "09:12:00", charsPerSecondEvent("210")) +
         downloadRecord("94-03-17", "23:59:59", {"D:\\FILES\\GAME.EXE", "NOPATH.LZH"}, true, "Ymodem") +
         logLine("94-03-17", "23:59:59", hangupEvent());
}

std::string oddNamesLog() {
  return downloadRecord("00-01-01", "00:00:00", {"C:\\DL\\A*B.ZIP", "C:\\DL\\MUCHTOOLONGNAME.ZIP"}) +
         downloadRecord("79-12-31", "12:00:00", {"C:\\", "C:\\DL\\DOT.", "C:\\DL\\.", "BACK\\SLASH\\"}) +
         downloadRecord("80-01-01", "00:00:01", {"C:\\DL\\NAME WITH.ZIP"});
}

// A damaged log: items in quotes, which may hold commas, and names that
// begin with a quote or a blank.
std::string damagedLog() {
  return quotedLine(logLine("94-03-18", "10:00:00", downloadEvent())) +
         quotedLine(logLine("94-03-18", "10:00:00", fileEvent("C:\\DL\\A,B.ZIP"))) +
         logLine("94-03-18", "10:00:00", charsPerSecondEvent("165")) +
         downloadRecord("94-03-18", "10:00:01", {"C:\\DL\\\"Q.ZIP", "C:\\DL\\ LEAD.ZIP"});
}

const std::vector<std::string> names = {"ARC521.ARC", "QNBW25.ZIP", "README", "README", "A.B.C", "ZZTOP.LZH",
                                        "GAME.EXE", "X."};

struct Seed {
  std::string target, name, bytes;
};

std::vector<Seed> seeds() {
  // Calls of the field reader: 0 text, 1 view, 2 single, 3 double,
  // 4 integer, 5 + 6k a pass over fields without word k.
  const std::string allCalls = {0, 1, 2, 3, 4, 5, 11, 17, 23};
  const std::string scanCalls = {5, 1, 5, 1, 11, 1};
  return {
      {"FieldReaderFuzz", "settings", settingsText()},
      {"FieldReaderFuzz", "data-file-all-calls",
       withChoices(dataFileText("940315", "142201", names), "\x40"s + allCalls)},
      {"FieldReaderFuzz", "log-scan-calls", withChoices(sampleLog(), "\x20"s + scanCalls)},
      {"FieldReaderFuzz", "quoted-and-numbers",
       withChoices("\"a, b\",  12 , -3.5E+02, &H1F,,1D+17\r\n\"open\r\nline\nfeed\r\n\t tab\0zero,\"unclosed"s,
                   "\x80"s + allCalls)},
      {"SettingsFuzz", "default", settingsText()},
      {"SettingsFuzz", "restrictions", settingsText("700", "ENABLED", "NO", "no", "+ZIP\r\n+ARC\r\n")},
      {"SettingsFuzz", "host-path-back-up",
       settingsText("5461", "DISABLED", "YES", "yes", "-EXE\r\n", "/home/telix/")},
      {"SettingsFuzz", "menu-keys", withChoices(settingsText("12"), "357\r" "2" "900\r" "6\r\r")},
      {"SettingsFuzz", "mixed-signs-short", settingsText("1", "ENABLED", "NO", "no", "+ZIP\r\n-EXE\r\n+ARC")},
      {"DataFileFuzz", "names", dataFileText("940315", "142201", names)},
      {"DataFileFuzz", "empty", dataFileText("0", "0", {})},
      {"DataFileFuzz", "over-capacity", withChoices(dataFileText("991231", "235959", names), "\x01\x01\x80\r"s)},
      {"DataFileFuzz", "manual-pass-odd-share", withChoices(dataFileText("100", "5", names), "\x00\x02\x81"s)},
      {"DataFileFuzz", "not-ours", "Some other program v1.0\r\n 0 \r\n 0 \r\n 0 \r\n"},
      {"UsageLogFuzz", "sample", sampleLog()},
      {"UsageLogFuzz", "plus-list-late-stamp", withChoices(sampleLog(), "\x01\x01\x00\x40"s)},
      {"UsageLogFuzz", "odd-names-renamed",
       withChoices(oddNamesLog(), "\x00\x00\x00\x10"s + "GOOD.ZIP\r\r..\rOK.ZIP\r")},
      {"UsageLogFuzz", "damaged", damagedLog()},
      {"UsageLogFuzz", "capacity", withChoices(sampleLog() + oddNamesLog(), "\x02\x00\x01\x00"s)},
  };
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: SeedCorpus DIRECTORY\n");
    return 2;
  }
  for (const Seed& seed : seeds()) {
    const std::filesystem::path dir = std::filesystem::path(argv[1]) / seed.target;
    std::filesystem::create_directories(dir);
    std::ofstream out(dir / seed.name, std::ios::binary | std::ios::trunc);
    out << seed.bytes;
    if (!out) {
      std::fprintf(stderr, "SeedCorpus: cannot write %s\n", (dir / seed.name).c_str());
      return 1;
    }
  }
  return 0;
}
