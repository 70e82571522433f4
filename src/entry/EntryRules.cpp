#include "entry/EntryRules.h"

#include "settings/Restrictions.h"
#include "settings/Settings.h"
#include "store/FileList.h"
#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

bool namesDirectory(std::string_view line) {
  const std::string start = upperCase(line.substr(0, 3));
  if (start.size() == 3 && start[0] >= 'A' && start[0] <= 'D' && start.substr(1) == ":\\") return true;
  // On this system a path may also begin with "/".
  return !line.empty() && (line.front() == '\\' || line.front() == '/');
}

bool isIllegalName(std::string_view line) {
  return line.front() == '.' || line.find("..") != std::string_view::npos ||
         line.find('*') != std::string_view::npos || line.find('\\') != std::string_view::npos;
}

}  // namespace

TypedLine classifyTypedLine(std::string_view line, const Settings& settings) {
  if (namesDirectory(line)) return {TypedLineKind::ListPath, {}};
  if (upperCase(line) == "DIR") return {TypedLineKind::ListCurrent, {}};
  if (line.empty()) return {TypedLineKind::EndOfTyping, {}};
  if (isIllegalName(line)) return {TypedLineKind::Illegal, {}};
  if (line.size() > entryWidth) return {TypedLineKind::TooLong, {}};
  std::string name(line);
  if (name.size() > 1 && name.back() == '.') name.pop_back();
  name = upperCase(name);
  if (isRestricted(name, settings)) return {TypedLineKind::Restricted, name};
  return {TypedLineKind::Accepted, name};
}

bool noRoomLeft(int count, float maxRecords, int capacity) {
  return static_cast<float>(count) >= maxRecords || count >= capacity;
}

std::optional<float> roomWarning(int slot, float maxRecords) {
  const float at = static_cast<float>(slot);
  if (at > maxRecords - 5) return maxRecords - at + 1;
  return std::nullopt;
}

NetCount netCountCheck(int newCount) { return newCount == 0 ? NetCount::NoData : NetCount::Review; }

bool reviewPausesBefore(int line) { return line > 1 && line <= 181 && (line - 1) % 20 == 0; }

FixAnswer fixAnswer(float answer, int firstSlot, int lastSlot) {
  if (answer == 0) return {FixChoice::NoChange, 0};
  if (answer < static_cast<float>(firstSlot) || answer > static_cast<float>(lastSlot)) return {FixChoice::AskAgain, 0};
  // A list position from a number rounds as every position does.
  return {FixChoice::Entry, roundToInteger(answer)};
}

std::string slotText(int slot) { return trimLeading(numberText(static_cast<float>(slot))); }

}  // namespace qnbw
