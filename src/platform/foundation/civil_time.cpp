#include "platform/foundation/civil_time.h"

#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

namespace platform {

namespace {

std::unique_ptr<icu::Calendar> calendarIn(const std::string& timeZone) {
  UErrorCode status = U_ZERO_ERROR;
  // The device's zone is read from the host each time (TZ included), not
  // from ICU's default, which is fixed at its first use.
  icu::TimeZone* zone = timeZone.empty()
                            ? icu::TimeZone::detectHostTimeZone()
                            : icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(timeZone));
  // The calendar takes the zone over.
  std::unique_ptr<icu::Calendar> calendar(
      new icu::GregorianCalendar(zone, icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return nullptr;
  return calendar;
}

}  // namespace

CivilTime civilTimeFromSeconds(double seconds, const std::string& timeZone) {
  auto calendar = calendarIn(timeZone);
  if (!calendar) return {};
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(seconds * 1000.0, status);
  CivilTime c;
  c.year = calendar->get(UCAL_EXTENDED_YEAR, status);
  c.month = calendar->get(UCAL_MONTH, status) + 1;
  c.day = calendar->get(UCAL_DATE, status);
  c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
  c.minute = calendar->get(UCAL_MINUTE, status);
  c.second = calendar->get(UCAL_SECOND, status);
  return U_FAILURE(status) ? CivilTime{} : c;
}

double secondsFromCivilTime(const CivilTime& c, const std::string& timeZone) {
  auto calendar = calendarIn(timeZone);
  if (!calendar) return 0;
  UErrorCode status = U_ZERO_ERROR;
  calendar->clear();
  calendar->set(UCAL_EXTENDED_YEAR, c.year);
  calendar->set(UCAL_MONTH, c.month - 1);
  calendar->set(UCAL_DATE, c.day);
  calendar->set(UCAL_HOUR_OF_DAY, c.hour);
  calendar->set(UCAL_MINUTE, c.minute);
  calendar->set(UCAL_SECOND, c.second);
  const UDate ms = calendar->getTime(status);
  return U_FAILURE(status) ? 0 : ms / 1000.0;
}

int daysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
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
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icu::Locale(locale.c_str()), status);
  int32_t count = 0;
  const icu::UnicodeString* names = symbols.getMonths(count);
  if (U_FAILURE(status) || month > count) return std::to_string(month);
  std::string out;
  names[month - 1].toUTF8String(out);
  return out;
}

}  // namespace platform
