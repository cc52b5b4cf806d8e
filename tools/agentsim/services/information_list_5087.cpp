#include "news_store.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5087": one page of a news category ("50" … "55") or of a greeting-card
// category ("01" … "03").
nlohmann::json informationList(SimDatabase& db, const ServiceCall& call) {
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  auto page = informationPage(bodyText(call, "type"),
                              service::integerValue(service::member(call.body, "pageNo")));
  if (!page) return refused("资讯类型不存在");
  return accepted(*page);
}

}  // namespace agentsim
