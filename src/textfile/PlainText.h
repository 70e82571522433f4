// A text the field reader gives back as it stands, and the writer writes
// as it is: looked at eight bytes at a time, for the names of the data
// files, thousands a file.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace qnbw {

// Bytes of the word below 32, commas or double quotes: a high bit set in
// the result for the first of them, maybe for others behind it; zero when
// there is none. Bytes of 128 and up pass.
inline std::uint64_t unplainBytes(std::uint64_t word) {
  constexpr std::uint64_t ones = 0x0101010101010101, highs = 0x8080808080808080;
  const auto below = [&](std::uint64_t w, std::uint64_t n) { return (w - n * ones) & ~w & highs; };
  return below(word, 32) | below(word ^ (',' * ones), 1) | below(word ^ ('"' * ones), 1);
}

// A text of printable bytes, neither comma nor double quote among them,
// that does not begin with a blank: a name, as nearly every field is. The
// writer writes it as it is, a column a byte, and the reader gives it back
// as it stands.
inline bool plainAtOnce(std::string_view text) {
  if (text.empty() || text.front() == ' ') return false;
  if (text.size() == 12) {
    // A data file's name: two loads, no loop.
    std::uint64_t head = 0;
    std::uint32_t tail = 0;
    std::memcpy(&head, text.data(), 8);
    std::memcpy(&tail, text.data() + 8, 4);
    return (unplainBytes(head) | unplainBytes(0x4141414100000000 | tail)) == 0;
  }
  std::uint64_t found = 0;
  std::size_t at = 0;
  for (; at + 8 <= text.size(); at += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + at, 8);
    found |= unplainBytes(word);
  }
  // The rest: four at once (a name's last four), then one at a time; the
  // bytes of the word not taken stay letters.
  std::uint64_t word = 0x4141414141414141;
  if (at + 4 <= text.size()) {
    std::uint32_t four = 0;
    std::memcpy(&four, text.data() + at, 4);
    word = word << 32 | four;
    at += 4;
  }
  for (; at < text.size(); ++at) word = word << 8 | static_cast<unsigned char>(text[at]);
  found |= unplainBytes(word);
  return found == 0;
}

}  // namespace qnbw
