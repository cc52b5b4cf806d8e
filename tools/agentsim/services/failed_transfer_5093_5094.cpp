#include "first_premium_payments.h"
#include "money.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

namespace {

// The agent's application whose transfer failed, or no value.
std::optional<PendingPayment> failedPayment(SimDatabase& db, const ServiceCall& call,
                                            int64_t agentId) {
  auto pending =
      findPendingPayment(db, service::integerValue(service::member(call.body, "policyId")));
  if (!pending || pending->agentId != agentId || pending->state != "failed") return std::nullopt;
  return pending;
}

}  // namespace

// "5093": the failed transfer once more, from the same account. An
// application paid already is refused as the first payment refuses it, so
// that a repayment asked again after its answer was lost learns it went
// through.
nlohmann::json repayTransfer(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto found =
      findPendingPayment(db, service::integerValue(service::member(call.body, "policyId")));
  if (found && found->agentId == agent->agentId && found->state == "paid")
    return refused("该投保单已缴费,请勿重复支付");
  auto failed = failedPayment(db, call, agent->agentId);
  if (!failed) return refused("该投保单无需重新支付");
  const std::string reason =
      transfer(db, failed->policyId, failed->bankAccount, failed->bankCode, failed->premFen);
  if (!reason.empty()) return refused(reason);
  return accepted({{"discountPrem", yuanNumber(failed->premFen)},
                   {"policyId", std::to_string(failed->policyId)}});
}

// "5094": the failed transfer left to the batch collection.
nlohmann::json switchToBatch(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto failed = failedPayment(db, call, agent->agentId);
  if (!failed) return refused("该投保单不能转为批次");
  setPaymentState(db, failed->policyId, "batch");
  return accepted({{"discountPrem", yuanNumber(failed->premFen)},
                   {"policyId", std::to_string(failed->policyId)}});
}

}  // namespace agentsim
