/*
 * Cuts, searches, trims and compares texts byte by byte, without regard to locale or multi-byte
 * characters. Lengths and positions arrive as signed long, are checked first and only then turned
 * into sizes, since a bad one ends in illegal, which throws. Results are new strings, except that
 * overwriteChars changes its argument in place.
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

// Callers rule out negative values first; one would turn into a huge size here.
std::size_t count(long n) { return static_cast<std::size_t>(n); }

}  // namespace

std::string leftPart(std::string_view s, long n) {
  if (n < 0) illegal("leftPart");
  // substr stops at the end of the text, so a larger n gives all of it.
  return std::string(s.substr(0, count(n)));
}

std::string rightPart(std::string_view s, long n) {
  if (n < 0) illegal("rightPart");
  // Without this test the subtraction below would wrap around for an n above the size.
  if (count(n) >= s.size()) return std::string(s);
  return std::string(s.substr(s.size() - count(n)));
}

std::string midPart(std::string_view s, long p, long n) {
  if (p < 1 || n < 0) illegal("midPart");
  // A start behind the end gives an empty text; substr would throw for one further out.
  if (count(p) > s.size()) return {};
  return std::string(s.substr(count(p) - 1, count(n)));
}

long findText(std::string_view s, std::string_view t) {
  // find would report an empty t at the start of an empty s, giving 1 instead of 0.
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
  // Through unsigned char, byte 0xE9 gives 233 and not a negative number.
  return static_cast<unsigned char>(s[0]);
}

std::string assignFixed(std::string_view s, std::size_t n) {
  std::string out(s.substr(0, n));
  out.resize(n, ' ');
  return out;
}

void overwriteChars(std::string& f, long p, long n, std::string_view s) {
  if (p < 1 || count(p) > f.size() || n < 0) illegal("overwriteChars");
  // The smallest of the wanted count, the source's length and the room from p on, so f keeps its
  // length. With six characters in f, p = 5, n = 9 and s = "123", that is min(9, 3, 2) = 2.
  const std::size_t replaced = std::min({count(n), s.size(), f.size() - count(p) + 1});
  f.replace(count(p) - 1, replaced, s.substr(0, replaced));
}

int compareText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  // memcmp compares as unsigned char.
  const int byBytes = common == 0 ? 0 : std::memcmp(a.data(), b.data(), common);
  if (byBytes != 0) return byBytes < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

std::string controlsEscaped(std::string_view s) {
  static constexpr char hex[] = "0123456789abcdef";
  std::string escaped;
  for (const char c : s) {
    // As a signed char, bytes above 127 would be negative and pass for control codes.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) {
      escaped += "\\x";
      // High half first: byte 27 gives 1 and b, written \x1b.
      escaped += hex[byte >> 4];
      escaped += hex[byte & 15];
    } else {
      escaped += c;
    }
  }
  return escaped;
}

}  // namespace qnbw
