#pragma once

#include <string>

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

// Whether a refusal's message says the premium was taken already.
inline bool saysAlreadyPaid(const std::string& message) {
  return message.find("已缴费") != std::string::npos;
}

}  // namespace payment_confirmation
