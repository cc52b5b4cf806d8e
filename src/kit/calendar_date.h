#pragma once

#include <optional>
#include <string>

// A calendar date of a moment (seconds since 1970), in the local time zone
// or in UTC; nothing for a moment the C library cannot place.
struct CalendarDate {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;    // 1 to 31
};

std::optional<CalendarDate> localDate(double seconds);
std::optional<CalendarDate> utcDate(double seconds);
// "yyyy-MM-dd".
std::string formatDate(const CalendarDate& date);
