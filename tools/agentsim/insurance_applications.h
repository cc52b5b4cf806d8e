#pragma once

// Demo data of the application management: the agents' applications by
// processing status (1 proposals, 2 application forms, 3 awaiting payment,
// 4 prepaid, 5 underwritten), each with its detail groups.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>

#include "sim_database.h"

namespace agentsim {

// The agent's applications of one status, in list order.
// No value when the rows could not be read.
std::optional<nlohmann::json> insuranceApplicationsOf(SimDatabase& db, int64_t agentId,
                                                      int64_t typeId);
// The detail groups ("rowGroup") of one of the agent's applications.
Found<nlohmann::json> insuranceDetailFor(SimDatabase& db, int64_t agentId, int64_t policyId);

// Seed step: the applications by status.
bool seedInsuranceApplications(SimDatabase& db);

}  // namespace agentsim
