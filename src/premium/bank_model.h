#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// One bank account the first premium can be collected from: one the server
// knows for the holder ("5081") or one entered on this device.
class BankModel {
 public:
  std::optional<std::string> bank_CoreBankCode;  // "bankCode" of the requests; the logo
  std::optional<std::string> bank_AppBankCode;   // the row of the application's bank table
  std::optional<std::string> bank_Name;
  std::optional<std::string> bank_Account;   // shown masked
  std::optional<std::string> bank_TypeCode;  // "accountType" of the requests; "6" passbook
  std::optional<std::string> bank_TypeName;
  std::optional<std::string> bank_AreaCode;
  std::optional<std::string> bank_AreaName;  // province and city, one blank between
  std::optional<std::string> bank_Province;
  std::optional<std::string> bank_ProvinceId;
  std::optional<std::string> bank_City;
  std::optional<std::string> bank_CityId;
  std::optional<std::string> bank_LimitedDesc;   // the bank's transfer limits
  std::optional<std::string> bank_RelationCode;  // "bankArea" of the requests
  bool canEdit = false;                          // entered on this device

  // A record of one "bankItem" of the "5081" answer (absent members stay
  // empty; the area name is province + " " + city, "" for a missing one).
  static std::shared_ptr<BankModel> fromBankItem(const nlohmann::json& item);
  // The single transfer limit its limit text states ("单笔限额5万元,…"):
  // the figure as stated ("5万元") and in yuan; no value when it states none.
  struct SingleLimit {
    std::string stated;
    double yuan = 0;
  };
  std::optional<SingleLimit> singleLimit() const;
  // The account members of "5085" and "5086": {bankCode, bankArea,
  // accountType, bankAccount}, "" for a missing record or field.
  static nlohmann::json accountMembers(const BankModel* account);
};
