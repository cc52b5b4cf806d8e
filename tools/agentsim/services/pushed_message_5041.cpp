#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5041": the message a remote notification names, as a list of one.
nlohmann::json pushedMessage(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const std::string id = bodyText(call, "messageId");
  nlohmann::json message = {
      {"messageId", service::integerValue(nlohmann::json(id))},
      {"messageType", "15"},
      {"content", "活动通知:本月新单推动方案已发布,详情请见附件(消息编号 " + id + ")。"},
      {"pushTime", "1767225600000"},
      {"pictureIds", nlohmann::json::array()}};
  return accepted({{"totalCount", 1}, {"messageList", nlohmann::json::array({message})}});
}

}  // namespace agentsim
