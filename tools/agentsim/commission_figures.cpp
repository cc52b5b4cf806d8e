#include "commission_figures.h"

#include <cmath>
#include <cstdio>
#include <ctime>

#include "sim_clock.h"
#include "sim_constants.h"

namespace agentsim {

namespace {

constexpr int64_t kAgent04 = 5002;  // no figures
// agent01's payable of the month before the world was made: the figure the
// commission screen opens on that month, and the one that month keeps.
constexpr double kAgent01MonthBeforeMaking = 8650.5;

std::string amountText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

double toFen(double value) {
  return std::round(value * 100) / 100;
}

std::tm localTime(double seconds) {
  const std::time_t at = static_cast<std::time_t>(seconds);
  std::tm parts{};
  localtime_r(&at, &parts);
  return parts;
}

std::tm localNow() {
  return localTime(static_cast<double>(simEpochSeconds()));
}

// A figure that differs from agent to agent and month to month.
double spread(int64_t agentId, int month) {
  return static_cast<double>((agentId * 37 + month * 113) % 1500);
}

struct YearMonth {
  int year;
  int month;
};

YearMonth monthBefore(YearMonth when) {
  return when.month == 1 ? YearMonth{when.year - 1, 12} : YearMonth{when.year, when.month - 1};
}

YearMonth lastMonth() {
  return monthBefore({currentYear(), currentMonth()});
}

YearMonth monthBeforeMaking() {
  const std::tm made = localTime(worldMadeAt());
  return monthBefore({made.tm_year + 1900, made.tm_mon + 1});
}

// A month that has been paid: any month before the one under way, back to
// the start of last year.
bool paidMonth(int year, int month) {
  const int thisYear = currentYear();
  if (month < 1 || month > 12) return false;
  if (year == thisYear) return month < currentMonth();
  return year == thisYear - 1;
}

// One month's payout, the amounts to the fen: what is paid is what is
// payable less the taxes. A month's figures follow from the agent and the
// month alone: a month once paid keeps them as the clock moves on.
struct Payout {
  double planned = 0;
  double tax = 0;
  double salesTax = 0;
  double cityTax = 0;
  double actual = 0;
};

Payout payoutFigures(int64_t agentId, int year, int month) {
  const YearMonth kept = monthBeforeMaking();
  Payout p;
  p.planned = agentId == kAgent01 && year == kept.year && month == kept.month
                  ? kAgent01MonthBeforeMaking
                  : toFen(6000 + spread(agentId, month + year % 10) * 2 + month * 10.25);
  p.tax = toFen(p.planned * 0.0477);
  p.salesTax = toFen(p.planned * 0.0312);
  p.cityTax = toFen(p.salesTax * 0.07);
  p.actual = toFen(p.planned - p.tax - p.salesTax - p.cityTax);
  return p;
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
  const YearMonth last = lastMonth();
  return payoutFigures(agentId, last.year, last.month).planned;
}

double salaryActual(int64_t agentId) {
  if (!hasCommissionFigures(agentId)) return 0;
  const YearMonth last = lastMonth();
  return payoutFigures(agentId, last.year, last.month).actual;
}

nlohmann::json commissionTrend(int64_t agentId) {
  // The twelve months paid, oldest first: each month's total is its payable
  // commission, of which about a sixth came online.
  nlohmann::json abl = nlohmann::json::array();
  YearMonth when = lastMonth();
  for (int i = 0; i < 11; ++i) when = monthBefore(when);
  for (int i = 0; i < 12; ++i) {
    const double total = payoutFigures(agentId, when.year, when.month).planned;
    const double online = toFen(total * (0.14 + spread(agentId, when.month) / 50000));
    abl.push_back({{"month", std::to_string(when.month) + "月"},
                   {"monthCommissionOffline", toFen(total - online)},
                   {"monthCommissionOnline", online},
                   {"totalCommission", total}});
    when = when.month == 12 ? YearMonth{when.year + 1, 1} : YearMonth{when.year, when.month + 1};
  }
  return abl;
}

std::optional<nlohmann::json> payoutOf(int64_t agentId, int year, int month) {
  if (!hasCommissionFigures(agentId) || !paidMonth(year, month)) return std::nullopt;
  const Payout p = payoutFigures(agentId, year, month);
  // Paid on the first day of the month after: never a day still to come.
  const int payYear = month == 12 ? year + 1 : year;
  const int payMonth = month == 12 ? 1 : month + 1;
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-01", payYear, payMonth);
  return nlohmann::json{{"actualSal", amountText(p.actual)},
                        {"addDBen", amountText(120 + month * 5)},
                        {"addPBen", amountText(80 + month * 3)},
                        {"cityTax", amountText(p.cityTax)},
                        {"manageBen", amountText(toFen(p.planned * 0.05))},
                        {"moth", std::to_string(month)},
                        {"planSal", amountText(p.planned)},
                        {"salaryAcc", "工商银行 6222****0316"},
                        {"salaryDate", date},
                        {"salesTax", amountText(p.salesTax)},
                        {"tax", amountText(p.tax)},
                        {"year", std::to_string(year)}};
}

std::vector<GroupPayout> groupPayouts(int64_t agentId, const std::vector<std::string>& typeCodes) {
  // Each group's weight in the agent's business, from the agent and the
  // group's code: some agents sell nothing of a group.
  std::vector<int64_t> weights;
  int64_t allWeights = 0;
  for (const auto& code : typeCodes) {
    int64_t number = 0;
    for (const char c : code)
      if (c >= '0' && c <= '9') number = (number * 10 + (c - '0')) % 1000;
    weights.push_back((agentId * 31 + number * 17) % 5);
    allWeights += weights.back();
  }
  const int64_t paidFen =
      hasCommissionFigures(agentId) ? std::llround(salaryActual(agentId) * 100) : 0;
  std::vector<int64_t> shares(weights.size(), 0);
  if (paidFen > 0 && allWeights > 0) {
    int64_t left = paidFen;
    size_t heaviest = 0;
    for (size_t i = 0; i < weights.size(); ++i) {
      shares[i] = paidFen * weights[i] / allWeights;
      left -= shares[i];
      if (weights[i] > weights[heaviest]) heaviest = i;
    }
    shares[heaviest] += left;  // the fen the division left over
  }
  std::vector<GroupPayout> payouts;
  for (const int64_t fen : shares)
    payouts.push_back(fen > 0 ? GroupPayout{amountText(static_cast<double>(fen) / 100), "已发放"}
                              : GroupPayout{"0.00", "暂无"});
  return payouts;
}

nlohmann::json payoutsOfYear(int64_t agentId, int year) {
  nlohmann::json list = nlohmann::json::array();
  for (int month = 12; month >= 1; --month)
    if (auto payout = payoutOf(agentId, year, month)) list.push_back(*payout);
  return list;
}

}  // namespace agentsim
