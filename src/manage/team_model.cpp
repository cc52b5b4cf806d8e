/*
 * Turns one JSON row of the team list into a TeamModel, converting every number to text on the way
 * so that its users needn't format anything.
 */
#include "manage/team_model.h"

#include <cstdio>

#include "manage/commission_trend_data.h"
#include "service/codec/json_values.h"

namespace {

// An amount of 1234.56 becomes "1234.6", and one that commissionAmount can't give becomes "0.0",
// so an amount field is never left empty.
std::string amountText(const nlohmann::json& row, const char* name) {
  char text[64];
  std::snprintf(text, sizeof text, "%0.1f",
                commissionAmount(service::member(row, name)).value_or(0));
  return text;
}

// A member's id or code as the answer gives it: a text, or a whole number
// in decimal; nothing else.
std::string idText(const nlohmann::json& row, const char* name) {
  const auto& value = service::member(row, name);
  if (value.is_string() || value.is_number_integer()) return service::textValue(value);
  return {};
}

}  // namespace

TeamModel TeamModel::fromJson(const nlohmann::json& row) {
  TeamModel m;
  m.teamAgentName = idText(row, "agentName");
  m.teamAgentId = idText(row, "agentId");
  m.teamAgentCode = idText(row, "agentCode");
  m.teamCustomerNumber = std::to_string(
      static_cast<int>(service::integerValue(service::member(row, "customerNumber"))));
  m.teamMonthCommissionOffline = amountText(row, "monthCommissionOffline");
  m.teamMonthCommissionOnline = amountText(row, "monthCommissionOnline");
  m.teamTotalCommission = amountText(row, "totalCommission");
  m.teamMonthPrem = amountText(row, "monthPrem");
  // Any whole number but 0 marks a member, so 2 gives "1" as well; isMember compares with exactly
  // that text.
  m.teamLeaf = service::integerValue(service::member(row, "leaf")) != 0 ? "1" : "0";
  m.teamTag =
      std::to_string(static_cast<int>(service::integerValue(service::member(row, "teamTag"))));
  return m;
}
