#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "base/Errors.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// The magnitude as 0.d1d2...dn x 10^p, d1 not 0, no trailing zero digits.
struct Digits {
  char d[17] = {};
  int n = 0;
  int p = 0;
};

// Keeps the first `count` digits and, when `up`, adds 1 to the last of
// them; a carry through all of them leaves the digit 1 and raises P.
void keepDigits(Digits& digits, int count, bool up) {
  digits.n = count;
  if (!up) return;
  int i = count - 1;
  while (i >= 0 && digits.d[i] == '9') digits.d[i--] = '0';
  if (i >= 0) {
    ++digits.d[i];
  } else {
    digits.d[0] = '1';
    digits.n = 1;
    ++digits.p;
  }
}

// Rounds a positive finite magnitude to 16 significant digits, a half
// rounding up (the library rounds halves to even, so a possible half is
// decided on the exact expansion). to_chars, unlike printf, never writes
// the locale's decimal point, which may take more than one byte.
Digits sixteenDigits(double magnitude) {
  // 767 digits hold any double exactly.
  char text[800];
  auto expand = [&](int precision) {
    *std::to_chars(text, text + sizeof text - 1, magnitude, std::chars_format::scientific, precision).ptr =
        '\0';
  };
  expand(16);  // d.dddddddddddddddde+XX
  if (text[17] == '5') expand(770);
  Digits out;
  out.d[0] = text[0];
  for (int i = 1; i < 16; ++i) out.d[i] = text[i + 1];
  const char* e = std::strchr(text, 'e');
  out.p = std::atoi(e + 1) + 1;
  keepDigits(out, 16, text[17] >= '5');
  return out;
}

std::string floatingText(double value, bool single) {
  if (value == 0) return " 0";
  std::string out(1, std::signbit(value) ? '-' : ' ');
  if (std::isnan(value)) return out + "NAN";
  if (std::isinf(value)) return out + "INF";

  Digits digits = sixteenDigits(std::fabs(value));
  // For a single the eighth digit alone decides whether the seventh goes up.
  if (single) keepDigits(digits, 7, digits.d[7] >= '5');
  while (digits.n > 1 && digits.d[digits.n - 1] == '0') --digits.n;

  const int n = digits.n;
  const int p = digits.p;
  const int limit = single ? 7 : 16;
  const std::string_view d(digits.d, static_cast<std::size_t>(n));
  if (p <= limit && p - n >= -limit) {
    if (p >= n) {
      out += d;
      out.append(static_cast<std::size_t>(p - n), '0');
    } else if (p > 0) {
      out += d.substr(0, static_cast<std::size_t>(p));
      out += '.';
      out += d.substr(static_cast<std::size_t>(p));
    } else {
      out += '.';
      out.append(static_cast<std::size_t>(-p), '0');
      out += d;
    }
    return out;
  }
  out += d[0];
  if (n > 1) {
    out += '.';
    out += d.substr(1);
  }
  out += single ? 'E' : 'D';
  const int exponent = p - 1;
  out += exponent < 0 ? '-' : '+';
  char text[16];
  std::snprintf(text, sizeof text, "%02d", std::abs(exponent));
  out += text;
  return out;
}

bool isIgnored(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSign(char c) { return c == '+' || c == '-'; }

[[noreturn]] void overflow(std::string_view what) {
  throw ProgramError(ErrorCode::Overflow, "number too large: " + std::string(what));
}

int digitValue(char c, int radix) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < radix ? v : -1;
}

// The reading's cursor over the text: blanks, tabs and line ends between
// the characters of a number are passed over, and taken() stays just
// behind the last character that belongs to the number.
class NumberScanner {
 public:
  explicit NumberScanner(std::string_view text) : text_(text) {}

  // The next character that counts; '\0' at the end of the text, where it
  // ends a number as any character that is no part of one does.
  char next() {
    while (at_ < text_.size() && isIgnored(text_[at_])) ++at_;
    return peek(0);
  }
  // The character that many places on, nothing passed over.
  char peek(std::size_t ahead) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
  // The next count characters belong to the number.
  void take(std::size_t count = 1) {
    at_ += count;
    taken_ = at_;
  }
  std::size_t taken() const { return taken_; }

 private:
  std::string_view text_;
  std::size_t at_ = 0;
  std::size_t taken_ = 0;
};

// 16 for "&H", 8 for "&O", in either case, at the scanner; 0 for neither.
int radixPrefix(NumberScanner& scan) {
  if (scan.next() != '&') return 0;
  const char letter = scan.peek(1);
  if (letter == 'H' || letter == 'h') return 16;
  if (letter == 'O' || letter == 'o') return 8;
  return 0;
}

// The digits of the radix after its prefix.
double radixDigits(NumberScanner& scan, int radix, bool& anyDigit) {
  double value = 0;
  for (int v; (v = digitValue(scan.next(), radix)) >= 0; scan.take()) {
    value = value * radix + v;
    anyDigit = true;
  }
  return value;
}

// The digits and the point: up to 18 significant digits, later ones
// counting as zeros, and the power of ten that the last kept digit stands
// for.
struct Mantissa {
  char significant[18] = {};
  int kept = 0;
  long exponent10 = 0;
  bool anyDigit = false;  // a 0 too, ahead of the point or behind it
};

Mantissa mantissa(NumberScanner& scan) {
  Mantissa m;
  bool point = false;
  for (char c = scan.next();; c = scan.next()) {
    if (c == '.' && !point) {
      point = true;
    } else if (isDigit(c)) {
      m.anyDigit = true;
      if (m.kept == 0 && c == '0') {
        if (point) --m.exponent10;
      } else if (m.kept < 18) {
        m.significant[m.kept++] = c;
        if (point) --m.exponent10;
      } else if (!point) {
        ++m.exponent10;
      }
    } else {
      return m;
    }
    scan.take();
  }
}

// "E" or "D", in either case, then an optional sign and the digits; the
// exponent they give, 0 when the scanner stands at no such letter.
long exponent(NumberScanner& scan) {
  const char letter = scan.next();
  if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return 0;
  scan.take();
  bool negative = false;
  if (const char c = scan.next(); isSign(c)) {
    negative = c == '-';
    scan.take();
  }
  long e = 0;
  for (char c = scan.next(); isDigit(c); c = scan.next()) {
    if (e < 100000) e = e * 10 + (c - '0');
    scan.take();
  }
  return negative ? -e : e;
}

// The kept digits and their exponent, read by from_chars: the C library's
// reading follows the locale.
double decimalValue(bool negative, const Mantissa& m, long exponent10) {
  if (m.kept == 0) return negative ? -0.0 : 0.0;
  char number[48];
  char* const numberEnd = number + sizeof number;
  char* at = number;
  if (negative) *at++ = '-';
  at = std::copy_n(m.significant, m.kept, at);
  *at++ = 'e';
  at = std::to_chars(at, numberEnd, exponent10).ptr;
  double value = 0;
  if (std::from_chars(number, at, value).ec == std::errc::result_out_of_range) {
    // Beyond either end of a double's range: a number of 1 or more is too
    // large, a smaller one rounds to zero.
    const double beyond = m.kept + exponent10 > 0 ? HUGE_VAL : 0.0;
    value = negative ? -beyond : beyond;
  }
  return value;
}

// A sign, the mantissa and, behind at least one digit, an exponent.
double decimalNumber(NumberScanner& scan, bool& anyDigit) {
  bool negative = false;
  if (const char c = scan.next(); isSign(c)) {
    negative = c == '-';
    scan.take();
  }
  const Mantissa m = mantissa(scan);
  anyDigit = m.anyDigit;
  const long exponent10 = m.exponent10 + (m.anyDigit ? exponent(scan) : 0);
  return decimalValue(negative, m, exponent10);
}

}  // namespace

std::string numberText(float value) { return floatingText(value, true); }
std::string unsignedNumberText(float value) { return trimLeading(numberText(value)); }
std::string numberText(double value) { return floatingText(value, false); }

std::string numberText(std::int16_t value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<int>(value) : value);
  return (value < 0 ? "-" : " ") + digits;
}

std::string printedNumber(float value) { return numberText(value) + ' '; }
std::string printedNumber(double value) { return numberText(value) + ' '; }
std::string printedNumber(std::int16_t value) { return numberText(value) + ' '; }

double textToNumber(std::string_view text, std::size_t* consumed) {
  NumberScanner scan(text);
  bool anyDigit = false;
  double value = 0;
  if (const int radix = radixPrefix(scan); radix != 0) {
    scan.take(2);
    value = radixDigits(scan, radix, anyDigit);
  } else {
    value = decimalNumber(scan, anyDigit);
  }
  if (consumed) *consumed = anyDigit ? scan.taken() : 0;
  if (std::isinf(value)) overflow(text);
  return value;
}

double wholePart(double value) { return std::floor(value); }

std::int16_t roundToInteger(double value) {
  // The default rounding mode takes halves to the even neighbour.
  const double rounded = std::nearbyint(value);
  if (!(rounded >= -32768.0 && rounded <= 32767.0)) {
    throw ProgramError(ErrorCode::Overflow, "integer out of range");
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace qnbw
