#pragma once

// Demo data of the premium payment query and of the policy detail: the
// underwritten policies of the demo agents with their payment history.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "sim_database.h"

namespace agentsim {

struct PaymentPolicy {
  std::string policyCode;
  int64_t writerId = 0;
  int64_t servingId = 0;
  std::string sourceId;    // "10000" or "10001"
  nlohmann::json members;  // the detail members, "bankAccount" and "list" included
};

// The agent's policies with payment rows: own business or associated; no
// value when they could not be read.
std::optional<std::vector<PaymentPolicy>> paymentPoliciesOf(SimDatabase& db, int64_t agentId,
                                                            bool own);
// One policy the agent writes or serves.
Found<PaymentPolicy> paymentPolicyFor(SimDatabase& db, int64_t agentId,
                                      const std::string& policyCode);
// A payment list row of a policy: the members the list shows.
nlohmann::json paymentRowOf(const PaymentPolicy& policy);
// The detail groups of a policy ("rowGroup"), one group with a row without
// "rowName".
nlohmann::json rowGroupsOf(const PaymentPolicy& policy);

// A policy that a customer list names (a policy list item: "policyCode",
// "productName", "stateDesc", "validateDate" in milliseconds, "sourceId"),
// held and insured by holder, with the detail members its groups show.
PaymentPolicy listedPolicy(const nlohmann::json& item, const std::string& holder);
// The policy of that number that the agent writes or serves, or that the
// customer book lists for one of the agent's customers.
Found<PaymentPolicy> detailPolicyFor(SimDatabase& db, int64_t agentId,
                                     const std::string& policyCode);

// Seed step: the payment policies.
bool seedPaymentPolicies(SimDatabase& db);

}  // namespace agentsim
