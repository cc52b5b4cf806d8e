#include "people.h"
#include "person_favourites.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

// "5025": a page of 10 of the favourite products of one of the calling
// agent's people ("customerId", "pageNo"): products of the catalogue.
nlohmann::json favouriteProducts(SimDatabase& db, const ServiceCall& call) {
  constexpr int64_t kPageSize = 10;
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "customerId"));
  if (!anyPersonIndex(db, agent->agentId, id)) return refused("未查询到客户信息");
  int64_t pageNo = service::integerValue(service::member(call.body, "pageNo"));
  if (pageNo < 1) pageNo = 1;
  auto total = favouriteTotal(db, id);
  auto page = favouritesPage(db, id, pageNo, kPageSize);
  if (!total || !page) return refused(kReadFailed);
  return accepted(
      {{"productList", std::move(*page)}, {"pageSize", kPageSize}, {"totalCount", *total}});
}

}  // namespace agentsim
