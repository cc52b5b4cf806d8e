/*
 * Checks the year's text and hands its number, with the agent's id, to the payout figures.
 */
#include "commission_figures.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5090": the signed-in agent's commission payouts of one year.
nlohmann::json commissionPayouts(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string year = bodyText(call, "year");
  const int64_t yearNumber = service::integerValue(nlohmann::json(year));
  // The number must print back as the same text: "02024" is refused because no number prints with
  // a leading zero.
  if (year.empty() || std::to_string(yearNumber) != year) return refused("年份有误");
  return accepted(
      {{"commissionList", payoutsOfYear(agent->agentId, static_cast<int>(yearNumber))}});
}

}  // namespace agentsim
