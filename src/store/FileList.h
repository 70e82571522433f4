// One stored file name and the in-memory list of them.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/Capacity.h"

namespace qnbw {

inline constexpr std::size_t entryWidth = 12;

// Exactly 12 characters, left-aligned and blank-padded; entries compare
// byte by byte over all 12, padding included.
struct FileNameEntry {
  std::array<unsigned char, entryWidth> bytes;

  FileNameEntry() { bytes.fill(' '); }
  // The first 12 characters of the text, filled with blanks.
  explicit FileNameEntry(std::string_view text) {
    // Inline: every name a data file holds comes through here.
    if (text.size() >= entryWidth) {
      std::memcpy(bytes.data(), text.data(), entryWidth);
    } else {
      bytes.fill(' ');
      if (!text.empty()) std::memcpy(bytes.data(), text.data(), text.size());
    }
  }
  std::string_view text() const {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), entryWidth);
  }
  // Byte order with codes unsigned, as two big-endian words: the merges
  // compare entries millions of times.
  std::strong_ordering operator<=>(const FileNameEntry& other) const {
    const std::uint64_t a = headWord(), b = other.headWord();
    if (a != b) return a <=> b;
    return tailWord() <=> other.tailWord();
  }
  // Two words each, not a library call: the duplicates' scans compare
  // every neighbour.
  bool operator==(const FileNameEntry& other) const {
    std::uint64_t headA = 0, headB = 0;
    std::uint32_t tailA = 0, tailB = 0;
    std::memcpy(&headA, bytes.data(), 8);
    std::memcpy(&headB, other.bytes.data(), 8);
    std::memcpy(&tailA, bytes.data() + 8, 4);
    std::memcpy(&tailB, other.bytes.data() + 8, 4);
    return headA == headB && tailA == tailB;
  }

 private:
  // The compiler makes each of these one load and one byte swap.
  std::uint64_t headWord() const {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) word = word << 8 | bytes[i];
    return word;
  }
  std::uint32_t tailWord() const {
    std::uint32_t word = 0;
    for (std::size_t i = 8; i < entryWidth; ++i) word = word << 8 | bytes[i];
    return word;
  }
};

// The positions of a list for a maximum number of records: the maximum
// rounded as every position is (halves to even). SubscriptOutOfRange
// outside 1 to 5461.
int listCapacity(float maxRecords);

// Positions 1 to the capacity, 1 to count in use.
class FileList {
 public:
  // SubscriptOutOfRange for a capacity outside 1 to 5461.
  explicit FileList(int capacity);

  int capacity() const { return capacity_; }
  int count() const { return static_cast<int>(entries_.size()); }
  // Position from 1.
  FileNameEntry& at(int position) { return entries_[position - 1]; }
  const FileNameEntry& at(int position) const { return entries_[position - 1]; }
  // Adds at position count + 1; SubscriptOutOfRange when full.
  void append(const FileNameEntry& entry) {
    if (count() >= capacity_) throwFull();
    entries_.push_back(entry);
  }
  void truncate(int count) { entries_.resize(static_cast<std::size_t>(count)); }
  std::vector<FileNameEntry>& entries() { return entries_; }
  const std::vector<FileNameEntry>& entries() const { return entries_; }

 private:
  [[noreturn]] static void throwFull();

  int capacity_;
  std::vector<FileNameEntry> entries_;
};

}  // namespace qnbw
