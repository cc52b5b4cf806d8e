/*
 * Checks how initWithKeys fills promotion and product records, and where it differs from the
 * mapper's initWithDictionary. One parsed promotion feeds the first two tests: a detail record is
 * filled from it, then asked for a product. The last test captures the log to see what an unknown
 * key leaves there.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/foundation/log.h"
#include "service/records/product_records.h"
#include "support/log_sink_guard.h"

using nlohmann::json;

namespace {

json promotionDetail() {
  return json::parse(R"({"id": 31, "description": "夏季特惠", "title": "限时活动",
      "promotionsId": "P31", "productList": [
        {"id": 11148, "name": "安康终身寿险", "description": "保障终身", "newPrem": "99.5"},
        {"id": 11149, "name": "如意两全"}]})");
}

}  // namespace

TEST(KeyValueFill, PromotionDetailSendsIdAndDescriptionToItemFields) {
  auto detail = PromotionsDetailVO::initWithKeys(promotionDetail());
  EXPECT_EQ(detail->title, "限时活动");
  EXPECT_EQ(detail->promotionsId, "P31");
  // The JSON number 31 goes into a text field, so it is read back as "31".
  EXPECT_EQ(detail->itemId, "31");
  EXPECT_EQ(detail->itemDescription, "夏季特惠");
  // The products stay the answer's dictionaries.
  ASSERT_TRUE(detail->productList);
  EXPECT_EQ(*detail->productList, promotionDetail()["productList"]);
}

TEST(KeyValueFill, ProductKeepsItsOwnIdAndGivesDescriptionToItemDescription) {
  auto detail = PromotionsDetailVO::initWithKeys(promotionDetail());
  auto product = detail->productAt(0);
  ASSERT_TRUE(product);
  ASSERT_TRUE(product->id);
  EXPECT_EQ(product->id->int64Value(), 11148);
  EXPECT_FALSE(product->itemId);
  EXPECT_EQ(product->itemDescription, "保障终身");
  EXPECT_DOUBLE_EQ(product->newPrem, 99.5);  // a text into a double field
  // The list has two products, so index 2 is one past its end and gives no record.
  EXPECT_FALSE(detail->productAt(2));

  // Through the mapper, "description" has no field on a product.
  auto mapped = ProductVO::initWithDictionary(promotionDetail()["productList"][0]);
  ASSERT_TRUE(mapped);
  EXPECT_FALSE(mapped->itemDescription);
  // The dictionary has no "reviews", yet the list is there and empty rather than missing.
  EXPECT_TRUE(mapped->reviews && mapped->reviews->empty());
}

TEST(KeyValueFill, UnknownKeyIsLoggedOnceAndIgnored) {
  // Declared before the guard, whose sink writes into it by reference, so the vector is destroyed
  // after the guard.
  std::vector<std::string> lines;
  testsupport::LogSinkGuard logSink([&](const std::string& line) { lines.push_back(line); });
  auto product = ProductVO::initWithKeys({{"name", "如意两全"}, {"saleArea", "全国"}});
  logSink.end();
  EXPECT_EQ(product->name, "如意两全");
  // Comparing the whole vector also fails on a repeated line or on one about "name".
  EXPECT_EQ(lines, std::vector<std::string>{"Undefined Key: saleArea"});

  // Anything but a dictionary gives an empty record.
  auto empty = ProductVO::initWithKeys("not a dictionary");
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->name);
}
