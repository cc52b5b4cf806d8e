#pragma once

#include <cstdint>

#include "sim_database.h"

namespace agentsim {

// The user header's figures of the month under way ("5091"), from the demo
// world's rows: the agent's premium and FYC are the business booked in the
// month before the device's sales (one row per agent and month) and every
// sale the agent was paid for on a device this month; the team's premium
// is what the rows of the team the agent leads add to (0 without a team).
struct HeaderFigures {
  double monthPrem = 0;
  double monthFYC = 0;
  double teamTotalPrem = 0;
};
HeaderFigures headerFiguresOf(SimDatabase& db, int64_t agentId);

// Seed step: each demo agent's business booked in the month the world was
// made.
bool seedMonthBusiness(SimDatabase& db);

}  // namespace agentsim
