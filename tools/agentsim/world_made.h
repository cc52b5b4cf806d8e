#pragma once

#include "sim_database.h"

namespace agentsim {

// Seed step: the database keeps the clock's time at its making, from which
// the demo world's records are dated (sim_clock.h). A database an older
// agentsim made is dated from its first start with this step.
bool seedWorldMade(SimDatabase& db);
// Tells the clock the making time the database keeps; false when it keeps
// none.
bool readWorldMade(SimDatabase& db);

}  // namespace agentsim
