/*
 * Gives two amounts of one campaign target of the signed-in agent. A non-empty "customerId"
 * settles the search by itself; without one, the document type and number are compared with those
 * of the agent's targets. Both ways search under the agent's own id and end in one customer
 * record, whose amounts memberText turns into text.
 */
#include "customers.h"
#include "services/services.h"

namespace agentsim {

namespace {

std::string memberText(const nlohmann::json& customer, const char* key) {
  auto it = customer.find(key);
  if (it == customer.end() || it->is_null()) return {};
  // A number goes out as its JSON text, so 12 becomes "12".
  return it->is_string() ? it->get<std::string>() : it->dump();
}

}  // namespace

// "5073": the dividend and survival amounts of one of the agent's campaign
// targets, named by "customerId" or, without one, by its document.
nlohmann::json targetAmounts(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  std::optional<nlohmann::json> target;
  const std::string id = bodyText(call, "customerId");
  if (!id.empty()) {
    // At most 18 digits keep std::stoll from overflowing, as 999999999999999999 still fits in 64
    // bits. An id that fails this test leaves target empty and is refused below, without a try by
    // document.
    if (id.size() <= 18 && id.find_first_not_of("0123456789") == std::string::npos)
      target = findCustomer(db, agent->agentId, std::stoll(id), {CustomerKind::kTarget});
  } else {
    const std::string type = bodyText(call, "certiType");
    const std::string code = bodyText(call, "certiCode");
    const auto targets = customerList(db, agent->agentId, CustomerKind::kTarget);
    if (!targets) return refused(kReadFailed);
    for (const auto& c : *targets)
      if (!code.empty() && memberText(c, "certiType") == type && memberText(c, "certiCode") == code)
        target = c;
  }
  if (!target) return refused("未查询到该客户的账户信息");
  return accepted({{"survivalFee", memberText(*target, "survivalFee")},
                   {"dividendFee", memberText(*target, "dividendFee")}});
}

}  // namespace agentsim
