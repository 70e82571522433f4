// What the fuzz targets share: a scratch directory of the process's own as
// the current directory, the input's choices, and the program's own ways
// of ending a step taken as ordinary outcomes.
//
// An input is a file's bytes as a whole. The readers take nothing after a
// byte 26 as data, so the bytes behind the last 26 are free to carry the
// target's choices (a split point, a limit, keys to type) and are still
// part of the file the readers are given: that they pass over them is
// tested too. Without a 26 every choice is 0 and no key is typed.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/Errors.h"
#include "host/InputFile.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "textfile/FieldReader.h"

namespace qnbw::fuzz {

inline std::string_view inputText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The bytes behind the last byte 26.
inline std::string_view choicesOf(std::string_view input) {
  const std::size_t mark = input.rfind('\x1a');
  return mark == std::string_view::npos ? std::string_view() : input.substr(mark + 1);
}

// The choice byte at index i, 0 when there is none.
inline unsigned choice(std::string_view choices, std::size_t i) {
  return i < choices.size() ? static_cast<unsigned char>(choices[i]) : 0u;
}

// A fault the sanitizers cannot see: told, then ended as a crash, so that
// the fuzzer keeps the input.
[[noreturn]] inline void fault(const char* what) {
  std::fprintf(stderr, "qnbw fuzz: %s\n", what);
  std::abort();
}
inline void require(bool holds, const char* what) {
  if (!holds) fault(what);
}

// A fresh directory of the process's own under TMPDIR (or /tmp), removed
// at the end; parallel jobs each have theirs. It is the current directory
// while an input is read, and the one the fuzzer started in otherwise, so
// that the fuzzer's own paths keep their meaning.
class ScratchDirectory {
 public:
  ScratchDirectory() : home_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    static const Scratch scratch;
    if (home_ < 0 || ::chdir(scratch.dir.c_str()) != 0) fault("cannot enter the scratch directory");
  }
  ~ScratchDirectory() {
    if (::fchdir(home_) != 0) fault("cannot leave the scratch directory");
    ::close(home_);
  }
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;

 private:
  struct Scratch {
    Scratch() {
      const char* tmp = std::getenv("TMPDIR");
      std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/qnbw-fuzz-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) fault("no scratch directory");
      dir = pattern;
    }
    ~Scratch() {
      std::error_code ignored;
      std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
  };
  int home_;
};

inline void writeFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fault("cannot write the input file");
}

inline void appendFile(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::app);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) fault("cannot append to the input file");
}

// How a step ended: it returned, raised the program's error, restarted the
// turn or ended the program. Each is an outcome the program allows; only a
// crash, a sanitizer's report or a hang is a finding.
struct Outcome {
  enum class Way { Returned, Error, Restarted, Ended };
  Way way = Way::Returned;
  int number = 0;  // the error number, or the exit status of an end
  bool operator==(const Outcome&) const = default;
};

template <class Step>
Outcome outcomeOf(Step&& step) {
  try {
    step();
  } catch (const ProgramError& error) {
    return {Outcome::Way::Error, error.number()};
  } catch (const RestartTurn&) {
    return {Outcome::Way::Restarted, 0};
  } catch (const EndProgram& end) {
    return {Outcome::Way::Ended, end.status};
  }
  return {};
}

// True when the names came back from a data file as they were written: as
// many, each the same, or the same without the double quotes that a field
// could not hold.
inline bool cameBack(const std::vector<FileNameEntry>& written, const std::vector<FileNameEntry>& read) {
  if (written.size() != read.size()) return false;
  for (std::size_t i = 0; i < written.size(); ++i) {
    if (read[i] == written[i]) continue;
    std::string unquoted(written[i].text());
    std::erase(unquoted, '"');
    if (read[i] != FileNameEntry(unquoted)) return false;
  }
  return true;
}

// Writes the names as a data file and reads them back as a load does.
inline std::vector<FileNameEntry> writtenAndRead(const std::vector<FileNameEntry>& names) {
  FileList list(maxListCapacity);
  for (const FileNameEntry& name : names) list.append(name);
  std::vector<FileNameEntry> read;
  const Outcome outcome = outcomeOf([&] {
    writeDataFile("BACK.QBW", EntryStamp{940315, 142201}, list);
    InputFile file("BACK.QBW");
    FieldReader reader(file);
    if (!readDataFileHeader(reader)) fault("a data file written is not ours");
    FileList back(maxListCapacity);
    readDataFileNames(reader, back, maxListCapacity);
    read = back.entries();
  });
  require(outcome.way == Outcome::Way::Returned, "a data file written does not load");
  return read;
}

}  // namespace qnbw::fuzz

// Each target's one source includes this header, so the fuzzer's hook is
// defined once a target. A crash is written while the scratch directory is
// current: unless told otherwise, the fuzzer writes it where it started.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> arguments(*argv, *argv + *argc);
  static std::string prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
  for (char* argument : arguments) {
    if (std::string_view(argument).starts_with("-artifact_prefix=")) return 0;
  }
  arguments.push_back(prefix.data());
  arguments.push_back(nullptr);
  *argc = static_cast<int>(arguments.size()) - 1;
  *argv = arguments.data();
  return 0;
}
