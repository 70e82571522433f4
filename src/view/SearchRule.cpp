/*
 * Decides what a typed search means and which names it finds. The typed text is first sorted into
 * a request; an empty one must not go on to searchArgument, which looks at the last character. The
 * argument built there is then tried on one entry at a time, with scanEndsAt telling when no later
 * entry can match. Positions of the asterisk count from 1, with 0 for none.
 */
#include "view/SearchRule.h"

#include <algorithm>
#include <cmath>

#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

int asterisks(std::string_view text) { return static_cast<int>(std::count(text.begin(), text.end(), '*')); }

// The name's length: the characters before its first blank.
int nameLength(std::string_view entry) {
  const std::size_t blank = entry.find(' ');
  return static_cast<int>(blank == std::string_view::npos ? entry.size() : blank);
}

bool comesAfter(std::string_view entry, std::string_view argument, int length) {
  return compareText(entry.substr(0, static_cast<std::size_t>(length)),
                     argument.substr(0, static_cast<std::size_t>(length))) > 0;
}

}  // namespace

SearchRequest searchRequest(std::string_view typed) {
  if (typed == "N") return SearchRequest::Narrow;
  if (typed.empty()) return SearchRequest::Leave;
  if (typed == "." || typed == "*") return SearchRequest::Illegal;
  if (typed.size() > entryWidth) return SearchRequest::TooLong;
  if (asterisks(typed) >= 2) return SearchRequest::TwoWildcards;
  return SearchRequest::Search;
}

SearchArgument searchArgument(std::string_view typed, float matchLength) {
  SearchArgument a;
  a.text = std::string(typed);
  const int length = static_cast<int>(a.text.size());
  a.matchLength = matchLength;
  // The setting itself stays as it is; this search alone uses the length.
  if (a.text.back() == '*') a.matchLength = static_cast<float>(length - 1);
  a.asteriskPosition = static_cast<int>(findText(a.text, "*"));
  // An asterisk at the end only shortens the comparison: ABC* becomes a plain search for 3
  // characters. AB*.ZIP keeps position 3 and is matched at both ends.
  a.starPosition = a.asteriskPosition == length ? 0 : a.asteriskPosition;
  // A setting outside 1 to 12 comes only from an edited settings file:
  // rounded as a text operation would take it, and at least 0 (every name
  // matches) rather than a text error.
  const double l = std::nearbyint(static_cast<double>(a.matchLength));
  a.compareLength = l < 0 ? 0 : l > length ? length : static_cast<int>(l);
  return a;
}

bool isHit(const FileNameEntry& entry, const SearchArgument& a) {
  const std::string_view r = entry.text();
  const std::string_view text = a.text;
  const int length = static_cast<int>(text.size());
  if (a.starPosition > 0) {
    const int n = nameLength(r);
    // The asterisk may stand for nothing, but the two ends must not overlap: AB*B.ZIP needs 7
    // characters, or AB.ZIP with 6 would match by using its B twice. The test also keeps n - after
    // from going below zero.
    if (length - 1 > n) return false;
    const std::size_t before = static_cast<std::size_t>(a.starPosition - 1);
    const std::size_t after = static_cast<std::size_t>(length - a.starPosition);
    return r.substr(0, before) == text.substr(0, before) &&
           r.substr(static_cast<std::size_t>(n) - after, after) == text.substr(before + 1);
  }
  const std::size_t c = static_cast<std::size_t>(a.compareLength);
  return r.substr(0, c) == text.substr(0, c);
}

// Holds only for entries in ascending order. An asterisk inside the compared length would be
// compared as a plain character, so there the text before it decides alone: AB*.ZIP stops at
// AC.ZIP, while *.ZIP, with nothing before it, scans to the end.
bool scanEndsAt(const FileNameEntry& entry, const SearchArgument& a) {
  const std::string_view r = entry.text();
  const int p = a.asteriskPosition;
  if (p > 1 && comesAfter(r, a.text, p - 1)) return true;
  return (p == 0 || p > a.compareLength) && comesAfter(r, a.text, a.compareLength);
}

bool isExactMatch(const FileNameEntry& entry, const SearchArgument& a) { return entry == FileNameEntry(a.text); }

std::string searchTitle(const SearchArgument& a) {
  const std::string title = "Quennelbrightwhistler Filename Search";
  const float length = static_cast<float>(a.text.size());
  if (a.text.size() == 1 || a.text.back() == '*' || a.text.front() == '.' || a.starPosition > 0 ||
      a.matchLength >= length)
    return title + " to match " + a.text;
  if (a.matchLength == 1) return title + " to match " + a.text.substr(0, 1);
  // numberText brings the blank after 1st: a match length of 3 with ABCDEF gives "1st 3 characters
  // of ABCDEF".
  return title + " to match 1st" + numberText(a.matchLength) + " characters of " + a.text;
}

}  // namespace qnbw
