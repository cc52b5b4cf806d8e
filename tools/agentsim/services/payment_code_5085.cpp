#include "calculable_products.h"
#include "first_premium_payments.h"
#include "holder_accounts.h"
#include "money.h"
#include "precollect_sales.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

namespace {

// An 18-character identity number with its check character, or 15 digits.
bool validIdentityNumber(const std::string& number) {
  auto digits = [](const std::string& text, size_t count) {
    for (size_t i = 0; i < count; ++i)
      if (text[i] < '0' || text[i] > '9') return false;
    return true;
  };
  if (number.size() == 15) return digits(number, 15);
  if (number.size() != 18 || !digits(number, 17)) return false;
  static const int weights[] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
  static const char checks[] = "10X98765432";
  int sum = 0;
  for (size_t i = 0; i < 17; ++i) sum += (number[i] - '0') * weights[i];
  const char last = number[17] == 'x' ? 'X' : number[17];
  return checks[sum % 11] == last;
}

std::string text(const nlohmann::json& object, const char* name) {
  return service::textValue(service::member(object, name));
}

}  // namespace

// "5085": checks and records the application as pending (once: asked
// again, the same application gets a new code; another application for a
// holder with one pending replaces it), and sends a six-digit code, valid
// five minutes, to the holder's mobile: the mobile on file of a holder the
// insurer knows, else the one the application names. How many codes go out
// is bounded (code_bounds.h). An account over its bank's single limit gets
// no code: the application is kept as a failed transfer and the refusal
// ("returnCode" "201") names its policy id, for the batch collection.
nlohmann::json paymentCode(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const auto& holder = service::member(call.body, "holder");
  const auto& insured = service::member(call.body, "insured");
  const auto& products = service::member(call.body, "products");
  if (!validIdentityNumber(text(holder, "certiCode"))) return refused("投保人身份证号码有误");
  if (!validIdentityNumber(text(insured, "certiCode"))) return refused("被保人身份证号码有误");
  const std::string mobile = text(holder, "mobile");
  if (mobile.size() != 11 || mobile.find_first_not_of("0123456789") != std::string::npos)
    return refused("投保人手机号码有误");
  if (!products.is_array() || products.empty()) return refused("缺少投保产品");
  const auto& product = products[0];
  const auto found =
      findCalcProduct(db, service::integerValue(service::member(product, "productId")));
  if (!found || found->channel != "precollect") return refused("该产品不支持保费预收");
  // The amounts are kept to the fen, as quoted: never rounded.
  const auto periodFen = fenOf(text(product, "periodPrem"));
  const std::string addText = text(product, "initialAddPrem");
  const auto addFen = addText.empty() ? std::optional<int64_t>(0) : fenOf(addText);
  if (!periodFen || *periodFen <= 0) return refused("保费必须大于0");
  if (!addFen) return refused("追加保费金额有误");
  const std::string certiCode = text(holder, "certiCode");
  const auto onFile = mobileOnFile(db, certiCode);
  // The bank's limit is checked before any code goes out.
  const int64_t premFen = *periodFen + *addFen;
  const std::string bankCode = text(service::member(call.body, "policy"), "bankCode");
  const bool overLimit = premFen > singleLimitFen(bankCode);
  const auto request = recordPendingPayment(db, agent->agentId, call.body, premFen,
                                            onFile.value_or(mobile), overLimit);
  if (!request.refusal.empty()) return refused(request.refusal);
  if (!request.policyId) return refused("系统繁忙,请稍候再试");
  const int64_t policyId = *request.policyId;
  recordSaleParties(db, policyId, call.body, found->name);
  if (overLimit)
    return {{"code", 201},
            {"message", "超出银行单笔限额,请更换银行卡或转为批次"},
            {"returnCode", "201"},
            {"policyId", std::to_string(policyId)}};
  // Answers carry the code only to an agent the holder's code would reach.
  const bool ignore = ignoreMode() && (!onFile || holderConfirmed(db, agent->agentId, certiCode));
  return accepted({{"policyId", std::to_string(policyId)},
                   {"isIgnore", ignore ? "Y" : "N"},
                   {"ignoreCode", ignore ? sentCode(db, policyId) : ""}});
}

}  // namespace agentsim
