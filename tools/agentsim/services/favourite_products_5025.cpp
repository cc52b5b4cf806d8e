#include <cstdio>

#include "people.h"
#include "service/codec/json_values.h"
#include "services/services.h"

namespace agentsim {

namespace {
const char* const kFavourites[] = {
    "安康终身重大疾病保险", "鑫享年金保险(分红型)", "无忧意外伤害保险", "少儿教育金保险",
    "百万医疗保险",         "定期寿险(2024版)",     "住院津贴保险"};
}  // namespace

// "5025": a page of 10 of the favourite products of one of the calling
// agent's people ("customerId", "pageNo").
nlohmann::json favouriteProducts(SimDatabase& db, const ServiceCall& call) {
  constexpr int64_t kPageSize = 10;
  auto agent = signedInAgent(db, call);
  if (!agent) return refused(kSignInAgain);
  const int64_t id = service::integerValue(service::member(call.body, "customerId"));
  auto index = anyPersonIndex(db, agent->agentId, id);
  if (!index) return refused("未查询到客户信息");
  int64_t pageNo = service::integerValue(service::member(call.body, "pageNo"));
  if (pageNo < 1) pageNo = 1;
  const int64_t total = favouriteCount(*index);
  nlohmann::json products = nlohmann::json::array();
  for (int64_t i = (pageNo - 1) * kPageSize; i < total && i < pageNo * kPageSize; ++i) {
    char day[16];
    std::snprintf(day, sizeof day, "2026-%02lld-%02lld", static_cast<long long>(1 + i % 12),
                  static_cast<long long>(1 + (i * 3) % 28));
    products.push_back({{"id", 3000 + i},
                        {"name", kFavourites[i % 7]},
                        {"newPrem", i % 2 ? 1288.0 : 356.5 + static_cast<double>(i)},
                        {"collectedTime", day}});
  }
  return accepted({{"productList", products}, {"pageSize", kPageSize}, {"totalCount", total}});
}

}  // namespace agentsim
