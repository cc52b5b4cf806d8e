/*
 * Lists the whole promotions table for a signed-in agent: the rows are read in id order, their end
 * dates pass through relativeDayText, and the finished list is sorted last.
 */
#include <algorithm>

#include "services/services.h"
#include "sim_clock.h"

namespace agentsim {

// "5019": the promotions, the latest end date first, read on the clock now.
nlohmann::json promotions(SimDatabase& db, const ServiceCall& call) {
  if (!signedInAgent(db, call)) return refused(kSignInAgain);
  auto rows = db.query(
      "SELECT promotion_id, pic_id, title, end_date FROM promotions ORDER BY promotion_id");
  if (!rows) return refused(kReadFailed);
  std::vector<nlohmann::json> list;
  for (const auto& r : *rows)
    list.push_back({{"promotionsId", integerOf(r[0])},
                    {"picId", integerOf(r[1])},
                    {"title", textOf(r[2])},
                    {"endDate", relativeDayText(textOf(r[3]))}});
  // The order is that of the converted text, not of the stored column, so the query cannot do it;
  // promotions with equal text keep the query's promotion_id order because the sort is stable.
  std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
    return a["endDate"].template get<std::string>() > b["endDate"].template get<std::string>();
  });
  return accepted({{"promotionsList", list}});
}

}  // namespace agentsim
