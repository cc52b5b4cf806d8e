/*
 * Computes an agent's header figures for the simulated clock's month and seeds the table they
 * start from. seedMonthBusiness books each agent's premium and FYC under the month the world was
 * made. headerFiguresOf looks for the row of the current month, adds the payments made within that
 * month, and takes the team's premium from the team's rows. Once the clock leaves the seeded month
 * that row no longer matches, and the agent's figures start from zero.
 */
#include "month_figures.h"

#include <cmath>
#include <ctime>

#include "sim_clock.h"
#include "team_tree.h"

namespace agentsim {

namespace {

// The share of a sale's premium the agent earns as first-year commission.
constexpr double kFycShare = 0.3;

struct MonthSpan {
  int year = 0;
  int month = 0;
  double from = 0;   // local midnight of its first day, seconds since 1970
  double until = 0;  // and of the next month's
};

double localMidnight(int year, int month) {
  // tm counts years from 1900 and months from 0; tm_isdst of -1 leaves it to mktime to find out
  // whether daylight saving applies.
  std::tm day{};
  day.tm_year = year - 1900;
  day.tm_mon = month - 1;
  day.tm_mday = 1;
  day.tm_isdst = -1;
  return static_cast<double>(std::mktime(&day));
}

MonthSpan monthOf(double seconds) {
  const std::time_t at = static_cast<std::time_t>(std::floor(seconds));
  std::tm parts{};
  localtime_r(&at, &parts);
  MonthSpan span{parts.tm_year + 1900, parts.tm_mon + 1};
  span.from = localMidnight(span.year, span.month);
  span.until =
      span.month == 12 ? localMidnight(span.year + 1, 1) : localMidnight(span.year, span.month + 1);
  return span;
}

double realOf(const SqlValue& value) {
  // The columns read here are REAL, but COALESCE gives the integer 0 when no payment matches, so
  // both kinds must be taken.
  if (std::holds_alternative<double>(value)) return std::get<double>(value);
  return static_cast<double>(integerOf(value));
}

// The month premium of a team: its rows added in tenths of a yuan, as the
// team list shows them.
double teamPremium(int64_t agentId) {
  // Each row is rounded before the adding: two rows of 1.04 give 10 + 10 tenths, so 2.0, where
  // their plain sum 2.08 would show as 2.1.
  int64_t tenths = 0;
  for (const TeamRow& row : teamOfAgent(agentId)) tenths += std::llround(row.monthPrem * 10);
  return static_cast<double>(tenths) / 10;
}

}  // namespace

HeaderFigures headerFiguresOf(SimDatabase& db, int64_t agentId) {
  const MonthSpan month = monthOf(simTime());
  HeaderFigures figures;
  if (auto booked = db.queryRow(
          "SELECT prem, fyc FROM month_business WHERE agent_id = ? AND year = ? AND month = ?",
          {agentId, int64_t{month.year}, int64_t{month.month}})) {
    figures.monthPrem = realOf((*booked)[0]);
    figures.monthFYC = realOf((*booked)[1]);
  }
  // The span is half open, so a payment at the very midnight between two months counts in the
  // later one only.
  if (auto paid =
          db.queryRow("SELECT COALESCE(SUM(prem), 0) FROM payment_applications WHERE agent_id = ?"
                      " AND state = 'paid' AND paid_time >= ? AND paid_time < ?",
                      {agentId, month.from, month.until})) {
    // Payments are summed in fen: 100000 becomes 1000 yuan of premium and adds 300 of FYC.
    const double yuan = realOf((*paid)[0]) / 100;
    figures.monthPrem += yuan;
    figures.monthFYC += yuan * kFycShare;
  }
  figures.teamTotalPrem = teamPremium(agentId);
  return figures;
}

bool seedMonthBusiness(SimDatabase& db) {
  const MonthSpan month = monthOf(worldMadeAt());
  return db.execute(
             "CREATE TABLE month_business (agent_id INTEGER NOT NULL, year INTEGER NOT NULL,"
             " month INTEGER NOT NULL, prem REAL NOT NULL, fyc REAL NOT NULL,"
             " PRIMARY KEY (agent_id, year, month))") &&
         db.execute(
             "INSERT INTO month_business SELECT agent_id, ?, ?, month_prem, month_fyc FROM agents",
             {int64_t{month.year}, int64_t{month.month}});
}

}  // namespace agentsim
