#pragma once

#include "sim_database.h"

namespace agentsim {

// Seed step: agent01's module list gains the manage tiles' codes "11"–"13".
bool seedManageModules(SimDatabase& db);

}  // namespace agentsim
