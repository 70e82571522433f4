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

void addShownName(std::string& text, std::string_view name) {
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
      text += c;
    } else {
      text += cp437Glyph(byte);
    }
  }
}

std::string shownName(std::string_view name) {
  std::string shown;
  addShownName(shown, name);
  return shown;
}

std::string quotedArgument(std::string_view argument) {
  return argument.empty() ? "\"\"" : controlsEscaped(argument);
}

}  // namespace qnbw
