#include "store/EntryForms.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "text/NumberText.h"
#include "text/TextOps.h"

namespace qnbw {

namespace {

// The date's text with its leading blank, cut by position below. A year
// 00 to 09 has lost its leading zeros in the number, so it is put back to
// six digits first; any other date is cut as it stands.
std::string dateDigits(float date) {
  if (date >= 0 && date < 100000 && date == std::floor(date)) {
    char text[8];
    std::snprintf(text, sizeof text, " %06d", static_cast<int>(date));
    return text;
  }
  return numberText(date);
}

// Hours and minutes, chosen by the length of the time's text; seconds are
// never shown. Empty when no length fits.
std::string timePart(float time) {
  const std::string tt = numberText(time);
  switch (tt.size()) {
    case 7:
      if (time >= 220000) return " at" + midPart(numberText(time - 120000), 1, 3) + ":" + midPart(tt, 4, 2) + " p.m.";
      if (time >= 130000) return " at" + midPart(numberText(time - 120000), 1, 2) + ":" + midPart(tt, 4, 2) + " p.m.";
      if (time >= 120000) return " at" + midPart(tt, 1, 3) + ":" + midPart(tt, 4, 2) + " p.m.";
      return " at" + midPart(tt, 1, 3) + ":" + midPart(tt, 4, 2) + " a.m.";
    case 6:
      return " at" + midPart(tt, 1, 2) + ":" + midPart(tt, 3, 2) + " a.m.";
    case 5:
      return " at 12:" + midPart(tt, 2, 2) + " a.m.";
    case 4:
      return " at 12:0" + midPart(tt, 2, 1) + " a.m.";
    case 3:
    case 2:
      return " at 12:00 a.m.";
    default:
      return {};
  }
}

}  // namespace

std::string lastEntryText(const EntryStamp& stamp) {
  const std::string time = timePart(stamp.time);
  if (time.empty()) return {};
  const std::string dt = dateDigits(stamp.date);
  std::string text =
      "Date of Last Entry: " + midPart(dt, 4, 2) + "-" + rightPart(dt, 2) + "-" + midPart(dt, 2, 2) + time;
  // The month loses its leading zero; the day keeps its own.
  if (text[20] == '0') text.erase(20, 1);
  return text;
}

std::string twelveColumnLayout(const FileNameEntry& entry) {
  const std::string s = trimTrailing(entry.text());
  const std::size_t dot = s.find('.');
  if (dot == std::string::npos) return std::string(entry.text());
  // The blanks put the extension's last character in column 12; dropping
  // columns 10 and 11, or 10, when they are blank brings a shorter
  // extension back to column 10.
  const long m = static_cast<long>(s.size()) - 1;
  const long k = std::max(12 - m, 1L);
  std::string form = s.substr(0, dot) + blankText(k) + s.substr(dot + 1);
  if (form.size() == 12 && form[9] == ' ' && form[10] == ' ') {
    form.erase(9, 2);
  } else if (form.size() == 12 && form[9] == ' ') {
    form.erase(9, 1);
  }
  return assignFixed(form, entryWidth);
}

std::string entryForm(const FileNameEntry& entry, bool twelveColumns) {
  if (twelveColumns) return twelveColumnLayout(entry);
  return std::string(entry.text());
}

}  // namespace qnbw
