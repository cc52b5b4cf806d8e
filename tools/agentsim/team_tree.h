#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace agentsim {

// One row of a team level: a member, or a sub-team named after itself and
// led by the agent whose id it carries.
struct TeamRow {
  int64_t agentId = 0;
  std::string agentName;
  std::string agentCode;
  bool leaf = true;
  int64_t teamTag = 0;  // the sub-team's tag (0 for a member)
  double monthPrem = 0;
  int64_t customerNumber = 0;
};

// The rows of the team that an agent leads (empty for an agent without a
// team), in the order the server lists them.
const std::vector<TeamRow>& teamOfAgent(int64_t agentId);
// The rows of the sub-team with this leader and tag, when it lies in the
// caller's tree (at any depth); null otherwise.
const std::vector<TeamRow>* subTeam(int64_t callerId, int64_t leaderId, int64_t teamTag);
// Whether the agent is in the caller's tree at any depth (a member or a
// sub-team's leader); the caller is not in their own tree.
bool inTeamTree(int64_t callerId, int64_t agentId);
// The row of an agent of the caller's tree (a member or a leader).
const TeamRow* teamMember(int64_t callerId, int64_t agentId);

// A page of rows (pageNo from 1, pages of 10) as the team answers carry it
// under "abl".
nlohmann::json teamPage(const std::vector<TeamRow>& rows, int64_t pageNo);

}  // namespace agentsim
