#include "service/codec/json_values.h"
#include "services/services.h"
#include "sign_in_tries.h"

namespace agentsim {

nlohmann::json accepted(nlohmann::json members) {
  nlohmann::json answer = {{"code", 200}, {"message", "成功"}};
  if (members.is_object()) answer.update(members);
  return answer;
}

nlohmann::json refused(const std::string& message) {
  return {{"code", 201}, {"message", message}};
}

std::string bodyText(const ServiceCall& call, std::string_view name) {
  return service::textValue(service::member(call.body, name));
}

std::optional<Agent> signedInAgent(SimDatabase& db, const ServiceCall& call) {
  // The token speaks only for the agent who signed in with it, and after a
  // sign-out for none until it signs in again; only then is the password
  // compared, and a wrong one counts as a guess.
  const std::string userId = bodyText(call, "userId");
  if (userId.empty() || call.signedOut || call.boundAgentId == 0 ||
      userId != std::to_string(call.boundAgentId))
    return std::nullopt;
  const int64_t agentId = call.boundAgentId;
  const auto checked = tryPassword(db, {nameOfAgent(agentId), call.source, call.device}, [&] {
    return passwordMatches(db, agentId, bodyText(call, "password"));
  });
  if (!checked.right) return std::nullopt;
  return findAgentById(db, agentId);
}

}  // namespace agentsim
