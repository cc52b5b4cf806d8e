#pragma once

#include "sim_database.h"

namespace agentsim {

// Seed step: a database an older agentsim made keeps the days of its demo
// rows as they were the day it was made. From this step on they are kept
// relative to the clock, as many days before today as they lay when it ran,
// and follow the clock as a new database's do; the demo promotions run on.
// Days kept relative already are left as they are.
bool seedClockDatedDays(SimDatabase& db);

}  // namespace agentsim
