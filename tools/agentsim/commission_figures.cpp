#include "commission_figures.h"

#include <cstdio>
#include <ctime>

#include "sim_constants.h"

namespace agentsim {

namespace {

constexpr int64_t kAgent04 = 5002;  // no figures

std::string amountText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::tm localNow() {
  const std::time_t now = std::time(nullptr);
  std::tm parts{};
  localtime_r(&now, &parts);
  return parts;
}

// A figure that differs from agent to agent and month to month.
double spread(int64_t agentId, int month) {
  return static_cast<double>((agentId * 37 + month * 113) % 1500);
}

}  // namespace

int currentYear() {
  return localNow().tm_year + 1900;
}

int currentMonth() {
  return localNow().tm_mon + 1;
}

bool hasCommissionFigures(int64_t agentId) {
  return agentId != kAgent04;
}

double salaryPayable(int64_t agentId) {
  if (!hasCommissionFigures(agentId)) return 0;
  if (agentId == kAgent01) return 8650.5;
  return 3000 + spread(agentId, 0) * 3 + 0.5;
}

double salaryActual(int64_t agentId) {
  if (!hasCommissionFigures(agentId)) return 0;
  if (agentId == kAgent01) return 7920.35;
  return salaryPayable(agentId) * 0.9;
}

nlohmann::json commissionTrend(int64_t agentId) {
  nlohmann::json abl = nlohmann::json::array();
  for (int month = 1; month <= 12; ++month) {
    const double offline = 4200 + 310 * month + spread(agentId, month) + 0.5;
    const double online = 850 + 95 * month + spread(agentId, month) / 4 + 0.25;
    abl.push_back({{"month", std::to_string(month) + "月"},
                   {"monthCommissionOffline", offline},
                   {"monthCommissionOnline", online},
                   {"totalCommission", offline + online}});
  }
  return abl;
}

std::optional<nlohmann::json> payoutOf(int64_t agentId, int year, int month) {
  const int thisYear = currentYear();
  if (!hasCommissionFigures(agentId) || month < 1 || month > 12) return std::nullopt;
  if (year != thisYear && year != thisYear - 1) return std::nullopt;
  if (year == thisYear && month > currentMonth()) return std::nullopt;
  // agent01's June payouts are the figures of the commission screen.
  const double planned = month == 6 && agentId == kAgent01
                             ? 8650.5
                             : 6000 + spread(agentId, month + year % 10) * 2 + month * 10.25;
  const double tax = planned * 0.0477;
  const double salesTax = planned * 0.0312;
  const double cityTax = salesTax * 0.07;
  const double actual = planned - tax - salesTax - cityTax;
  const int payYear = month == 12 ? year + 1 : year;
  const int payMonth = month == 12 ? 1 : month + 1;
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-10", payYear, payMonth);
  return nlohmann::json{{"actualSal", amountText(actual)},
                        {"addDBen", amountText(120 + month * 5)},
                        {"addPBen", amountText(80 + month * 3)},
                        {"cityTax", amountText(cityTax)},
                        {"manageBen", amountText(planned * 0.05)},
                        {"moth", std::to_string(month)},
                        {"planSal", amountText(planned)},
                        {"salaryAcc", "工商银行 6222****0316"},
                        {"salaryDate", date},
                        {"salesTax", amountText(salesTax)},
                        {"tax", amountText(tax)},
                        {"year", std::to_string(year)}};
}

nlohmann::json payoutsOfYear(int64_t agentId, int year) {
  nlohmann::json list = nlohmann::json::array();
  for (int month = 12; month >= 1; --month)
    if (auto payout = payoutOf(agentId, year, month)) list.push_back(*payout);
  return list;
}

}  // namespace agentsim
