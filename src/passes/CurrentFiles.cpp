#include "passes/CurrentFiles.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Names.h"
#include "host/FileIdentity.h"
#include "host/InputFile.h"
#include "host/OutputFile.h"
#include "store/DataFile.h"
#include "store/FileList.h"
#include "store/MergeOrder.h"
#include "text/TextOps.h"
#include "textfile/FieldReader.h"
#include "turn/Alerts.h"
#include "turn/ProgramState.h"

namespace qnbw {
namespace {

struct CurrentFile {
  DataFileHeader header;
  FileList list;
};

CurrentFile readCurrent(ProgramState& state, std::string_view fileName) {
  CurrentFile current{{}, FileList(state.fileList().capacity())};
  std::optional<DataFileHeader> header;
  bool fits = true;
  {
    InputFile file(fileName);
    FieldReader reader(file);
    header = readDataFileHeader(reader);
    if (header) fits = readDataFileNames(reader, current.list, state.settings.maxRecords);
  }
  if (!header) incompatibleFileAlert(state);
  if (!fits) capacityAlert(state, fileName);
  current.header = *header;
  return current;
}

}  // namespace

bool dataFilesReplacedSinceRead(const ProgramState& state) {
  for (const auto& [name, work] : state.dataFileWork) {
    if (!work.newNames.empty() && work.readAs && identityOf(name) != work.readAs) return true;
  }
  return false;
}

void writeIntoCurrentFiles(ProgramState& state) {
  state.pendingDataFiles.clear();
  std::optional<EntryStamp> alphaStampNow;
  std::vector<std::unique_ptr<OutputFile>> files;
  for (const std::string_view fileName : {alphaFileName, extenFileName}) {
    const auto work = state.dataFileWork.find(fileName);
    if (work == state.dataFileWork.end() || work->second.newNames.empty()) continue;
    CurrentFile current = readCurrent(state, fileName);
    if (fileName == alphaFileName) alphaStampNow = current.header.stamp;
    std::vector<FileNameEntry>& entries = current.list.entries();
    const int oldCount = current.list.count();
    for (const FileNameEntry& name : work->second.newNames) {
      if (std::find(entries.begin(), entries.end(), name) != entries.end()) continue;
      if (current.list.count() >= state.settings.maxRecords || current.list.count() >= current.list.capacity()) {
        capacityAlert(state, fileName);
      }
      current.list.append(name);
    }
    sortMergedList(entries, oldCount, fileName == alphaFileName ? MergeOrder::Alphabetical : MergeOrder::ByExtension,
                   [] {});
    EntryStamp stamp = std::max(current.header.stamp, work->second.stamp);
    if (work->second.alphaStampKept && alphaStampNow) stamp = *alphaStampNow;
    files.push_back(prepareDataFile(fileName, stamp, current.list));
  }
  std::vector<OutputFile*> set;
  for (const auto& file : files) set.push_back(file.get());
  commitTogether(set);
}

}  // namespace qnbw
