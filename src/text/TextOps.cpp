/*
 * String operations on bytes, with positions counted from 1 and 0 meaning not found. Arguments out
 * of range raise IllegalFunctionCall, while lengths that reach past the end are cut to what is
 * there. The functions share no state, and only overwriteChars changes a string in place. The last
 * ones make text fit to show, with control characters spelled out.
 */
#include "text/TextOps.h"

#include <algorithm>
#include <cstring>

#include "base/Errors.h"

namespace qnbw {

namespace {

[[noreturn]] void illegal(const char* operation) {
  throw ProgramError(ErrorCode::IllegalFunctionCall,
                     std::string("illegal argument of ") + operation);
}

// The callers rule out negative numbers first; one would turn into a huge size here.
std::size_t count(long n) { return static_cast<std::size_t>(n); }

}  // namespace

std::string leftPart(std::string_view s, long n) {
  if (n < 0) illegal("leftPart");
  return std::string(s.substr(0, count(n)));
}

std::string rightPart(std::string_view s, long n) {
  if (n < 0) illegal("rightPart");
  // Must come before the subtraction, which would wrap around for n beyond the length.
  if (count(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - count(n)));
}

std::string midPart(std::string_view s, long p, long n) {
  if (p < 1 || n < 0) illegal("midPart");
  // substr throws for a start beyond the end, so such a position gives an empty string here.
  if (count(p) > s.size()) return {};
  return std::string(s.substr(count(p) - 1, count(n)));
}

long findText(std::string_view s, std::string_view t) {
  // Without this an empty t would be found at 1 in an empty s.
  if (s.empty()) return 0;
  const std::size_t at = s.find(t);
  return at == std::string_view::npos ? 0 : static_cast<long>(at) + 1;
}

std::string upperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string trimLeading(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  return first == std::string_view::npos ? std::string() : std::string(s.substr(first));
}

std::string trimTrailing(std::string_view s) {
  const std::size_t last = s.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string() : std::string(s.substr(0, last + 1));
}

std::string blankText(long n) {
  if (n < 0) illegal("blankText");
  return std::string(count(n), ' ');
}

std::string charText(long code) {
  if (code < 0 || code > 255) illegal("charText");
  return std::string(1, static_cast<char>(code));
}

int charCode(std::string_view s) {
  if (s.empty()) illegal("charCode");
  // Through unsigned char, codes from 128 up come back as charText took them, not negative.
  return static_cast<unsigned char>(s[0]);
}

std::string assignFixed(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

// The length of f stays the same: the least of n, the length of s and the room from p on is
// replaced. With f "ABCDE", p 4, n 5 and s "xyz" there is room for 2, giving "ABCxy".
void overwriteChars(std::string& f, long p, long n, std::string_view s) {
  if (p < 1 || count(p) > f.size() || n < 0) illegal("overwriteChars");
  const std::size_t replaced = std::min({count(n), s.size(), f.size() - count(p) + 1});
  f.replace(count(p) - 1, replaced, s.substr(0, replaced));
}

int compareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  // memcmp compares as unsigned char.
  const int byBytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (byBytes != 0) return byBytes < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  // When one is the beginning of the other, the shorter comes first.
  return a.size() < b.size() ? -1 : 1;
}

namespace {

// The length of the UTF-8 sequence that begins at s[i], 0 when none does.
std::size_t utf8Length(std::string_view s, std::size_t i) {
  const auto lead = static_cast<unsigned char>(s[i]);
  // Bytes from f5 up also get 3 here and are refused by the next line. c0 and c1 could only begin
  // overlong forms.
  const std::size_t length = lead >= 0xf0 && lead < 0xf5 ? 4 : lead >= 0xe0 ? 3 : lead >= 0xc2 && lead < 0xe0 ? 2 : 0;
  if (length == 0 || lead >= 0xf5 || i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((static_cast<unsigned char>(s[i + k]) & 0xc0) != 0x80) return 0;
  }
  return length;
}

void addEscaped(std::string& escaped, unsigned char byte) {
  static constexpr char hex[] = "0123456789abcdef";
  escaped += "\\x";
  escaped += hex[byte >> 4];
  escaped += hex[byte & 15];
}

}  // namespace

// Goes through the text a whole UTF-8 character at a time, so that continuation bytes are not
// taken for lone controls. The character C2 85 becomes "\xc2\x85", while C3 A9 is copied.
std::string controlsEscaped(std::string_view s) {
  std::string escaped;
  for (std::size_t i = 0; i < s.size();) {
    const auto byte = static_cast<unsigned char>(s[i]);
    if (byte < 128) {
      if (byte < 32 || byte == 127) {
        addEscaped(escaped, byte);
      } else {
        escaped += s[i];
      }
      ++i;
      continue;
    }
    const std::size_t length = utf8Length(s, i);
    // U+0080 to U+009F are C2 80 to C2 9F; a lone byte 80 to 9F is one to a
    // terminal that reads eight-bit controls.
    const bool c1 = length == 2 ? byte == 0xc2 && static_cast<unsigned char>(s[i + 1]) < 0xa0 : length == 0 && byte < 0xa0;
    for (std::size_t k = 0; k < std::max<std::size_t>(length, 1); ++k) {
      if (c1) {
        addEscaped(escaped, static_cast<unsigned char>(s[i + k]));
      } else {
        escaped += s[i + k];
      }
    }
    // A byte that begins no sequence has length 0 and counts as 1, or the loop would not advance.
    i += std::max<std::size_t>(length, 1);
  }
  return escaped;
}

std::string cutNote(std::size_t characters) { return "... (" + std::to_string(characters) + " characters)"; }

}  // namespace qnbw
