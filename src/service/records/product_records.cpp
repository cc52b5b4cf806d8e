/*
 * Maps product, viewer, share and promotion answers, and makes products out of a promotion's raw
 * list. Two ways of filling meet here: initWithDictionary looks up only the names in a table,
 * while initWithKeys offers every member and lets ModelKVC catch "id" and "description". Which one
 * is used decides whether those two members are kept when the table lacks them.
 */
#include "service/records/product_records.h"

const FieldList<ProductVO>& ProductVO::fields() {
  // The own "id" entry is found before the ModelKVC fallback, so itemId is not filled from "id".
  // "description" has no entry: initWithKeys puts it in itemDescription, initWithDictionary
  // ignores it. The inherited reviews field starts as an empty array, so toDictionary writes
  // "reviews":[] even for a new product.
  static const auto list = FieldList<ProductVO>()
                               .with<ModelKVC>()
                               .number("id", &ProductVO::id)
                               .text("name", &ProductVO::name)
                               .real("oldPrem", &ProductVO::oldPrem)
                               .real("newPrem", &ProductVO::newPrem)
                               .text("picId", &ProductVO::picId)
                               .text("largePicId", &ProductVO::largePicId)
                               .text("slogan", &ProductVO::slogan)
                               .text("collectedTime", &ProductVO::collectedTime);
  return list;
}

const FieldList<ProductListResponseVO>& ProductListResponseVO::fields() {
  static const auto list = FieldList<ProductListResponseVO>().with<AbstractResponseVO>().list(
      "productList", &ProductListResponseVO::productList);
  return list;
}

const FieldList<UserViewRecordVO>& UserViewRecordVO::fields() {
  static const auto list = FieldList<UserViewRecordVO>()
                               .integer("userId", &UserViewRecordVO::userId)
                               .text("userName", &UserViewRecordVO::userName)
                               .text("realName", &UserViewRecordVO::realName)
                               .text("viewTime", &UserViewRecordVO::viewTime);
  return list;
}

const FieldList<ProductDetailResponseVO>& ProductDetailResponseVO::fields() {
  static const auto list = FieldList<ProductDetailResponseVO>()
                               .integer("productId", &ProductDetailResponseVO::productId)
                               .text("detailUrl", &ProductDetailResponseVO::detailUrl)
                               .list("recordVOs", &ProductDetailResponseVO::recordVOs);
  return list;
}

const FieldList<UserViewResponseVO>& UserViewResponseVO::fields() {
  static const auto list = FieldList<UserViewResponseVO>().with<AbstractResponseVO>().list(
      "userViewList", &UserViewResponseVO::userViewList);
  return list;
}

const FieldList<ShareContentResponseVO>& ShareContentResponseVO::fields() {
  static const auto list = FieldList<ShareContentResponseVO>().with<AbstractResponseVO>().text(
      "shareContent", &ShareContentResponseVO::shareContent);
  return list;
}

const FieldList<PromotionsVO>& PromotionsVO::fields() {
  // "description" is an ordinary field here, as this class does not derive from ModelKVC, and both
  // ways of filling reach it.
  static const auto list = FieldList<PromotionsVO>()
                               .number("promotionsId", &PromotionsVO::promotionsId)
                               .number("picId", &PromotionsVO::picId)
                               .text("description", &PromotionsVO::description)
                               .text("title", &PromotionsVO::title)
                               .text("endDate", &PromotionsVO::endDate);
  return list;
}

const FieldList<PromotionsResponseVO>& PromotionsResponseVO::fields() {
  static const auto list = FieldList<PromotionsResponseVO>().with<AbstractResponseVO>().list(
      "promotionsList", &PromotionsResponseVO::promotionsList);
  return list;
}

const FieldList<PromotionsDetailVO>& PromotionsDetailVO::fields() {
  // An "id" entry added here would take the value away from itemId. values accepts an array
  // without looking at its elements, so a malformed product does not fail the promotion; anything
  // but an array clears productList.
  static const auto list = FieldList<PromotionsDetailVO>()
                               .with<ModelKVC>()
                               .text("promotionsId", &PromotionsDetailVO::promotionsId)
                               .text("title", &PromotionsDetailVO::title)
                               .values("productList", &PromotionsDetailVO::productList);
  return list;
}

std::shared_ptr<ProductVO> PromotionsDetailVO::productAt(size_t index) const {
  // The bounds test has to come first because operator[] on a const JSON array does not check the
  // index. With two products, index 2 gives null.
  if (!productList || index >= productList->size()) return nullptr;
  // A new product is made on each call, so changes to it do not reach productList. An element that
  // is not an object gives an empty product, not null.
  return ProductVO::initWithKeys((*productList)[index]);
}
