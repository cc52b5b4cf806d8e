#pragma once

#include <nlohmann/json.hpp>
#include <string>

// One row of the team list: a member or a sub-team. Amounts are kept as
// "%0.1f" texts of their values; the leaf flag is "1" for a member and "0"
// for a team (a row without one counts as a team).
struct TeamModel {
  std::string teamAgentName;
  std::string teamAgentId;
  std::string teamAgentCode;
  std::string teamCustomerNumber;
  std::string teamMonthCommissionOffline;
  std::string teamMonthCommissionOnline;
  std::string teamTotalCommission;
  std::string teamMonthPrem;
  std::string teamLeaf;
  std::string teamTag;

  static TeamModel fromJson(const nlohmann::json& row);
  bool isMember() const { return teamLeaf == "1"; }
};
