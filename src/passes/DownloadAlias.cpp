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
std::uint64_t nameHash(std::string_view name) {
  std::uint64_t hash = 14695981039346656037u;
  for (const char c : name) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211u;
  }
  return hash;
}

// Four digits and letters of the hash: 1,679,616 marks, so that the names
// of a series (PART1 to PART99 of one long name) part with near certainty.
std::string hashMark(std::string_view name) {
  constexpr std::string_view digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  std::uint64_t hash = nameHash(name);
  std::string mark;
  for (int place = 0; place < 4; ++place) {
    mark += digits[hash % digits.size()];
    hash /= digits.size();
  }
  return mark;
}

}  // namespace

bool needsNewName(std::string_view name) {
  return name.size() > 12 || name.find_first_of("*\\\"") != std::string_view::npos;
}

std::string downloadAlias(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  const std::string_view stem = dot == std::string_view::npos ? name : name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
  constexpr std::size_t room = 3;
  std::string alias = allowedPart(stem, room);
  if (alias.empty()) alias = "FIL";
  alias += '~';
  alias += hashMark(name);
  const std::string ext = allowedPart(extension, 3);
  if (!ext.empty()) {
    alias += '.';
    alias += ext;
  }
  return alias;
}

}  // namespace qnbw
