// The settings loader: the input is SETUP.QBW, read as the program reads
// it, then taken where a loaded record goes: the log's full name, the list
// of its capacity, the restriction rules and the search's argument, and the
// configuration menu, driven by the keys behind the last byte 26 (its saves
// write SETUP.QBW again; the record saved must load).

#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "app/Preparation.h"
#include "config/ConfigurationScreens.h"
#include "console/Console.h"
#include "console/HeadlessBackend.h"
#include "settings/RestrictionRules.h"
#include "settings/Restrictions.h"
#include "settings/Settings.h"
#include "store/FileList.h"
#include "turn/ProgramState.h"
#include "view/SearchRule.h"

namespace {

using namespace qnbw;
using namespace qnbw::fuzz;

// Everything that takes the record as loaded, without a screen.
void useRecord(const Settings& settings) {
  const std::string logName = usageLogPathName(settings);
  require(logName.size() >= settings.usageLogName.size(), "the log's full name lost its name");
  restrictionMode(settings);
  const int slot = nextSlot(settings);
  require(slot >= 1 && slot <= maxRestrictions, "the next restriction slot is outside the list");
  for (std::string_view name : {"FOO.ZIP", "README", "A.B.C", ".", "X."}) isRestricted(name, settings);
  for (std::string_view typed : {"A", "QNBW*", "*.ZIP", "ABCDEFGH.ZIP", "A*B"}) {
    if (searchRequest(typed) != SearchRequest::Search) continue;
    const SearchArgument argument = searchArgument(typed, settings.searchMatchLength);
    require(argument.compareLength >= 0 && argument.compareLength <= static_cast<int>(argument.text.size()),
            "the search compares beyond its argument");
    isHit(FileNameEntry("QNBW25.ZIP"), argument);
    scanEndsAt(FileNameEntry("ZZZ"), argument);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const ScratchDirectory scratch;
  const std::string_view input = inputText(data, size);
  writeFile("SETUP.QBW", input);

  Settings settings;
  if (outcomeOf([&] { settings = loadSettings(); }).way != Outcome::Way::Returned) return 0;
  require(settings.restrictionCount >= 0 && settings.restrictionCount <= maxRestrictions,
          "more restrictions than the list holds");
  Settings reloaded = settings;
  require(outcomeOf([&] { reloadUsageLog(reloaded); }).way == Outcome::Way::Returned,
          "the log's name cannot be read again from a file that loaded");
  require(reloaded.usageLogName == settings.usageLogName && reloaded.usageLogPath == settings.usageLogPath,
          "the log's name reads differently the second time");
  useRecord(settings);

  HeadlessBackend keys(choicesOf(input));
  Console console(keys);
  ProgramState state(console);
  state.settings = settings;
  outcomeOf([&] { createFileList(state); });
  const Outcome menu = outcomeOf([&] { configurationMenu(state); });
  require(menu.way != Outcome::Way::Returned, "the configuration menu returned");
  // Whatever the menu saved is a settings file again.
  Settings saved;
  const Outcome reload = outcomeOf([&] { saved = loadSettings(); });
  require(reload.way == Outcome::Way::Returned, "a settings file the menu wrote does not load");
  useRecord(saved);
  return 0;
}
