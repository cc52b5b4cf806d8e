#pragma once

#include "sim_database.h"

namespace agentsim {

// Seed step: a database an older agentsim made keeps the days of its demo
// rows as they were the day it was made. From this step on they are kept as
// many days before the world's making day as they lay when it ran, as a new
// database's are.
// Days kept relative already are left as they are.
bool seedClockDatedDays(SimDatabase& db);

}  // namespace agentsim
