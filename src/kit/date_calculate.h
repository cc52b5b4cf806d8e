#pragma once

#include <optional>
#include <string>
#include <vector>

// Date texts for the screens. Moments are seconds since 1 January 1970 UTC
// (the server's milliseconds divided by 1000); "now" is the main run loop's
// clock; local dates follow the device's time zone.
class DateCalculate {
 public:
  // Today as "yyyy-MM-dd" in the local time zone (also logged).
  static std::string currentDateString();
  // The day of that moment as "yyyy-MM-dd" in UTC; nothing for negative
  // seconds.
  static std::optional<std::string> dateFrom1970(double seconds);
  // The age in whole years at today's date for a birthday, as "%d": the
  // years between the two UTC dates, one less while the birthday (month and
  // day) has not been reached this year.
  static std::string ageByBirthday(double birthdaySeconds);
  // The current local year, as "%ld".
  static std::string currentYear();
  // The year texts from the current year down to the current year - n,
  // newest first (n + 1 texts); none for a negative n.
  static std::vector<std::string> yearDescValueFor(long n);
};
