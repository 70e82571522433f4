/*
 * Turns a moment into local date and time texts. Both start from localTime, which splits the
 * moment into calendar fields and hundredths; dateText ignores the hundredths, while timeText
 * rounds by them. The overloads without a moment read the clock on each call, so a date and a time
 * fetched separately can straddle midnight.
 */
#include "host/Clock.h"

#include <cstdio>
#include <ctime>

namespace qnbw {

namespace {

struct LocalTime {
  std::tm fields{};
  int hundredths = 0;
};

LocalTime localTime(std::chrono::system_clock::time_point when) {
  using namespace std::chrono;
  // Rounds down even for moments before 1970, so the remainder below is never negative.
  const auto seconds = floor<std::chrono::seconds>(when);
  LocalTime out;
  const std::time_t t = system_clock::to_time_t(seconds);
  localtime_r(&t, &out.fields);
  // Truncates: 499 ms gives 49, which timeText leaves alone, and 500 ms gives 50, which raises the
  // second.
  out.hundredths = static_cast<int>(duration_cast<milliseconds>(when - seconds).count() / 10);
  return out;
}

}  // namespace

std::string dateText(std::chrono::system_clock::time_point when) {
  const std::tm fields = localTime(when).fields;
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", fields.tm_mon + 1, fields.tm_mday,
                fields.tm_year + 1900);
  return text;
}

std::string timeText(std::chrono::system_clock::time_point when) {
  const LocalTime now = localTime(when);
  int hour = now.fields.tm_hour;
  int minute = now.fields.tm_min;
  int second = now.fields.tm_sec;
  if (now.hundredths >= 50) {
    // The carry stops short of midnight, so that the time never belongs to
    // a day after the one dateText gives.
    if (hour == 23 && minute == 59 && second >= 59) {
      second = 59;
    } else if (++second >= 60) {
      second = 0;
      if (++minute == 60) {
        minute = 0;
        ++hour;
      }
    }
  }
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
  return text;
}

std::string dateText() { return dateText(std::chrono::system_clock::now()); }
std::string timeText() { return timeText(std::chrono::system_clock::now()); }

}  // namespace qnbw
