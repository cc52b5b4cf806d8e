/*
 * Turns moments into date, age and year texts. Each moment is first split into a calendar date, by
 * localDate for the device's own today and by utcDate for given moments and ages. Where no date
 * can be had, the caller gets an empty text, no value, "0" or an empty list.
 */
#include "kit/date_calculate.h"

#include "kit/calendar_date.h"
#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"

namespace {
double now() {
  return platform::RunLoop::main().now();
}
}  // namespace

std::string DateCalculate::currentDateString() {
  const auto today = localDate(now());
  const std::string text = today ? formatDate(*today) : std::string();
  platform::log("currentDateString", text);
  return text;
}

std::optional<std::string> DateCalculate::dateFrom1970(double seconds) {
  if (seconds < 0) return std::nullopt;
  const auto date = utcDate(seconds);
  if (!date) return std::nullopt;
  return formatDate(*date);
}

std::string DateCalculate::ageByBirthday(double birthdaySeconds) {
  const auto today = utcDate(now());
  const auto birth = utcDate(birthdaySeconds);
  if (!today || !birth) return "0";
  int age = today->year - birth->year;
  // For a birth on 2000-05-20 the difference of 24 drops to 23 on 2024-05-19 and stays 24 from
  // 2024-05-20.
  if (today->month < birth->month || (today->month == birth->month && today->day < birth->day))
    --age;
  return std::to_string(age);
}

std::string DateCalculate::currentYear() {
  const auto today = localDate(now());
  return today ? std::to_string(today->year) : std::string();
}

std::vector<std::string> DateCalculate::yearDescValueFor(long n) {
  std::vector<std::string> years;
  const auto today = localDate(now());
  if (n < 0 || !today) return years;
  // The bound is inclusive: in 2024, n = 2 gives 2024, 2023 and 2022.
  for (long i = 0; i <= n; ++i) years.push_back(std::to_string(today->year - i));
  return years;
}
