#pragma once

#include <ctime>

namespace managetest {

// The calendar year and month of the local time now, as agentsim counts
// its payouts.
inline std::tm localNow() {
  const std::time_t now = std::time(nullptr);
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

}  // namespace managetest
