#pragma once

#include <string>

namespace platform {

// A moment read on the Gregorian calendar in a time zone, as date pickers
// show it.
struct CivilTime {
  int year = 1970;
  int month = 1;  // 1 to 12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  bool operator==(const CivilTime&) const = default;
};

// Seconds since 1970 (UTC) read in the time zone (an IANA name such as
// "Asia/Shanghai"; "" for the device's own zone).
CivilTime civilTimeFromSeconds(double seconds, const std::string& timeZone);
// The moment the calendar reading names in the time zone (fields out of
// range carry over: month 13 is January of the next year).
double secondsFromCivilTime(const CivilTime& civil, const std::string& timeZone);
int daysInMonth(int year, int month);
// Month names of the locale ("January" ... for "en", "1月" ... for "zh").
std::string monthName(int month, const std::string& locale);
// Whether the locale writes dates year first (Chinese, Japanese, Korean).
bool localeWritesYearFirst(const std::string& locale);

// Loads the calendar and reads the device's zone once on a background
// thread, ahead of a date to be shown: a screen that may show one (a form
// with a date row) asks as it opens, so that the tap that brings its date
// picker does not wait for the library. Once a process; any thread.
void prepareCalendar();
// Whether prepareCalendar() has been asked for in this process.
bool calendarPrepared();

}  // namespace platform
