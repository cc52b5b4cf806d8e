#pragma once

#include <optional>
#include <string>

// The rules of the calendar date entry's three fields (year, month, day),
// apart from the screen: counting with the six buttons, typing limits,
// validity and the result text. Field texts are read as integers the way
// the platform reads them (an empty text counts 0).
namespace CalendarCounting {

enum class Field { Year, Month, Day };

// Tags of the counting buttons: year up and down, month up and down, day up
// and down.
inline constexpr int kYearAdd = 100, kYearSub = 101, kMonthAdd = 102, kMonthSub = 103,
                     kDayAdd = 104, kDaySub = 105;

// Days in month m of year y (Gregorian leap years); 0 for a month number
// outside 1 to 12.
int monthLength(int year, int month);

struct Counted {
  Field field;
  std::string text;
};
// What a counting button writes: the year as plain decimal, a month or day
// of 1 to 9 with a leading zero. The day wraps within the month's length;
// counting the month leaves the day alone; the year does not go below 0.
// Nothing for another tag or for the year counted down from 0.
std::optional<Counted> count(int tag, const std::string& year, const std::string& month,
                             const std::string& day);

// Whether a change of a field holding `presentLength` characters is taken:
// the new length (one more for a non-empty replacement, a paste counting
// one; one less for a deletion) is at most 4 for the year, 2 otherwise.
bool acceptsChange(Field field, size_t presentLength, const std::string& replacement);

// The three texts are present and non-empty, the month at most 12 and the
// day at most 31 (no lower bound, no check against the month's length).
bool isValid(const std::optional<std::string>& year, const std::optional<std::string>& month,
             const std::optional<std::string>& day);

// "Y-M-D 00时" with the texts as typed.
std::string resultText(const std::string& year, const std::string& month, const std::string& day);

// Characters in a text (code points).
size_t textLength(const std::string& text);

}  // namespace CalendarCounting
