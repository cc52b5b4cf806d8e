#pragma once

// Demo data of the problem cases (problem notices) the service tab lists:
// each case belongs to one agent and has a status from 2 ("已发放") to 6, a
// problem type ("1" a failed transfer), a notice code that also names its
// document, and the rows the card shows.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_database.h"

namespace agentsim {

struct ProblemCase {
  std::string noticeCode;
  int64_t agentId = 0;
  int status = 0;
  nlohmann::json members;  // what the list sends of the case
};

// The agent's cases of a status in notice-code order; only the one with the
// notice code when one is given.
// No value when the rows could not be read.
std::optional<std::vector<ProblemCase>> problemCasesOf(SimDatabase& db, int64_t agentId, int status,
                                                       const std::string& noticeCode = {});
// Any agent's case by its notice code.
std::optional<ProblemCase> findProblemCase(SimDatabase& db, const std::string& noticeCode);
// Moves a failed transfer of status 2 to status 3 with the new state text;
// false when the case is not the agent's own failed transfer of status 2.
bool settleTransfer(SimDatabase& db, int64_t agentId, const std::string& noticeCode,
                    const std::string& policyState);
// The case's notice document: a PDF of one page with the case's code, holder,
// state and rows.
std::string problemCaseDocument(const ProblemCase& problemCase);

// Seed step: the demo cases.
bool seedProblemCases(SimDatabase& db);

}  // namespace agentsim
