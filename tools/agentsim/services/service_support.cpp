#include "service/codec/json_values.h"
#include "services/services.h"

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
  const std::string userId = bodyText(call, "userId");
  if (userId.empty()) return std::nullopt;
  auto agent = findAgentByCredentials(db, service::integerValue(nlohmann::json(userId)),
                                      bodyText(call, "password"));
  if (!agent || std::to_string(agent->agentId) != userId) return std::nullopt;
  // The token speaks only for the agent who signed in with it, and after a
  // sign-out for none until it signs in again.
  if (call.signedOut || call.boundAgentId != agent->agentId) return std::nullopt;
  return agent;
}

}  // namespace agentsim
