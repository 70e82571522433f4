/*
 * Cuts typed text into words and fits output text to the screen.
 */
#include "dos/CommandText.h"

namespace qnbw {

std::vector<std::string> splitAtBlanks(std::string_view text) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && isBlank(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !isBlank(text[i])) ++i;
    // Text ending in blanks leaves nothing after the last skip, so no empty word is added.
    if (i > start) words.emplace_back(text.substr(start, i - start));
  }
  return words;
}

std::string printable(std::string_view text, char replacement) {
  std::string out(text);
  for (char& c : out) {
    // A signed char would put bytes from 128 up below 32.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = replacement;
  }
  return out;
}

std::string clipped(std::string text) {
  if (text.size() > commandLineWidth) text.resize(commandLineWidth);
  return text;
}

}  // namespace qnbw
