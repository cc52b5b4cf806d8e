#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "sim_database.h"

namespace agentsim {

struct PaymentPolicy;

// The people of the older customer list: those the agent recommended and
// the agent's online customers, each with their policies (their favourite
// products: person_favourites.h).
enum class PersonKind { kRecommended, kOnline };

// Seed step: the "people" table and its demo rows.
bool seedPeople(SimDatabase& db);

// One page (from 1, 10 a page) of the agent's people of that kind under
// "customerList"
// ({realName, gender, userName, birthday, age, premSum, userId}) and their
// total; no value when they cannot be read.
std::optional<nlohmann::json> peoplePage(SimDatabase& db, int64_t agentId, PersonKind kind,
                                         int64_t pageNo);

// The index of the agent's person of that kind and id (from 0); no value
// when there is none.
std::optional<int64_t> personIndex(SimDatabase& db, int64_t agentId, PersonKind kind,
                                   int64_t userId);
// The index of the agent's person of either kind.
std::optional<int64_t> anyPersonIndex(SimDatabase& db, int64_t agentId, int64_t userId);

// The policies of a person (by index) as policy list items.
nlohmann::json personPolicies(int64_t index, int64_t userId);
// The policy of that number among the policies of the agent's people, as
// the policy detail shows it.
Found<PaymentPolicy> personPolicyFor(SimDatabase& db, int64_t agentId,
                                     const std::string& policyCode);

}  // namespace agentsim
