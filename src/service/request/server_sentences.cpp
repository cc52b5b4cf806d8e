/*
 * Sorts a refusal into a kind by comparing its message with a fixed table.
 */
#include "service/request/server_sentences.h"

#include "service/codec/json_values.h"

namespace service {

namespace {

// The commas are ASCII: the same sentence with a full-width comma would come out as kUnknown.
constexpr ServerSentence kSentences[] = {
    {"程序认证失败,请重新认证", Refusal::kAppTokenRefused},
    {"该投保单已缴费,请勿重复支付", Refusal::kAlreadyPaid},
};

}  // namespace

std::span<const ServerSentence> serverSentences() {
  return kSentences;
}

Refusal refusalOf(const nlohmann::json& refusal) {
  const std::string message = textValue(refusal.is_object() ? member(refusal, "message") : refusal);
  for (const auto& sentence : kSentences)
    if (message == sentence.text) return sentence.kind;
  return Refusal::kUnknown;
}

}  // namespace service
