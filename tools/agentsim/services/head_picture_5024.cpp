#include <algorithm>
#include <cctype>

#include "head_pictures.h"
#include "service/codec/base64.h"
#include "services/services.h"

namespace agentsim {

// "5024": the agent's new head picture ("pictureInstream", Base64 with a
// blank after every 60 characters); the picture servlet serves it from then
// on under the agent's new picture id.
nlohmann::json uploadHeadPicture(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  std::string text = bodyText(call, "pictureInstream");
  text.erase(std::remove_if(text.begin(), text.end(),
                            [](unsigned char c) { return std::isspace(c) != 0; }),
             text.end());
  const auto bytes = service::base64Decode(text);
  if (!bytes || bytes->size() < 8 || bytes->compare(1, 3, "PNG") != 0)
    return refused("图片格式错误");
  const auto pictureId = storeHeadPicture(db, agent->agentId, *bytes);
  if (!pictureId) return refused("上传失败");
  nlohmann::json answer = accepted();
  answer["message"] = "上传成功";
  return answer;
}

}  // namespace agentsim
