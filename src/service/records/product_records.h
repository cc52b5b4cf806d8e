#pragma once

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "service/records/abstract_response_vo.h"
#include "service/records/model_kvc.h"
#include "service/records/number.h"
#include "service/records/record_fields.h"

// A product. Made by the mapper from product lists, and key by key from
// the products of a promotion detail, where "description" goes to
// itemDescription ("id" stays in the product's own id field).
class ProductVO : public Record<ProductVO, ModelKVC> {
 public:
  std::optional<Number> id;
  Text name;
  double oldPrem = 0;
  double newPrem = 0;
  Text picId;
  Text largePicId;
  Text slogan;
  Text collectedTime;

  static const FieldList<ProductVO>& fields();
};

// The product list answer of "5012" and of the favourites tab ("5025").
class ProductListResponseVO : public Record<ProductListResponseVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<ProductVO>> productList;

  static const FieldList<ProductListResponseVO>& fields();
};

// One viewing of a product.
class UserViewRecordVO : public Record<UserViewRecordVO> {
 public:
  int64_t userId = 0;
  Text userName;
  Text realName;
  Text viewTime;

  static const FieldList<UserViewRecordVO>& fields();
};

// The product detail answer of "5027".
class ProductDetailResponseVO : public Record<ProductDetailResponseVO> {
 public:
  int64_t productId = 0;
  Text detailUrl;
  std::optional<RecordList<UserViewRecordVO>> recordVOs;

  static const FieldList<ProductDetailResponseVO>& fields();
};

// The product viewers answer of "5013".
class UserViewResponseVO : public Record<UserViewResponseVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<UserViewRecordVO>> userViewList;

  static const FieldList<UserViewResponseVO>& fields();
};

// The share text answer of "5026".
class ShareContentResponseVO : public Record<ShareContentResponseVO, AbstractResponseVO> {
 public:
  Text shareContent;

  static const FieldList<ShareContentResponseVO>& fields();
};

// One promotion.
class PromotionsVO : public Record<PromotionsVO> {
 public:
  std::optional<Number> promotionsId;
  std::optional<Number> picId;
  Text description;
  Text title;
  Text endDate;

  static const FieldList<PromotionsVO>& fields();
};

// The promotion list answer of "5019".
class PromotionsResponseVO : public Record<PromotionsResponseVO, AbstractResponseVO> {
 public:
  std::optional<RecordList<PromotionsVO>> promotionsList;

  static const FieldList<PromotionsResponseVO>& fields();
};

// The promotion detail answer of "5020", filled key by key (initWithKeys):
// "id" lands in itemId, "description" in itemDescription, and productList
// keeps the answer's product dictionaries as they came; productAt makes a
// product of one of them.
class PromotionsDetailVO : public Record<PromotionsDetailVO, ModelKVC> {
 public:
  Text promotionsId;
  Text title;
  std::optional<nlohmann::json> productList;

  // The product at the index, filled key by key; none outside the list.
  std::shared_ptr<ProductVO> productAt(size_t index) const;

  static const FieldList<PromotionsDetailVO>& fields();
};
