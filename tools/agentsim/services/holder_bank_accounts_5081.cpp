#include "first_premium_payments.h"
#include "services/services.h"

namespace agentsim {

// "5081": the bank accounts known for the holder's identity number, with
// the holder's name as the bank has it.
nlohmann::json holderBankAccounts(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  const std::string certiCode = bodyText(call, "certiCode");
  std::string name = holderName(db, certiCode);
  if (name.empty()) name = bodyText(call, "realName");
  return accepted({{"accountName", name}, {"bankItem", holderBankItems(db, certiCode)}});
}

}  // namespace agentsim
