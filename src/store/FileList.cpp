#include "store/FileList.h"

#include <algorithm>
#include <cmath>

#include "base/Errors.h"
#include "text/NumberText.h"

namespace qnbw {

int listCapacity(float maxRecords) {
  // Rounded here as roundToInteger does (halves to even), so that a huge
  // value is this error and not an overflow.
  const double rounded = std::nearbyint(static_cast<double>(maxRecords));
  // Written as a negation so that NaN, which fails both comparisons, is refused too. 0.5 rounds to
  // 0 and 5461.5 to 5462, so both throw.
  if (!(rounded >= 1 && rounded <= maxListCapacity))
    throw ProgramError(ErrorCode::SubscriptOutOfRange,
                       "the maximum number of records " + numberText(maxRecords) + " is outside 1 to 5461");
  return roundToInteger(maxRecords);
}

FileList::FileList(int capacity) : capacity_(capacity) {
  if (capacity < 1 || capacity > maxListCapacity)
    throw ProgramError(ErrorCode::SubscriptOutOfRange,
                       "a list of " + std::to_string(capacity) + " records cannot be made");
  entries_.reserve(static_cast<std::size_t>(capacity));
}

void FileList::throwFull() { throw ProgramError(ErrorCode::SubscriptOutOfRange, "the name list is full"); }

}  // namespace qnbw
