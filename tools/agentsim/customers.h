#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

struct ServiceCall;
struct PaymentPolicy;

// The demo agents' customers: old customers, prospective customers and
// campaign targets, each belonging to one agent.
enum class CustomerKind { kOld, kProspect, kTarget };

const char* kindName(CustomerKind kind);

// Seed step: the "customers" table and its demo rows.
bool seedCustomers(SimDatabase& db);
// Seed step: dividends are amounts paid out, never below zero (an older
// database had one of -0.5).
bool seedRealDividends(SimDatabase& db);

// The agent's customers of that kind as the list answers carry them, in
// table order.
// No value when the rows could not be read.
std::optional<nlohmann::json> customerList(SimDatabase& db, int64_t agentId, CustomerKind kind);

// The answer of a list request: the calling agent's customers of that kind
// under "customerList".
nlohmann::json customerListAnswer(SimDatabase& db, const ServiceCall& call, CustomerKind kind);

// The answer of a detail request ("customerId" of the body): the agent's
// customer of that kind with the detail keys, or "未查询到客户信息".
nlohmann::json customerDetailAnswer(SimDatabase& db, const ServiceCall& call, CustomerKind kind);

// The policies of the agent's customer of that name and document, as policy
// list items (one demo customer has three).
nlohmann::json customerPolicies(SimDatabase& db, int64_t agentId, const std::string& realName,
                                const std::string& certiType, const std::string& certiCode);

// The policy of that number among the purchased policies of the agent's
// customers, as the policy detail shows it.
Found<PaymentPolicy> purchasedPolicyFor(SimDatabase& db, int64_t agentId,
                                        const std::string& policyCode);

// The customer of that id when it belongs to the agent and is of one of the
// kinds; the record as customerList gives it.
std::optional<nlohmann::json> findCustomer(SimDatabase& db, int64_t agentId, int64_t customerId,
                                           std::initializer_list<CustomerKind> kinds);

// Deletes the agent's prospect of that id; false when there is none.
bool deleteProspect(SimDatabase& db, int64_t agentId, int64_t customerId);

// A prospect as the add form sends it.
struct NewProspect {
  std::string realName;
  std::string gender;
  std::string mobileTel;
  std::string birthday;
  std::string certiType;
  std::string certiCode;
  std::string email;
  std::string address;
};

// Adds a prospect of the agent; no value when the agent already has a
// prospect of that mobile number.
std::optional<int64_t> addProspect(SimDatabase& db, int64_t agentId, const NewProspect& prospect);

// A value of the demo database as JSON (NULL as null).
nlohmann::json jsonOf(const SqlValue& value);

// The check digit of an 18-digit identity number's first 17 digits.
char identityCheckDigit(const std::string& first17);

}  // namespace agentsim
