#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace testenv {
class AgentSim;
}

namespace testsupport {

// The service codes agentsim received, in order (none without a server).
std::vector<std::string> receivedCodes(testenv::AgentSim* sim);
// The decoded bodies agentsim received for one service code, in order.
std::vector<nlohmann::json> receivedBodies(testenv::AgentSim* sim, const std::string& serviceCode);

}  // namespace testsupport
