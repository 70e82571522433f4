/*
 * Turns UTF-8 arguments into code page 437 bytes, and such bytes back into UTF-8 for printing.
 * Both directions eat their view from the front until it is empty.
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
    // One character without a byte refuses the whole argument, so no partly converted name comes
    // back.
    if (decoded.kind != DecodedKey::Kind::Key || decoded.key.isSpecial()) return std::nullopt;
    bytes += static_cast<char>(decoded.key.ch);
    argument.remove_prefix(decoded.consumed);
  }
  return bytes;
}

void addShownName(std::string& text, std::string_view name) {
  // Runs of printable ASCII, nearly every name whole, go in one step.
  while (!name.empty()) {
    std::size_t plain = 0;
    while (plain < name.size() && static_cast<unsigned char>(name[plain]) >= 32 &&
           static_cast<unsigned char>(name[plain]) < 127) {
      ++plain;
    }
    text.append(name.substr(0, plain));
    if (plain == name.size()) return;
    text += cp437Glyph(static_cast<unsigned char>(name[plain]));
    // Drops the run and the byte just shown as a glyph: in CAF\x90.TXT plain is 3, so 4 bytes go
    // and .TXT remains.
    name.remove_prefix(plain + 1);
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
