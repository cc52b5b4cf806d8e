#pragma once

#include <nlohmann/json.hpp>
#include <string>

// One row of the application management list, filled from the application
// dictionary's members of the same names (a number by its decimal text,
// anything missing as "").
struct ProposalModel {
  std::string state;
  std::string realName;
  std::string premSum;
  std::string productName;
  std::string dueTime;

  static ProposalModel fromDictionary(const nlohmann::json& application);
};
