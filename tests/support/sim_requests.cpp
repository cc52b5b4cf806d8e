/*
 * Reads agentsim's request log and picks out service codes or bodies; a null sim gives an empty
 * list.
 */
#include "support/sim_requests.h"

#include "tools/agentsim/agentsim_process.h"

namespace testsupport {

std::vector<std::string> receivedCodes(testenv::AgentSim* sim) {
  std::vector<std::string> codes;
  if (!sim) return codes;
  // Entries without a service code are skipped.
  for (const auto& entry : sim->requests())
    if (entry.contains("serviceCode")) codes.push_back(entry["serviceCode"].get<std::string>());
  return codes;
}

std::vector<nlohmann::json> receivedBodies(testenv::AgentSim* sim, const std::string& serviceCode) {
  std::vector<nlohmann::json> bodies;
  if (!sim) return bodies;
  // A matching entry without a body still adds a JSON null, so the list's size equals the number
  // of matching requests.
  for (const auto& entry : sim->requests())
    if (entry.value("serviceCode", "") == serviceCode)
      bodies.push_back(entry.value("body", nlohmann::json()));
  return bodies;
}

}  // namespace testsupport
