#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "sim_database.h"

namespace agentsim {

// Seed step: the pre-collected applications of the demo agents.
bool seedPrecollectApplications(SimDatabase& db);

}  // namespace agentsim
