/*
 * Pure functions over the three field texts, holding no state between calls. Texts become integers
 * through leadingInt(), count() steps one of them and gives back the text to write, and the
 * remaining functions limit typing, check the finished entry and join it into the result.
 */
#include "kit/calendar_counting.h"

#include <cstdint>

#include "kit/text_values.h"
#include "platform/foundation/text_pieces.h"

namespace CalendarCounting {

namespace {

std::string twoDigits(int value) {
  return value >= 1 && value <= 9 ? "0" + std::to_string(value) : std::to_string(value);
}

}  // namespace

int monthLength(int year, int month) {
  switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
      return 31;
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    case 2:
      // 2024 and 2000 give 29, 2023 and 1900 give 28.
      return (year % 4 == 0 && (year % 100 != 0 || year % 400 == 0)) ? 29 : 28;
    default:
      return 0;
  }
}

std::optional<Counted> count(int tag, const std::string& yearText, const std::string& monthText,
                             const std::string& dayText) {
  const int y = leadingInt(yearText);
  const int m = leadingInt(monthText);
  const int d = leadingInt(dayText);
  // The day's wrap depends on the year and month, so all three texts are read whatever the button.
  const int length = monthLength(y, m);
  switch (tag) {
    case kYearAdd:
      // Adding one to the largest int would overflow, so the press has no result.
      if (y == INT32_MAX) return std::nullopt;
      return Counted{Field::Year, std::to_string(y + 1)};
    case kYearSub:
      if (y == 0 || y == INT32_MIN) return std::nullopt;
      return Counted{Field::Year, std::to_string(y - 1)};
    case kMonthAdd:
      return Counted{Field::Month, twoDigits(m >= 12 ? 1 : m + 1)};
    case kMonthSub:
      return Counted{Field::Month, twoDigits(m < 2 ? 12 : m - 1)};
    case kDayAdd:
      // In February 2023 the length is 28: day 28 counts up to "01", and so does a day 31 left
      // over from January. Day 1 counts down to "28".
      return Counted{Field::Day, twoDigits(d >= length ? 1 : d + 1)};
    case kDaySub:
      return Counted{Field::Day, twoDigits(d < 2 ? length : d - 1)};
    default:
      return std::nullopt;
  }
}

bool acceptsChange(Field field, size_t presentLength, const std::string& replacement) {
  // Signed arithmetic, so a deletion in an empty field gives -1 and is accepted rather than
  // wrapping round to a huge length.
  const long long newLength =
      static_cast<long long>(presentLength) + (replacement.empty() ? -1 : 1);
  return newLength <= (field == Field::Year ? 4 : 2);
}

bool isValid(const std::optional<std::string>& year, const std::optional<std::string>& month,
             const std::optional<std::string>& day) {
  if (!year || !month || !day || year->empty() || month->empty() || day->empty()) return false;
  return leadingInt(*month) <= 12 && leadingInt(*day) <= 31;
}

std::string resultText(const std::string& year, const std::string& month, const std::string& day) {
  return year + "-" + month + "-" + day + " 00时";
}

size_t textLength(const std::string& text) {
  return platform::utf8Characters(text);
}

}  // namespace CalendarCounting
