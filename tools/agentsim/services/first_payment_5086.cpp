#include "code_bounds.h"
#include "first_premium_payments.h"
#include "holder_accounts.h"
#include "money.h"
#include "service/codec/json_values.h"
#include "services/services.h"
#include "sim_clock.h"

namespace agentsim {

namespace {

// A code is good for five minutes; wrong tries are bounded per application
// (code_bounds.h).
constexpr double kCodeLifeSeconds = 300;

nlohmann::json payRefused(const char* returnCode, const std::string& message,
                          const std::string& policyId) {
  return {{"code", 201}, {"message", message}, {"returnCode", returnCode}, {"policyId", policyId}};
}

}  // namespace

// "5086": the first premium by transfer from the chosen account, for the
// agent's pending application with the right, fresh code and amount.
// Refusals carry "returnCode": "202" for what the agent can mend on the
// form, "201" when the bank refused the transfer.
nlohmann::json firstPayment(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string policyId = bodyText(call, "policyId");
  auto pending = findPendingPayment(db, service::integerValue(nlohmann::json(policyId)));
  if (!pending || pending->agentId != agent->agentId)
    return payRefused("202", "投保单不存在", policyId);
  if (pending->state == "paid" || pending->state == "batch")
    return payRefused("202", "该投保单已缴费,请勿重复支付", policyId);
  switch (checkTypedCode(db, pending->policyId, bodyText(call, "verifyCode"), pending->code,
                         simTime())) {
    case CodeCheck::kLocked:
      return payRefused("202", kTooManyWrongCodes, policyId);
    case CodeCheck::kUnreadable:
      return payRefused("201", kCodesUnreadable, policyId);
    case CodeCheck::kWrong:
      return payRefused("202", "验证码错误", policyId);
    case CodeCheck::kRight:
      break;
  }
  if (simTime() - pending->codeTime > kCodeLifeSeconds)
    return payRefused("202", "验证码已失效", policyId);
  // A fresh code that went to the mobile on file: the holder confirmed the agent.
  if (mobileOnFile(db, pending->certiCode) == pending->mobile)
    recordConfirmation(db, agent->agentId, pending->certiCode);
  // The amount charged is the one quoted, to the fen.
  if (fenOf(bodyText(call, "prem")) != pending->premFen)
    return payRefused("202", "缴费金额与投保单不符", policyId);
  const std::string account = bodyText(call, "bankAccount");
  if (account.empty()) return payRefused("202", "请选择银行账户", policyId);
  if (!mayDebit(db, *pending, account))
    return payRefused("202", "该账户不是投保人的账户,请重新选择", policyId);
  const std::string reason =
      transfer(db, pending->policyId, account, bodyText(call, "bankCode"), pending->premFen);
  if (!reason.empty()) return payRefused("201", reason, policyId);
  return accepted({{"discountPrem", yuanNumber(pending->premFen)}, {"policyId", policyId}});
}

}  // namespace agentsim
