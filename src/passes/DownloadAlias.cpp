#include "passes/DownloadAlias.h"

#include <cstdint>

namespace qnbw {

namespace {

// The characters of a DOS short name besides letters and digits.
bool allowedInShortName(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  constexpr std::string_view others = "!#$%&'()-@^_`{}~";
  return others.find(c) != std::string_view::npos;
}

std::string allowedPart(std::string_view text, std::size_t most) {
  std::string part;
  for (const char c : text) {
    if (part.size() == most) break;
    if (allowedInShortName(c)) part += c;
  }
  return part;
}

// FNV-1a: fixed by its definition, the same wherever it runs.
std::uint32_t nameHash(std::string_view name) {
  std::uint32_t hash = 2166136261u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return hash;
}

}  // namespace

bool needsNewName(std::string_view name) {
  return name.size() > 12 || name.find_first_of("*\\\"") != std::string_view::npos;
}

std::string downloadAlias(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  const std::string number = std::to_string(1 + nameHash(name) % 99);
  const std::size_t room = 8 - 1 - number.size();
  std::string alias = allowedPart(stem, room);
  if (alias.empty()) alias = std::string("FILE").substr(0, room);
  alias += "~" + number;
  const std::string ext = allowedPart(extension, 3);
  if (!ext.empty()) alias += "." + ext;
  return alias;
}

}  // namespace qnbw
