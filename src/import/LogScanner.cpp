#include "import/LogScanner.h"

#include "text/NumberText.h"

namespace qnbw {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Six characters at three positions joined, as a number. Most log items
// hold plain digits there; anything else takes the general rule.
float joinedNumber(std::string_view item, std::size_t first) {
  const char text[6] = {item[first],     item[first + 1], item[first + 3],
                        item[first + 4], item[first + 6], item[first + 7]};
  bool digits = true;
  int value = 0;
  for (char c : text) {
    digits = digits && isDigit(c);
    value = value * 10 + (c - '0');
  }
  if (digits) return static_cast<float>(value);
  return static_cast<float>(textToNumber(std::string_view(text, 6)));
}

}  // namespace

EntryStamp itemStamp(std::string_view item) {
  return EntryStamp{joinedNumber(item, 0), joinedNumber(item, 10)};
}

}  // namespace qnbw
