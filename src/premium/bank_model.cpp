/*
 * Turns one account item of the server's JSON into a record, and a record back into the account
 * members a request carries. Reading keeps an absent or null member as no value, while writing
 * flattens that, and a missing record too, to empty text. The transfer limit is not stored as a
 * number: singleLimit parses it out of the limit text at each call.
 */
#include "premium/bank_model.h"

#include <cctype>
#include <cstdlib>
#include <utility>

#include "service/codec/json_values.h"

namespace {

// An item that is no object, a name it lacks and a JSON null all give no value, so a member is
// converted only once it is known to exist.
std::optional<std::string> memberText(const nlohmann::json& item, const char* name) {
  if (!item.is_object() || !item.contains(name) || item[name].is_null()) return std::nullopt;
  return service::textValue(item[name]);
}

}  // namespace

std::shared_ptr<BankModel> BankModel::fromBankItem(const nlohmann::json& item) {
  auto bank = std::make_shared<BankModel>();
  bank->bank_Account = memberText(item, "bankAccount");
  bank->bank_AppBankCode = memberText(item, "appBankCode");
  bank->bank_CoreBankCode = memberText(item, "coreBankCode");
  bank->bank_Name = memberText(item, "bankCodeName");
  bank->bank_TypeName = memberText(item, "accountTypeName");
  bank->bank_TypeCode = memberText(item, "accountType");
  bank->bank_RelationCode = memberText(item, "areaCode");
  bank->bank_LimitedDesc = memberText(item, "desc");
  bank->bank_Province = memberText(item, "province");
  bank->bank_ProvinceId = memberText(item, "proId");
  bank->bank_City = memberText(item, "city");
  bank->bank_CityId = memberText(item, "cityId");
  bank->bank_AreaName = bank->bank_Province.value_or("") + " " + bank->bank_City.value_or("");
  bank->canEdit = false;
  return bank;
}

nlohmann::json BankModel::accountMembers(const BankModel* account) {
  auto text = [account](std::optional<std::string> BankModel::*field) {
    return account ? (account->*field).value_or("") : std::string();
  };
  return {{"bankCode", text(&BankModel::bank_CoreBankCode)},
          {"bankArea", text(&BankModel::bank_RelationCode)},
          {"accountType", text(&BankModel::bank_TypeCode)},
          {"bankAccount", text(&BankModel::bank_Account)}};
}

std::optional<BankModel::SingleLimit> BankModel::singleLimit() const {
  static const std::string kMark = "单笔限额";
  // Only the first mark is looked at. In "单笔限额5万元,…" the scan takes "5", "万元" follows, and the
  // result is "5万元" with 5 * 10000 = 50000 yuan; "单笔限额5000元" gives 5000.
  const std::string desc = bank_LimitedDesc.value_or("");
  const auto at = desc.find(kMark);
  if (at == std::string::npos) return std::nullopt;
  const size_t from = at + kMark.size();
  size_t end = from;
  while (end < desc.size() &&
         (std::isdigit(static_cast<unsigned char>(desc[end])) || desc[end] == '.'))
    ++end;
  // A mark with no figure right after it, or with more than 12 digits and points, counts as
  // stating no limit.
  if (end == from || end - from > 12) return std::nullopt;
  const double figure = std::strtod(desc.substr(from, end - from).c_str(), nullptr);
  for (const auto& [unit, yuan] : {std::pair<std::string, double>{"万元", 10000}, {"元", 1}})
    if (desc.compare(end, unit.size(), unit) == 0)
      return SingleLimit{desc.substr(from, end - from + unit.size()), figure * yuan};
  return std::nullopt;
}
