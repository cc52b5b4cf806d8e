/*
 * Describes the records of the premium calculation: the products on offer, the parameters of one
 * product with their options, and the calculated result. The same tables serve reading and
 * writing, which matters for the parameter definition because it is received, edited and sent
 * back. Changing an entry's name or kind therefore changes the request as well as the parsing.
 */
#include "service/records/premium_records.h"

const FieldList<SelectItemVO>& SelectItemVO::fields() {
  // An option without "min" and "max" keeps 0 for both, which cannot be told from a range given as
  // 0 to 0.
  static const auto list = FieldList<SelectItemVO>()
                               .text("key", &SelectItemVO::key)
                               .text("value", &SelectItemVO::value)
                               .integer("min", &SelectItemVO::min)
                               .integer("max", &SelectItemVO::max)
                               .text("coverageStr", &SelectItemVO::coverageStr);
  return list;
}

const FieldList<CbsParamVO>& CbsParamVO::fields() {
  // Members without an entry here are dropped on reading and so are missing when the definition is
  // sent back. Empty texts fields without a value are left out on writing, but the integers are
  // always written: {"paramName":"age"} comes back with "max":0 and "min":0 added.
  static const auto list = FieldList<CbsParamVO>()
                               .text("paramName", &CbsParamVO::paramName)
                               .text("paramNameDesc", &CbsParamVO::paramNameDesc)
                               .text("paramValue", &CbsParamVO::paramValue)
                               .text("paramValueDesc", &CbsParamVO::paramValueDesc)
                               .text("paramValueArray", &CbsParamVO::paramValueArray)
                               .text("inputType", &CbsParamVO::inputType)
                               .text("viewType", &CbsParamVO::viewType)
                               .integer("max", &CbsParamVO::max)
                               .integer("min", &CbsParamVO::min)
                               .list("valueList", &CbsParamVO::valueList);
  return list;
}

const FieldList<CbsProductDefineVO>& CbsProductDefineVO::fields() {
  // The local variable list hides the member of the same name inside this function; the qualified
  // &CbsProductDefineVO::list still names the member.
  static const auto list = FieldList<CbsProductDefineVO>()
                               .integer("productId", &CbsProductDefineVO::productId)
                               .list("list", &CbsProductDefineVO::list);
  return list;
}

const FieldList<CbsProductVO>& CbsProductVO::fields() {
  static const auto list = FieldList<CbsProductVO>()
                               .integer("productId", &CbsProductVO::productId)
                               .text("productName", &CbsProductVO::productName)
                               .text("isPremToIns", &CbsProductVO::isPremToIns);
  return list;
}

const FieldList<CbsProductGroupVO>& CbsProductGroupVO::fields() {
  // A product that is not an object fails its group, then listProduct, then the whole product
  // answer.
  static const auto list = FieldList<CbsProductGroupVO>()
                               .text("productTypeCode", &CbsProductGroupVO::productTypeCode)
                               .list("listCbsProduct", &CbsProductGroupVO::listCbsProduct)
                               .text("afterTaxPay", &CbsProductGroupVO::afterTaxPay)
                               .text("payState", &CbsProductGroupVO::payState);
  return list;
}

const FieldList<CbsProductListVO>& CbsProductListVO::fields() {
  static const auto list = FieldList<CbsProductListVO>().with<AbstractResponseVO>().list(
      "listProduct", &CbsProductListVO::listProduct);
  return list;
}

const FieldList<CbsPremResponseVO>& CbsPremResponseVO::fields() {
  // The amounts and integers start at 0 and stay there when a member is absent, so 0 does not
  // prove that the answer contained the value.
  static const auto list = FieldList<CbsPremResponseVO>()
                               .with<AbstractResponseVO>()
                               .integer("productId", &CbsPremResponseVO::productId)
                               .real("totalPerm", &CbsPremResponseVO::totalPerm)
                               .real("amount", &CbsPremResponseVO::amount)
                               .integer("premiumYear", &CbsPremResponseVO::premiumYear)
                               .real("premium", &CbsPremResponseVO::premium);
  return list;
}
