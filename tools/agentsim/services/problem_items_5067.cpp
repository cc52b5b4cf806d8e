#include "inquiry_data.h"
#include "services/services.h"

namespace agentsim {

// "5067": the problem items of the application named by "sendCode" (the
// application's whole detail answer comes back as the body).
nlohmann::json problemItems(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string sendCode = bodyText(call, "sendCode");
  if (sendCode.empty()) return refused("请输入投保单号");
  const auto application = applicationFor(db, agent->agentId, sendCode);
  if (application.readFailed) return refused(kReadFailed);
  if (!application) return refused("未查询到该投保单");
  auto items = problemItemsOf(db, sendCode);
  if (!items) return refused(kReadFailed);
  return {{"code", "200"}, {"message", "成功"}, {"problemList", std::move(*items)}};
}

}  // namespace agentsim
