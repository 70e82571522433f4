// Name lists for the tests of the store and the passes, as entries.
#pragma once

#include <string>
#include <vector>

#include "store/FileList.h"

namespace qnbw::testing {

// The entries of names, in the order given.
inline std::vector<FileNameEntry> entriesOf(const std::vector<std::string>& names) {
  std::vector<FileNameEntry> out;
  for (const std::string& name : names) out.emplace_back(name);
  return out;
}

// The texts of entries, each its 12 bytes, in their order.
inline std::vector<std::string> textsOf(const std::vector<FileNameEntry>& entries) {
  std::vector<std::string> out;
  for (const FileNameEntry& e : entries) out.emplace_back(e.text());
  return out;
}

}  // namespace qnbw::testing
