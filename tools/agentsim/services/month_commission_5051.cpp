#include <cmath>
#include <cstdio>

#include "commission_figures.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

namespace {

// "yyyy-MM" as a year and month; no value otherwise.
std::optional<std::pair<int, int>> yearAndMonth(const std::string& text) {
  if (text.size() != 7 || text[4] != '-') return std::nullopt;
  for (size_t i = 0; i < text.size(); ++i)
    if (i != 4 && (text[i] < '0' || text[i] > '9')) return std::nullopt;
  const int month = std::stoi(text.substr(5));
  if (month < 1 || month > 12) return std::nullopt;
  return std::pair{std::stoi(text.substr(0, 4)), month};
}

}  // namespace

// "5051": the signed-in agent's commission of one month ("yyyy-MM") as name
// and value rows; a month without a payout has no rows.
nlohmann::json monthCommission(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  if (bodyText(call, "agentId") != std::to_string(agent->agentId))
    return refused("无权查看该业务员佣金");
  nlohmann::json groups = nlohmann::json::array();
  const auto when = yearAndMonth(bodyText(call, "month"));
  if (auto payout = when ? payoutOf(agent->agentId, when->first, when->second) : std::nullopt) {
    const char* const rows[][2] = {{"应发佣金", "planSal"},   {"管理津贴", "manageBen"},
                                   {"个人所得税", "tax"},     {"营业税及附加", "salesTax"},
                                   {"实发佣金", "actualSal"}, {"发放日期", "salaryDate"},
                                   {"发薪账户", "salaryAcc"}};
    // 营业税及附加: the sales tax and the city tax on it, to the fen.
    const auto fen = [&](const char* key) {
      return std::llround(std::stod(service::textValue((*payout)[key])) * 100);
    };
    char salesAndCity[32];
    const long long both = fen("salesTax") + fen("cityTax");
    std::snprintf(salesAndCity, sizeof salesAndCity, "%lld.%02lld", both / 100, both % 100);
    (*payout)["salesTax"] = salesAndCity;
    nlohmann::json list = nlohmann::json::array();
    for (const auto& [name, key] : rows)
      list.push_back({{"rowName", name}, {"rowValue", service::textValue((*payout)[key])}});
    groups.push_back({{"rows", list}});
  }
  return accepted({{"agentVO",
                    {{"agentId", agent->agentId},
                     {"agentCode", agent->agentCode},
                     {"agentRealName", agent->realName}}},
                   {"rowGroup", groups}});
}

}  // namespace agentsim
