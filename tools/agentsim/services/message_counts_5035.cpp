#include "message_store.h"
#include "services/services.h"

namespace agentsim {

// "5035": "messageTypeId" "001" gives the unread count of every message
// type, "006", "007" or "008" the categories of that type with theirs.
nlohmann::json messageCounts(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string typeId = bodyText(call, "messageTypeId");
  std::optional<nlohmann::json> list;
  if (typeId == "001") {
    list = typeCounts(db, agent->agentId);
  } else if (typeId == "006" || typeId == "007" || typeId == "008") {
    list = categoryCounts(db, agent->agentId, typeId);
  } else {
    return refused("消息类型不存在");
  }
  if (!list) return refused(kReadFailed);
  auto answer =
      accepted({{"totalCount", std::to_string(list->size())}, {"messageList", std::move(*list)}});
  answer["code"] = "200";  // this service sends its code as a text
  return answer;
}

}  // namespace agentsim
