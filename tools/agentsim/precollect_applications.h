#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>

#include "sim_database.h"

namespace agentsim {

// Seed step: the pre-collected applications of the demo agents.
bool seedPrecollectApplications(SimDatabase& db);
// The agent's pre-collected applications as "5098" lists them, newest first.
nlohmann::json precollectPolicyList(SimDatabase& db, int64_t agentId);

}  // namespace agentsim
