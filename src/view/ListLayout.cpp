/*
 * Places numbered names by arithmetic alone and keeps no state.
 */
#include "view/ListLayout.h"

#include <algorithm>

#include "text/NumberText.h"

namespace qnbw {

namespace {

int digitsOf(int number) {
  int digits = 1;
  while (number >= 10) {
    number /= 10;
    ++digits;
  }
  return digits;
}

}  // namespace

ListSpot listSpot(int number, int last) {
  const int slot = (number - 1) % namesPerPage;  // from 0
  // Number 85 has slot 4, so its page would end at 85 + 75 = 160. The width below uses the list's
  // end if that comes first, and so stays the same for the whole page.
  const int pageEnd = number + (namesPerPage - 1 - slot);
  const int columnWidth = digitsOf(std::min(pageEnd, std::max(last, number))) >= 5 ? 20 : 21;
  return {3 + slot % 20, 1 + (slot / 20) * columnWidth};
}

std::string entryNumberText(int number) {
  return unsignedNumberText(static_cast<float>(number)) + (number < 10 ? "  " : " ");
}

int hitNumberWidth(int number, int hits) {
  if (hits <= 9) return 2;
  return std::max(digitsOf(number) + 1, 3);
}

}  // namespace qnbw
