/*
 * Turns seconds since 1970 into a year, month and day, local or UTC, through one shared helper,
 * and formats such a date as text.
 */
#include "kit/calendar_date.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/foundation/civil_time.h"

namespace {

std::optional<CalendarDate> toDate(double seconds, bool local) {
  if (!std::isfinite(seconds)) return std::nullopt;
  // Rounds down rather than towards zero, so -0.5 belongs to the last second of 1969 and not to
  // 1970.
  const double whole = std::floor(seconds);
  // Far beyond any calendar the screens show (and beyond time_t's reach on
  // some systems).
  if (std::fabs(whole) > 1e15) return std::nullopt;
  const platform::CivilTime civil = platform::civilTimeFromSeconds(whole, local ? "" : "UTC");
  return CalendarDate{civil.year, civil.month, civil.day};
}

}  // namespace

std::optional<CalendarDate> localDate(double seconds) {
  return toDate(seconds, true);
}
std::optional<CalendarDate> utcDate(double seconds) {
  return toDate(seconds, false);
}

std::string formatDate(const CalendarDate& date) {
  char buf[48];
  // Three ints of at most 11 characters, two dashes and the terminator need 36 bytes at most.
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date.year, date.month, date.day);
  return buf;
}
