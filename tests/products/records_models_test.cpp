/*
 * Checks how two record models turn JSON items into the text a list shows, with no screen or
 * request involved. Each test builds its input in memory and compares the resulting strings,
 * leaning on odd input such as numbers sent as strings, missing keys and negative times.
 */
#include <gtest/gtest.h>

#include "products/get_info_model.h"
#include "products/purchase_recorder_model.h"

namespace {

using nlohmann::json;

TEST(PurchaseRecorderModelTest, NumbersAreWrittenAsTheListShowsThem) {
  struct Case {
    json amount;
    const char* shown;
  };
  // Numbers and numeric strings both come out with two decimals, no thousands separator and no
  // exponent: 1234.5 gives 1234.50. An object in place of a number falls back to 0.00.
  const Case cases[] = {
      {30, "30.00"},     {1234.5, "1234.50"},      {1234567.89, "1234567.89"},  {"280", "280.00"},
      {nullptr, "0.00"}, {json::object(), "0.00"}, {99999999.99, "99999999.99"}};
  for (const auto& c : cases) {
    json item = {{"count", 10}, {"submitTime", "2015-03-12 10:20:31"}};
    // The null case leaves the key out, so it covers a missing amount, not an explicit null.
    if (!c.amount.is_null()) item["amout"] = c.amount;
    EXPECT_EQ(PurchaseRecorderModel::newModel(item).recorderAmout, c.shown) << c.amount.dump();
  }
  const auto full = PurchaseRecorderModel::newModel({{"agentId", 1024},
                                                     {"amout", 150},
                                                     {"count", "50"},
                                                     {"couponConfigId", 10004},
                                                     {"couponConfigName", "赠险卡"},
                                                     {"id", 12002},
                                                     {"orderNo", "GC12002A0001"},
                                                     {"state", "0"},
                                                     {"stateName", "待支付"},
                                                     {"submitTime", "2015-03-12 10:20:31"}});
  EXPECT_EQ(full.recorderAgentId, "1024");
  EXPECT_EQ(full.recorderCount, "50");
  EXPECT_EQ(full.recorderCouponConfigId, "10004");
  EXPECT_EQ(full.recorderId, "12002");
  EXPECT_EQ(full.recorderStateName, "待支付");
  EXPECT_EQ(full.recorderSubmitTime, "2015-03-12 10:20:31");

  // Without their keys the count and id read 0, while the submit time and order number hold no
  // value.
  const auto empty = PurchaseRecorderModel::newModel(json::object());
  EXPECT_EQ(empty.recorderCount, "0");
  EXPECT_EQ(empty.recorderId, "0");
  EXPECT_FALSE(empty.recorderSubmitTime.has_value());
  EXPECT_FALSE(empty.recorderOrderNo.has_value());
}

TEST(GetInfoModelTest, PhonesOfSevenCharactersOrMoreAreMasked) {
  struct Case {
    const char* phone;
    const char* shown;
  };
  // The first three characters stay, the next four become asterisks and the rest follows:
  // 010-8888-6666 loses -888 and keeps 8-6666. Length counts characters, not UTF-8 bytes, so the
  // seven-character Chinese text ends in the asterisks.
  const Case cases[] = {{"13812345678", "138****5678"},
                        {"1381234", "138****"},
                        {"138123", "138123"},
                        {"", ""},
                        {"010-8888-6666", "010****8-6666"},
                        {"王芳的电话号码", "王芳的****"}};
  for (const auto& c : cases)
    EXPECT_EQ(GetInfoModel::maskedPhone(std::string(c.phone)), c.shown) << c.phone;
  EXPECT_FALSE(GetInfoModel::maskedPhone(std::nullopt).has_value());
}

TEST(GetInfoModelTest, TimesAreCaptionedUtcDays) {
  // 2015-03-01 23:30 UTC: still the first in UTC.
  const int64_t sent = 1425252600000;
  // Ninety days after 1 March is 30 May. The LL suffix keeps the product, 7776000000, from
  // overflowing a 32-bit int.
  const auto model = GetInfoModel::newModel({{"sendToName", "王芳"},
                                             {"sendToPhone", "13812345678"},
                                             {"sendTime", sent},
                                             {"endTime", sent + 90LL * 86400000},
                                             {"activationName", "王芳"},
                                             {"activationTime", -5},
                                             {"activationNumber", "2"}});
  EXPECT_EQ(model.GetSendTime, "赠送时间:2015-03-01");
  EXPECT_EQ(model.GetEndTime, "失效时间:2015-05-30");
  EXPECT_EQ(model.GetActionTime, "激活时间:") << "a negative time: the caption alone";
  EXPECT_EQ(model.GetActionNumber, "2");
  EXPECT_EQ(model.GetSendToPhone, "138****5678");

  // An end time of zero and an absent one both give no caption, whereas absent send and activation
  // times read as 1970-01-01.
  for (const json& end : {json(0), json(nullptr)}) {
    json item = {{"sendTime", sent}};
    if (!end.is_null()) item["endTime"] = end;
    EXPECT_FALSE(GetInfoModel::newModel(item).GetEndTime.has_value()) << end.dump();
  }
  const auto bare = GetInfoModel::newModel(json::object());
  EXPECT_EQ(bare.GetSendTime, "赠送时间:1970-01-01");
  EXPECT_EQ(bare.GetActionTime, "激活时间:1970-01-01");
  EXPECT_EQ(bare.GetActionNumber, "0");
}

}  // namespace
