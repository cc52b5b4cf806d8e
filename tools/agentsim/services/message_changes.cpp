#include "services/message_changes.h"

#include "service/codec/json_values.h"

namespace agentsim {

namespace {

// "messageIds" of the body: texts or numbers; no value when it is not a
// non-empty array of ids.
std::optional<std::vector<int64_t>> messageIds(const ServiceCall& call) {
  const auto& ids = service::member(call.body, "messageIds");
  if (!ids.is_array() || ids.empty()) return std::nullopt;
  std::vector<int64_t> out;
  for (const auto& id : ids) {
    const int64_t value = service::integerValue(id);
    if (value <= 0) return std::nullopt;
    out.push_back(value);
  }
  return out;
}

}  // namespace

nlohmann::json changeMessagesOf(SimDatabase& db, const ServiceCall& call, MessageChange change) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto ids = messageIds(call);
  if (!ids) return refused("请选择数据");
  if (!changeMessages(db, agent->agentId, *ids, change)) return refused("该消息不存在");
  return accepted();
}

}  // namespace agentsim
