#include "store/DataFileCheck.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "text/FieldMarking.h"
#include "text/TextOps.h"
#include "textfile/FieldReader.h"
#include "textfile/TextWriter.h"

namespace qnbw {

namespace {

// The reader takes the header's three numbers line by line; the names
// begin on the line after the last of them.
std::size_t firstNameLine(const std::vector<DataFileLine>& lines) {
  std::size_t line = 1;
  int numbers = 0;
  while (numbers < 3 && line < lines.size()) {
    FieldReader reader = FieldReader::fromText(lines[line].text + "\r\n");
    while (numbers < 3 && !reader.atEnd()) {
      reader.readDoubleField();
      ++numbers;
    }
    ++line;
  }
  return line;
}

std::string writtenAs(std::string_view text) {
  TextWriter writer;
  writer.writeTextField(text);
  return trimTrailing(writer.text());
}

// Empty when the line reads back as the one name it holds, written as the
// writer writes it (padded or not).
std::string faultOf(const DataFileLine& whole) {
  if (!whole.whole()) return "is " + std::to_string(whole.length) + " characters long, longer than any name";
  const std::string_view line = whole.text;
  FieldReader reader = FieldReader::fromText(std::string(line) + "\r\n");
  const std::string field = reader.readTextField();
  const bool one = reader.atEnd();
  const std::string stands = trimTrailing(line);
  if (one && field.size() <= entryWidth &&
      (stands == writtenAs(FileNameEntry(field).text()) || stands == writtenAs(field))) {
    return {};
  }
  if (!one) return line.find(',') != std::string_view::npos ? "holds a comma" : "is read as more than one name";
  if (field.size() > entryWidth) return "is longer than 12 characters";
  if (line.starts_with(' ') || line.starts_with('\t')) return "begins with a blank";
  if (line.starts_with('"')) return "begins with a quote";
  return "holds a character that is not read back";
}

bool lessIn(MergeOrder order, const FileNameEntry& a, const FileNameEntry& b) {
  return order == MergeOrder::Alphabetical ? a < b : extensionOrderLess(a, b);
}

}  // namespace

DataFileFaults faultsOf(const DataFileContent& content, MergeOrder order) {
  DataFileFaults faults;
  const std::vector<FileNameEntry>& names = content.names;
  if (content.header.storedCount != static_cast<float>(names.size())) faults.countLine = content.header.storedCount;
  for (std::size_t i = 1; i < names.size() && !faults.outOfOrder; ++i) {
    if (lessIn(order, names[i], names[i - 1])) faults.outOfOrder = {names[i], names[i - 1]};
  }
  std::vector<FileNameEntry> sorted = names;
  std::sort(sorted.begin(), sorted.end());
  for (const DuplicateRun& run : duplicateRuns(sorted))
    faults.duplicates.emplace_back(sorted[run.first], static_cast<int>(run.copies + 1));
  const std::vector<DataFileLine> lines = linesOf(content);
  for (std::size_t line = firstNameLine(lines); line < lines.size(); ++line) {
    std::string reason = faultOf(lines[line]);
    // A line cut short is told by its length, never shown.
    const std::string text = lines[line].whole() ? lines[line].text : std::string();
    if (!reason.empty()) faults.lines.push_back({static_cast<int>(line + 1), text, reason, lines[line].whole()});
  }
  return faults;
}

std::vector<FileNameEntry> namesLacking(const std::vector<FileNameEntry>& names,
                                        const std::vector<FileNameEntry>& others) {
  std::vector<FileNameEntry> held = names;
  std::sort(held.begin(), held.end());
  std::vector<FileNameEntry> lacking;
  std::set<FileNameEntry> told;
  for (const FileNameEntry& name : others) {
    if (!std::binary_search(held.begin(), held.end(), name) && told.insert(name).second) lacking.push_back(name);
  }
  return lacking;
}

}  // namespace qnbw
