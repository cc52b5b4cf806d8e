#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

// An amount of a commission answer: a number, or a text holding one
// (blanks around it allowed); no value otherwise.
std::optional<double> commissionAmount(const nlohmann::json& value);
// "%0.2f" of an amount; a missing or unreadable one shows "0.00".
std::string commissionFigureText(const nlohmann::json& value);

// The months of an answer's "abl" that can be plotted: each with a text
// "month" and an amount in every value member asked for; the others are
// left out and the rest keep their order.
struct CommissionTrendData {
  std::vector<std::string> months;
  // One array per value member, parallel to months.
  std::vector<std::vector<double>> values;
};
CommissionTrendData commissionTrendData(const nlohmann::json& abl,
                                        const std::vector<std::string>& valueMembers);
