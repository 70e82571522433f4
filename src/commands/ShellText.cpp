/*
 * Converts a typed argument to the program's own bytes, quotes one for a message and lays out help
 * items. The conversion gives up as a whole at the first character it cannot take, while the
 * quoting keeps the UTF-8 and measures in characters. The functions share no state; a help item is
 * appended to the caller's text.
 */
#include "commands/ShellText.h"

#include "console/Cp437.h"
#include "console/KeyDecoder.h"
#include "text/TextOps.h"

namespace qnbw {

std::optional<std::string> argumentBytes(std::string_view argument) {
  std::string bytes;
  while (!argument.empty()) {
    const auto lead = static_cast<unsigned char>(argument.front());
    if (lead < 32 || lead == 127) return std::nullopt;
    if (lead < 128) {
      bytes += static_cast<char>(lead);
      argument.remove_prefix(1);
      continue;
    }
    // The keyboard's own reading of UTF-8, the whole argument being there.
    const DecodedKey decoded = decodeKey(argument, false, false);
    if (decoded.kind != DecodedKey::Kind::Key || decoded.key.isSpecial()) return std::nullopt;
    bytes += static_cast<char>(decoded.key.ch);
    argument.remove_prefix(decoded.consumed);
  }
  return bytes;
}

std::string quotedArgument(std::string_view argument) {
  if (argument.empty()) return "\"\"";
  // Characters as UTF-8 counts them, a byte that begins none being one.
  std::size_t characters = 0;
  std::size_t cut = argument.size();
  for (std::size_t i = 0; i < argument.size(); ++i) {
    if ((static_cast<unsigned char>(argument[i]) & 0xc0) == 0x80) continue;
    // Byte offset where the first character past the limit begins. Counting goes on, as the note
    // gives the full length: 90 two-byte characters are cut at byte 160 and reported as 90.
    if (characters == messageTextLimit) cut = i;
    ++characters;
  }
  if (characters <= messageTextLimit) return controlsEscaped(argument);
  return controlsEscaped(argument.substr(0, cut)) + cutNote(characters);
}

void addHelpItem(std::string& text, std::string_view typed, std::string_view meaning, std::size_t column) {
  std::string left = "  " + std::string(typed);
  // The one added keeps a blank before the meaning: at column 20, 17 typed characters share the
  // line and 18 get their own.
  if (left.size() + 1 > column) {
    text += left + "\n";
    left.clear();
  }
  for (;;) {
    left.resize(column, ' ');
    const std::size_t end = meaning.find('\n');
    text += left + std::string(meaning.substr(0, end)) + "\n";
    if (end == std::string_view::npos) return;
    meaning.remove_prefix(end + 1);
    left.clear();
  }
}

}  // namespace qnbw
