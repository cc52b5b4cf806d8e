#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace agentsim {

// Demo commission of an agent (the signed-in one or a member of a team), in
// yuan. Agents without figures (agent04) have none.
struct MonthFigures {
  double offline = 0;
  double online = 0;
  double total() const { return offline + online; }
};

bool hasCommissionFigures(int64_t agentId);
// Last month's payable and paid commission.
double salaryPayable(int64_t agentId);
double salaryActual(int64_t agentId);
// The trend's twelve months, "1月" to "12月", as "abl" entries
// {"month", "monthCommissionOffline", "monthCommissionOnline", "totalCommission"}.
nlohmann::json commissionTrend(int64_t agentId);

// The payouts of a year: this year up to this month, all twelve of last
// year, none before. Newest first; every member a text.
nlohmann::json payoutsOfYear(int64_t agentId, int year);
// One payout, when it exists.
std::optional<nlohmann::json> payoutOf(int64_t agentId, int year, int month);

// The current calendar year and month (local time).
int currentYear();
int currentMonth();

}  // namespace agentsim
