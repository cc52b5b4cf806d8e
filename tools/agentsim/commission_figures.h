#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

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
// The trend: the twelve months paid up to last month, oldest first, as
// "abl" entries {"month" ("11月"), "monthCommissionOffline",
// "monthCommissionOnline", "totalCommission"}; each total is that month's
// payable commission.
nlohmann::json commissionTrend(int64_t agentId);

// The payouts of a year: this year's months before the one under way, all
// twelve of last year, none before. Newest first; every member a text.
nlohmann::json payoutsOfYear(int64_t agentId, int year);
// One payout, when it exists.
std::optional<nlohmann::json> payoutOf(int64_t agentId, int year, int month);

// What the latest month paid (last month, paid on this month's first day)
// brought from each product group, by type code: the group's share of what
// was paid after tax ("afterTaxPay", a text to the fen) and its state
// ("已发放"). The shares add up to the month's paid figure to the fen; a
// group that brought nothing, and every group of an agent without figures,
// reads "0.00" and "暂无".
struct GroupPayout {
  std::string afterTaxPay;
  std::string state;
};
std::vector<GroupPayout> groupPayouts(int64_t agentId, const std::vector<std::string>& typeCodes);

// The current calendar year and month (local time, by the server's clock).
int currentYear();
int currentMonth();

}  // namespace agentsim
