/*
 * Formats epoch times as local dates; the text variant converts its milliseconds to seconds and
 * leaves the rest to the numeric one.
 */
#include "kit/date_util.h"

#include "kit/calendar_date.h"
#include "kit/text_values.h"

std::string DateUtil::GetYYYYMMDDFromString(std::optional<std::string_view> millis) {
  const double value = millis ? leadingDouble(*millis) : 0;
  return GetYYYYMMDD(value / 1000.0);
}

std::string DateUtil::GetYYYYMMDD(double seconds) {
  const auto date = localDate(seconds);
  return date ? formatDate(*date) + " " : std::string();
}
