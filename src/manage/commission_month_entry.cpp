/*
 * Checks the month text in two steps: a loose test for each edit, which lets unfinished text
 * stand, and a strict one for the text to be committed.
 */
#include "manage/commission_month_entry.h"

namespace {
constexpr std::string_view kAllowed = "0123456789-";
}

bool acceptsMonthEdit(std::string_view text, std::string_view replacement) {
  if (replacement.empty()) return true;
  // The replacement is searched for as one run, so "12" passes and "21" does not.
  if (kAllowed.find(replacement) == std::string_view::npos) return false;
  const bool bringsDash = replacement.find('-') != std::string_view::npos;
  return !(bringsDash && text.find('-') != std::string_view::npos);
}

bool examineTheDateString(std::string_view text) {
  const auto dash = text.find('-');
  if (dash == std::string_view::npos || text.find('-', dash + 1) != std::string_view::npos)
    return false;
  const auto month = text.substr(dash + 1);
  if (month.size() != 2 || month[0] < '0' || month[0] > '9' || month[1] < '0' || month[1] > '9')
    return false;
  // "2024-05" gives 0 * 10 + 5 = 5 and passes; "2024-13" gives 13 and fails.
  const int value = (month[0] - '0') * 10 + (month[1] - '0');
  return value >= 1 && value <= 12;
}
