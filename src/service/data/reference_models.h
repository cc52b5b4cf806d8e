#pragma once

#include <memory>
#include <string>

// Rows of the reference databases. Every column reads as text (NULL as "").

// An occupation of T_TOP_JOB.
class JobModel {
 public:
  static std::shared_ptr<JobModel> model() { return std::make_shared<JobModel>(); }
  std::string jobCode;
  std::string jobName;
  std::string jobMinAge;
  std::string jobMaxAge;
};

// A node of the administrative area tree KX_T_NEW_AREA.
class AddressModel {
 public:
  static std::shared_ptr<AddressModel> model() { return std::make_shared<AddressModel>(); }
  std::string addParentId;  // "" for the top level
  std::string addAreaId;
  std::string addName;
  std::string addLevel;     // "1" for a province
  std::string addNamePinY;  // sort key the pickers write
};

// A bank account type of T_SC_ACCOUNT_TYPE.
class AccountTypeModel {
 public:
  static std::shared_ptr<AccountTypeModel> model() { return std::make_shared<AccountTypeModel>(); }
  std::string accountType_code;
  std::string accountType_description;
  std::string accountType_type;  // "6" is a passbook
};

// A bank of T_SC_BANK.
class BankAccountModel {
 public:
  static std::shared_ptr<BankAccountModel> model() { return std::make_shared<BankAccountModel>(); }
  std::string bankAccount_code;
  std::string bankAccount_description;
  std::string bankAccount_startPoint;
  std::string bankAccount_endPoint;
  std::string bankAccount_bankCode;  // "1003" is the Agricultural Bank
  std::string bankAccount_limited;
};

// A bank payment area of KX_T_PAY_AREA.
class AreaModel {
 public:
  static std::shared_ptr<AreaModel> model() { return std::make_shared<AreaModel>(); }
  std::string area_parentID;
  std::string area_parentName;  // nothing fills it
  std::string area_areaID;
  std::string area_classID;  // "1" province, "2" city, "3" county
  std::string area_areaType;
  std::string area_areaName;
  std::string area_zip;
  std::string area_phoneCode;
  std::string area_bankArea;
  std::string area_insertTime;
  std::string area_updateTime;
  std::string addNamePinY;  // sort key the pickers write
};
