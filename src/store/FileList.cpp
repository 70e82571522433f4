#include "store/FileList.h"

#include <algorithm>

#include "base/Errors.h"

namespace qnbw {

FileNameEntry::FileNameEntry(std::string_view text) {
  bytes.fill(' ');
  std::copy_n(text.begin(), std::min(text.size(), entryWidth), bytes.begin());
}

FileList::FileList(int capacity) : capacity_(capacity) {
  if (capacity < 1 || capacity > maxListCapacity)
    throw ProgramError(ErrorCode::SubscriptOutOfRange,
                       "a list of " + std::to_string(capacity) + " records cannot be made");
  entries_.reserve(static_cast<std::size_t>(capacity));
}

void FileList::append(const FileNameEntry& entry) {
  if (count() >= capacity_) throw ProgramError(ErrorCode::SubscriptOutOfRange, "the name list is full");
  entries_.push_back(entry);
}

}  // namespace qnbw
