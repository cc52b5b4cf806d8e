#include "service/request/sign_in_session.h"

#include "service/codec/json_values.h"
#include "service/records/login_records.h"
#include "service/session/shared_instance.h"

std::shared_ptr<LoginResponseVO> fillSessionFromSignIn(const nlohmann::json& answer,
                                                       const std::string& password) {
  auto& session = SharedInstance::sharedInstance();
  auto record = LoginResponseVO::initWithDictionary(answer);
  std::shared_ptr<AgentVO> agent = record ? record->agentVO : nullptr;
  const std::string agentId =
      agent && agent->agentId ? agent->agentId->decimalText() : std::string("0");
  // Another agent signing in over a sign-in ends it first: what was asked
  // for the one before is not handed to this one.
  if (session.alreadyLanded() && session.userId() != agentId) session.setAlreadyLanded(false);
  session.setAlreadyLanded(true);
  session.setUserId(agentId);
  session.setAgentCode(agent ? agent->agentCode : std::nullopt);
  session.setUserName(agent ? agent->agentRealName : std::nullopt);
  session.setPassword(password);
  session.setAgentId(agentId);
  // "showModule": a text as it comes; no member (or null) leaves no list,
  // which shows every module; any other value counts by its text.
  const nlohmann::json& modules = service::member(answer, "showModule");
  std::optional<std::string> moduleText;
  if (modules.is_string())
    moduleText = modules.get<std::string>();
  else if (!modules.is_null())
    moduleText = service::textValue(modules);
  session.setShowModule(std::make_shared<ShowModule>(moduleText));
  return record;
}
