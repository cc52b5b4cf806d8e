#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "service/request/server_sentences.h"

// A payment whose answer was lost may have been taken by the bank: the
// first payment and the repayment ask for its outcome the same way, by
// sending the same payment again (the server takes an application's
// premium once and refuses it as paid after that) before anything is said.
namespace payment_confirmation {

// How many times, how many seconds apart, a lost payment is asked after.
inline constexpr int kTimes = 3;
inline constexpr double kDelay = 2;
inline constexpr const char* kConfirmingText = "正在确认支付结果,请稍候";
inline constexpr const char* kOutcomeUnknownText =
    "支付结果暂时无法确认,请勿重复支付,稍后在投保管理中查看缴费状态";

// Whether a refusal (the server's text, or an answer holding it as
// "message") says the premium was taken already: by the server's own
// sentence for it, never by words a sentence holds. To a payment sent again,
// any refusal the screen cannot tell for sure leaves the outcome unknown.
inline bool saysAlreadyPaid(const nlohmann::json& refusal) {
  return service::refusalOf(refusal) == service::Refusal::kAlreadyPaid;
}

}  // namespace payment_confirmation
