#include "first_premium_payments.h"
#include "services/services.h"

namespace agentsim {

// "5081": the bank accounts known for the holder's identity number, with
// the holder's name as the bank has it. Only an agent's own applicants'
// accounts are told; anyone else's read as a holder the bank does not know.
nlohmann::json holderBankAccounts(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string certiCode = bodyText(call, "certiCode");
  if (!isAgentsApplicant(db, agent->agentId, certiCode))
    return accepted(
        {{"accountName", bodyText(call, "realName")}, {"bankItem", nlohmann::json::array()}});
  std::string name = holderName(db, certiCode);
  if (name.empty()) name = bodyText(call, "realName");
  return accepted({{"accountName", name}, {"bankItem", holderBankItems(db, certiCode)}});
}

}  // namespace agentsim
