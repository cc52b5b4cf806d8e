#include "services/services.h"

namespace agentsim {

// "5019": the promotions, newest end date first.
nlohmann::json promotions(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  auto rows = db.query(
      "SELECT promotion_id, pic_id, title, end_date FROM promotions ORDER BY end_date DESC");
  nlohmann::json list = nlohmann::json::array();
  for (const auto& r : rows.value_or(std::vector<SqlRow>{}))
    list.push_back({{"promotionsId", integerOf(r[0])},
                    {"picId", integerOf(r[1])},
                    {"title", textOf(r[2])},
                    {"endDate", textOf(r[3])}});
  return accepted({{"promotionsList", list}});
}

}  // namespace agentsim
