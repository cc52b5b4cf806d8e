#pragma once

#include <optional>
#include <string>

#include "platform/foundation/civil_time.h"

namespace platform {

// The Gregorian calendar, time zones and month names of the calendar
// plug-in (ICU's i18n library, which nothing of the first screen needs).
// The plug-in "agent_calendar" returns it from its entry agentCalendar().
class CalendarEngine {
 public:
  virtual ~CalendarEngine() = default;
  // Seconds since 1970 (UTC) read in the time zone ("" for the device's).
  virtual std::optional<CivilTime> civilTime(double seconds, const std::string& timeZone) = 0;
  virtual std::optional<double> seconds(const CivilTime& civil, const std::string& timeZone) = 0;
  // The locale's name of the month (1 to 12); empty when it has none.
  virtual std::string monthName(int month, const std::string& locale) = 0;
};

inline constexpr const char* kCalendarPlugin = "agent_calendar";
inline constexpr const char* kCalendarEntry = "agentCalendar";

}  // namespace platform
