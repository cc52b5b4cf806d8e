/*
 * Turns one payout of the answer into a model by walking a table that pairs each answer name with
 * a pointer to its member. textOf alone decides what counts as a value, so all members follow the
 * same rule.
 */
#include "manage/commission_list_model.h"

#include <utility>

namespace {

// An empty text is still a value, while null, a boolean, an array or an object gives none. The
// number 1234.5 becomes "1234.5".
std::optional<std::string> textOf(const nlohmann::json& payout, const char* name) {
  if (!payout.is_object()) return std::nullopt;
  auto it = payout.find(name);
  if (it == payout.end()) return std::nullopt;
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number()) return it->dump();
  return std::nullopt;
}

}  // namespace

CommissionListModel CommissionListModel::fromJson(const nlohmann::json& payout) {
  using Member = std::optional<std::string> CommissionListModel::*;
  // A further member needs a row here besides its declaration; without the row it stays without a
  // value.
  static constexpr std::pair<const char*, Member> kMembers[] = {
      {"actualSal", &CommissionListModel::actualSal},
      {"addDBen", &CommissionListModel::addDBen},
      {"addPBen", &CommissionListModel::addPBen},
      {"cityTax", &CommissionListModel::cityTax},
      {"manageBen", &CommissionListModel::manageBen},
      {"moth", &CommissionListModel::moth},
      {"planSal", &CommissionListModel::planSal},
      {"salaryAcc", &CommissionListModel::salaryAcc},
      {"salaryDate", &CommissionListModel::salaryDate},
      {"salesTax", &CommissionListModel::salesTax},
      {"tax", &CommissionListModel::tax},
      {"year", &CommissionListModel::year},
  };
  CommissionListModel m;
  for (const auto& [name, member] : kMembers) m.*member = textOf(payout, name);
  return m;
}
