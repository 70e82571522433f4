/*
 * Checks the date and time texts against moments built from local calendar fields, so the expected
 * strings hold in whatever time zone the tests run. The overloads that take no moment are checked
 * against the clock read just before and just after them.
 */
#include "host/Clock.h"

#include <ctime>

#include <gtest/gtest.h>

namespace qnbw {
namespace {

// A moment of the local clock.
std::chrono::system_clock::time_point localMoment(int year, int month, int day, int hour,
                                                  int minute, int second, int milliseconds) {
  std::tm fields{};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  // A negative value makes mktime work out whether daylight saving applies; the zero left by the
  // initialisation would claim standard time and could shift the hour.
  fields.tm_isdst = -1;
  return std::chrono::system_clock::from_time_t(std::mktime(&fields)) +
         std::chrono::milliseconds(milliseconds);
}

TEST(Clock, DateText) {
  EXPECT_EQ(dateText(localMoment(1995, 3, 5, 12, 0, 0, 0)), "03-05-1995");
  EXPECT_EQ(dateText(localMoment(2024, 12, 31, 23, 59, 59, 990)), "12-31-2024");
  // Without a moment: today's date (either side of a midnight passed meanwhile).
  const std::string before = dateText(std::chrono::system_clock::now());
  const std::string today = dateText();
  EXPECT_TRUE(today == before || today == dateText(std::chrono::system_clock::now())) << today;
}

TEST(Clock, TimeTextRoundsTheHundredths) {
  struct Case {
    int hour, minute, second, milliseconds;
    const char* text;
  };
  // 499 ms is 49 whole hundredths and keeps the second; 500 ms is 50 and raises it, carrying into
  // minute and hour when needed.
  const Case cases[] = {
      {9, 7, 30, 0, "09:07:30"},
      {13, 45, 2, 490, "13:45:02"},
      {13, 45, 2, 499, "13:45:02"},
      {13, 45, 2, 500, "13:45:03"},
      {13, 45, 59, 750, "13:46:00"},
      {13, 59, 59, 500, "14:00:00"},
      {0, 0, 0, 0, "00:00:00"},
      // No carry into the next day.
      {23, 59, 59, 600, "23:59:59"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(timeText(localMoment(1995, 3, 5, c.hour, c.minute, c.second, c.milliseconds)),
              c.text);
  }
  const std::string before = timeText(std::chrono::system_clock::now());
  const std::string now = timeText();
  // The second may turn between two readings, so either neighbour is accepted.
  EXPECT_TRUE(now == before || now == timeText(std::chrono::system_clock::now())) << now;
}

}  // namespace
}  // namespace qnbw
