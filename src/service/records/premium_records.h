#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "service/records/abstract_response_vo.h"
#include "service/records/record_fields.h"

// One option of a list parameter of the premium calculation.
class SelectItemVO : public Record<SelectItemVO> {
 public:
  Text key;         // stored into the parameter's paramValue when chosen
  Text value;       // shown, stored into paramValueDesc
  int64_t min = 0;  // age range of a coverage option
  int64_t max = 0;
  Text coverageStr;  // admission rule of a payment-period option

  // Whether a coverage option admits the age: min <= age <= max.
  bool isCanSelectCoverage(int64_t age) const;
  // Whether a payment-period option admits the chosen coverage and the age.
  // coverageStr holds items "code-lowest#highest" joined by ","; an item
  // counts only when it contains the coverage key (any item without a key);
  // the first item whose lowest <= age <= highest admits. No rule, the age
  // -1, or an item without "-" or "#" after it: not admitted.
  bool isCanSelectCharge(const Text& coverageKey, int64_t age) const;

  static const FieldList<SelectItemVO>& fields();
};

// One calculation parameter, one row of the premium form.
class CbsParamVO : public Record<CbsParamVO> {
 public:
  Text paramName;  // "age", "coverage", "charge", "gender", ...
  Text paramNameDesc;
  Text paramValue;  // the only field the forms write, with paramValueDesc
  Text paramValueDesc;
  Text paramValueArray;
  Text inputType;  // "01" to "03"
  Text viewType;   // "01" to "11"
  int64_t max = 0;
  int64_t min = 0;
  std::optional<RecordList<SelectItemVO>> valueList;

  static const FieldList<CbsParamVO>& fields();
};

// The parameter definition of one product (answer of "5043"); sent back
// whole as the body member "cbsProductDefineVO" of "5044".
class CbsProductDefineVO : public Record<CbsProductDefineVO> {
 public:
  int64_t productId = 0;
  std::optional<RecordList<CbsParamVO>> list;

  static const FieldList<CbsProductDefineVO>& fields();
};

// A calculable product; screens also make one by hand.
class CbsProductVO : public Record<CbsProductVO> {
 public:
  int64_t productId = 0;
  Text productName;
  Text isPremToIns;

  static const FieldList<CbsProductVO>& fields();
};

class CbsProductGroupVO : public Record<CbsProductGroupVO> {
 public:
  Text productTypeCode;  // "01", "02", "03" or another code
  std::optional<RecordList<CbsProductVO>> listCbsProduct;
  // What the group brought the agent in the latest month paid, after tax,
  // and its state ("已发放"; "暂无" when it brought nothing).
  Text afterTaxPay;
  Text payState;

  static const FieldList<CbsProductGroupVO>& fields();
};

// The calculable products grouped by product type (answer of "5042").
class CbsProductListVO : public Record<CbsProductListVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<CbsProductGroupVO>> listProduct;

  static const FieldList<CbsProductListVO>& fields();
};

// The calculated premium (answer of "5044").
class CbsPremResponseVO : public Record<CbsPremResponseVO, AbstractResponseVO> {
 public:
  int64_t productId = 0;
  double totalPerm = 0;
  double amount = 0;
  int64_t premiumYear = 0;
  double premium = 0;

  static const FieldList<CbsPremResponseVO>& fields();
};
