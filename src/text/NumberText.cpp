#include "text/NumberText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "base/Errors.h"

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

[[noreturn]] void overflow(std::string_view what) {
  throw ProgramError(ErrorCode::Overflow, "number too large: " + std::string(what));
}

int hexDigit(char c, int base) {
  int v = -1;
  if (c >= '0' && c <= '9') v = c - '0';
  else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
  else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
  return v < base ? v : -1;
}

}  // namespace

std::string numberText(float value) { return floatingText(value, true); }
std::string numberText(double value) { return floatingText(value, false); }

std::string numberText(std::int16_t value) {
  std::string digits = std::to_string(value < 0 ? -static_cast<int>(value) : value);
  return (value < 0 ? "-" : " ") + digits;
}

std::string printedNumber(float value) { return numberText(value) + ' '; }
std::string printedNumber(double value) { return numberText(value) + ' '; }
std::string printedNumber(std::int16_t value) { return numberText(value) + ' '; }

double textToNumber(std::string_view text, std::size_t* consumed) {
  const std::size_t size = text.size();
  std::size_t i = 0;
  // Position just behind the last character taken into the number.
  std::size_t taken = 0;
  bool anyDigit = false;
  auto skipIgnored = [&] {
    while (i < size && isIgnored(text[i])) ++i;
  };
  auto finish = [&](double value) {
    if (consumed) *consumed = anyDigit ? taken : 0;
    if (std::isinf(value)) overflow(text);
    return value;
  };

  skipIgnored();
  if (i + 1 < size && text[i] == '&' &&
      (text[i + 1] == 'H' || text[i + 1] == 'h' || text[i + 1] == 'O' || text[i + 1] == 'o')) {
    const int base = (text[i + 1] == 'H' || text[i + 1] == 'h') ? 16 : 8;
    i += 2;
    taken = i;
    double value = 0;
    for (;;) {
      skipIgnored();
      if (i >= size) break;
      const int v = hexDigit(text[i], base);
      if (v < 0) break;
      value = value * base + v;
      anyDigit = true;
      taken = ++i;
    }
    return finish(value);
  }

  bool negative = false;
  if (i < size && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    taken = ++i;
  }
  // Up to 18 significant digits; later ones count as zeros.
  char significant[19];
  int kept = 0;
  long exponent10 = 0;
  bool point = false;
  for (;;) {
    skipIgnored();
    if (i >= size) break;
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      anyDigit = true;
      if (kept == 0 && c == '0') {
        if (point) --exponent10;
      } else if (kept < 18) {
        significant[kept++] = c;
        if (point) --exponent10;
      } else if (!point) {
        ++exponent10;
      }
    } else {
      break;
    }
    taken = ++i;
  }
  if (anyDigit && i < size &&
      (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    taken = ++i;
    skipIgnored();
    bool negativeExponent = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
      negativeExponent = text[i] == '-';
      taken = ++i;
    }
    long e = 0;
    for (;;) {
      skipIgnored();
      if (i >= size || text[i] < '0' || text[i] > '9') break;
      if (e < 100000) e = e * 10 + (text[i] - '0');
      taken = ++i;
    }
    exponent10 += negativeExponent ? -e : e;
  }
  if (kept == 0) return finish(negative ? -0.0 : 0.0);

  // The kept digits and their exponent, read by from_chars: the C library's
  // reading follows the locale.
  char number[48];
  char* const numberEnd = number + sizeof number;
  char* at = number;
  if (negative) *at++ = '-';
  at = std::copy_n(significant, kept, at);
  *at++ = 'e';
  at = std::to_chars(at, numberEnd, exponent10).ptr;
  double value = 0;
  if (std::from_chars(number, at, value).ec == std::errc::result_out_of_range) {
    // Beyond either end of a double's range: a number of 1 or more is too
    // large, a smaller one rounds to zero.
    const double beyond = kept + exponent10 > 0 ? HUGE_VAL : 0.0;
    value = negative ? -beyond : beyond;
  }
  return finish(value);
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
