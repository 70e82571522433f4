// The date and time texts of the clock.
#pragma once

#include <chrono>
#include <string>

namespace qnbw {

// "03-05-1995": month, day, four-digit year.
std::string dateText(std::chrono::system_clock::time_point when);
// "09:07:30": 24-hour clock; hundredths of 50 or more raise the second.
std::string timeText(std::chrono::system_clock::time_point when);
// The same texts of the local clock now.
std::string dateText();
std::string timeText();

}  // namespace qnbw
