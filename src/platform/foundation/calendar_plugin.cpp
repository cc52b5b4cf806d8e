// The calendar plug-in: ICU's Gregorian calendar, time zones and month names.
#include <unicode/calendar.h>
#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <memory>

#include "platform/foundation/calendar_engine.h"
#include "platform/foundation/plugin.h"

namespace {

// Builds a fresh calendar for each call, so callers share no calendar state. ICU answers an
// unknown zone name with a zone that behaves as GMT, not with null, so a misspelt name gives a GMT
// reading instead of a failure.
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

class IcuCalendar : public platform::CalendarEngine {
 public:
  std::optional<platform::CivilTime> civilTime(double seconds,
                                               const std::string& timeZone) override {
    auto calendar = calendarIn(timeZone);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // ICU counts in milliseconds: 1.5 seconds go in as 1500.
    calendar->setTime(seconds * 1000.0, status);
    platform::CivilTime c;
    // The extended year needs no era: 1 BC is 0 and 2 BC is -1. ICU calls do nothing once status
    // holds an error, so the one check after the last field covers them all.
    c.year = calendar->get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so January comes back as 0 and leaves as 1.
    c.month = calendar->get(UCAL_MONTH, status) + 1;
    c.day = calendar->get(UCAL_DATE, status);
    c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar->get(UCAL_MINUTE, status);
    c.second = calendar->get(UCAL_SECOND, status);
    if (U_FAILURE(status)) return std::nullopt;
    return c;
  }

  std::optional<double> seconds(const platform::CivilTime& c,
                                const std::string& timeZone) override {
    auto calendar = calendarIn(timeZone);
    if (!calendar) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // A new calendar holds the current time. Without clearing, its milliseconds, which are not set
    // below, would leak into the result.
    calendar->clear();
    calendar->set(UCAL_EXTENDED_YEAR, c.year);
    // The calendar is lenient by default: month 13 is set as 12 and carries into January of the
    // next year.
    calendar->set(UCAL_MONTH, c.month - 1);
    calendar->set(UCAL_DATE, c.day);
    calendar->set(UCAL_HOUR_OF_DAY, c.hour);
    calendar->set(UCAL_MINUTE, c.minute);
    calendar->set(UCAL_SECOND, c.second);
    // The setters only record fields; the moment is worked out here, so this is where an error
    // shows.
    const UDate ms = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return ms / 1000.0;
  }

  std::string monthName(int month, const std::string& locale) override {
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale(locale.c_str()), status);
    int32_t count = 0;
    const icu::UnicodeString* names = symbols.getMonths(count);
    // Checked before indexing, since the array belongs to symbols and holds just count names.
    if (U_FAILURE(status) || month < 1 || month > count) return {};
    std::string out;
    names[month - 1].toUTF8String(out);
    return out;
  }
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::CalendarEngine* agentCalendar() {
  static IcuCalendar calendar;
  return &calendar;
}
