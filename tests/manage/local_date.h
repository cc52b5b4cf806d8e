#pragma once

#include <ctime>
#include <string>

namespace managetest {

// The time agentsim's clock stands at in a suite that set it (0: none, the
// wall clock's time).
inline std::time_t gPinnedNow = 0;

// The calendar year and month of the local time now, as agentsim counts
// its payouts.
inline std::tm localNow() {
  const std::time_t now = gPinnedNow != 0 ? gPinnedNow : std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}
inline int thisYear() {
  return localNow().tm_year + 1900;
}
inline int thisMonth() {
  return localNow().tm_mon + 1;
}

// The last month paid: the one before the month under way.
struct PaidMonth {
  int year;
  int month;
  // "yyyy-MM"
  std::string text() const {
    return std::to_string(year) + (month < 10 ? "-0" : "-") + std::to_string(month);
  }
};
inline PaidMonth lastMonth() {
  return thisMonth() == 1 ? PaidMonth{thisYear() - 1, 12} : PaidMonth{thisYear(), thisMonth() - 1};
}
inline PaidMonth monthBefore(PaidMonth when) {
  return when.month == 1 ? PaidMonth{when.year - 1, 12} : PaidMonth{when.year, when.month - 1};
}

}  // namespace managetest
