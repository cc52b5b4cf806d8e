/*
 * Turns seconds into calendar readings and back, and gives month lengths and names. Work that
 * needs a time zone or a locale's month names goes to the calendar plug-in; without it, readings
 * fall back to UTC through the C library and names to plain digits. The plug-in can be loaded
 * ahead in the background, but no function here requires that.
 */
#include "platform/foundation/civil_time.h"

#include <atomic>
#include <ctime>

#include "platform/foundation/background.h"
#include "platform/foundation/calendar_engine.h"
#include "platform/foundation/plugin.h"

namespace platform {

namespace {

CalendarEngine* calendar() {
  return pluginInterface<CalendarEngine>(kCalendarPlugin, kCalendarEntry);
}

// Without the calendar plug-in (its loading is logged), moments are read in
// UTC, whatever the zone.
CivilTime utcCivilTime(double seconds) {
  // The cast cuts towards zero, so moments before 1970 are first moved down: -0.5 becomes
  // -1.499999 and then -1, while -1 stays -1.
  const auto whole = static_cast<time_t>(seconds < 0 ? seconds - 0.999999 : seconds);
  std::tm tm{};
  if (!gmtime_r(&whole, &tm)) return {};
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

double utcSeconds(const CivilTime& c) {
  std::tm tm{};
  tm.tm_year = c.year - 1900;
  tm.tm_mon = c.month - 1;
  tm.tm_mday = c.day;
  tm.tm_hour = c.hour;
  tm.tm_min = c.minute;
  tm.tm_sec = c.second;
  return static_cast<double>(timegm(&tm));
}

}  // namespace

CivilTime civilTimeFromSeconds(double seconds, const std::string& timeZone) {
  auto* engine = calendar();
  if (!engine) return utcCivilTime(seconds);
  return engine->civilTime(seconds, timeZone).value_or(CivilTime{});
}

double secondsFromCivilTime(const CivilTime& c, const std::string& timeZone) {
  auto* engine = calendar();
  if (!engine) return utcSeconds(c);
  // A failed conversion gives 0, which callers cannot tell from the start of 1970.
  return engine->seconds(c, timeZone).value_or(0);
}

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  // So 2000 is a leap year and 1900 is not.
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

bool localeWritesYearFirst(const std::string& locale) {
  const std::string lang = locale.substr(0, 2);
  return lang == "zh" || lang == "ja" || lang == "ko";
}

std::string monthName(int month, const std::string& locale) {
  if (month < 1 || month > 12) return {};
  const std::string lang = locale.substr(0, 2);
  if (lang == "zh" || lang == "ja") return std::to_string(month) + "月";
  auto* engine = calendar();
  std::string name = engine ? engine->monthName(month, locale) : std::string();
  return name.empty() ? std::to_string(month) : name;
}

namespace {
std::atomic<bool> gCalendarPrepared{false};
}  // namespace

void prepareCalendar() {
  // The exchange lets just the first caller through, even when several threads ask at once.
  if (gCalendarPrepared.exchange(true)) return;
  runInBackground([] {
    if (processEnding()) return;
    // The reading is thrown away; asking for it loads the plug-in and the device's zone.
    if (auto* engine = calendar()) engine->civilTime(0, "");
  });
}

bool calendarPrepared() {
  return gCalendarPrepared.load();
}

}  // namespace platform
