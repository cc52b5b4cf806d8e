/*
 * Checks a form and hands its values to addProspect as one NewProspect. Sign-in, required values
 * and ownership are checked in that order, and the first failure answers the call before anything
 * is added.
 */
#include "customers.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5077": adds a prospect of the calling agent from the form's values and
// answers its new "customerId".
nlohmann::json addProspectCustomer(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  // certiType, certiCode, email and fullContactAddress are not required and may go on empty.
  for (const char* key : {"realName", "gender", "mobileTel", "birthday", "insertId"}) {
    if (bodyText(call, key).empty()) return refused("客户信息不完整");
  }
  // Compared as text, so "007" does not match agent 7.
  if (bodyText(call, "insertId") != std::to_string(agent->agentId))
    return refused("不能为其他代理人添加客户");
  NewProspect prospect{bodyText(call, "realName"),  bodyText(call, "gender"),
                       bodyText(call, "mobileTel"), bodyText(call, "birthday"),
                       bodyText(call, "certiType"), bodyText(call, "certiCode"),
                       bodyText(call, "email"),     bodyText(call, "fullContactAddress")};
  auto id = addProspect(db, agent->agentId, prospect);
  if (!id) return refused("该客户已存在");
  return accepted({{"customerId", *id}});
}

}  // namespace agentsim
