/*
 * Finds the application on behalf of the signed-in agent, then searches its problem items for the
 * wanted one and returns that item itself as the answer.
 */
#include "inquiry_data.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5068": one problem item of an application, by "sendCode" and "itemId".
nlohmann::json problemItem(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string sendCode = bodyText(call, "sendCode");
  // This lookup ties the application to the agent; problemItemsOf below gets only the send code
  // and cannot tell whose it is.
  const auto application = applicationFor(db, agent->agentId, sendCode);
  if (application.readFailed) return refused(kReadFailed);
  if (!application) return refused("未查询到该投保单");
  const std::string itemId = bodyText(call, "itemId");
  auto items = problemItemsOf(db, sendCode);
  if (!items) return refused(kReadFailed);
  for (auto item : *items) {
    // Both ids are compared as text; the first match is returned.
    if (service::textValue(service::member(item, "itemId")) != itemId) continue;
    item["code"] = "200";
    item["message"] = "成功";
    return item;
  }
  return refused("未查询到该问题件");
}

}  // namespace agentsim
