#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

// A demo agent of the "agents" table.
struct Agent {
  int64_t agentId = 0;
  std::string userName;
  std::string agentCode;
  std::string realName;
  std::optional<std::string> showModule;  // no value: the sign-in answer carries none
  int64_t unreadCount = 0;
  int64_t monthPrem = 0;
  int64_t monthFYC = 0;
  int64_t teamTotalPrem = 0;
  int64_t headPictureId = 0;
};

std::optional<Agent> findAgentByUserName(SimDatabase& db, const std::string& userName);
std::optional<Agent> findAgentById(SimDatabase& db, int64_t agentId);
bool passwordMatches(SimDatabase& db, int64_t agentId, const std::string& password);

// Seed step: the "agents" table and the demo agents.
bool seedAgents(SimDatabase& db);
bool seedAgentWithoutModules(SimDatabase& db);

}  // namespace agentsim
