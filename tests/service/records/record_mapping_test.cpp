/*
 * Checks that server answers become typed records and go back into JSON bodies without loss. Most
 * tests build or parse an answer, map it with initWithDictionary, look at fields through the
 * nested records and, where it matters, compare toDictionary with what went in. Others cover
 * missing and null members, nested values of the wrong kind, and access to a field by its name.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "service/records/coupon_records.h"
#include "service/records/login_records.h"
#include "service/records/message_records.h"
#include "service/records/policy_records.h"
#include "service/records/premium_records.h"
#include "service/records/product_records.h"

using nlohmann::json;

namespace {

// The members of an answer that a record declares: what toDictionary must
// give back.
json agentMembers() {
  // agentId is 2^53 + 1, the first whole number a double cannot hold: a detour through a double
  // would make it 9007199254740992. The tests compare this dictionary whole, so a key the record
  // does not declare would fail them.
  return json::parse(R"({
    "agentId": 9007199254740993, "agentCode": "A0102", "agentRealName": "王小明",
    "certiType": 1, "certiTypeName": "身份证", "certiCode": "110101199003071234",
    "gender": "M", "genderName": "男", "birthday": "1990-03-07",
    "organId": "86", "organName": "总公司", "yingFuId": "8601", "yingFu": "北京分公司",
    "yingYeBuId": "860101", "yingYeBu": "第一营业部", "deptId": "86010101",
    "deptName": "一组", "phone": "13800000000", "email": "a@example.com",
    "qualificationId": "Q1", "gradeId": "G2", "state": "1"})");
}

// Keys must match the record's declared names letter for letter, "isGigt" included, because the
// round trip below compares the items whole.
json policyItem(int64_t id, const std::string& code) {
  return json{{"policyId", id},
              {"productName", "安康终身寿险"},
              {"policyCode", code},
              {"state", "1"},
              {"applyDate", "2023-05-01"},
              {"validateDate", "1685548800000"},
              {"endDate", "4102444800000"},
              {"isGigt", "0"},
              {"stateDesc", "有效"},
              {"sendCode", "S1"},
              {"sourceId", "10001"}};
}

}  // namespace

TEST(RecordMapping, SignInAnswerRoundTripsThroughRecords) {
  json answer = {{"code", 200},
                 {"message", "登录成功"},
                 {"showModule", "01_02_05"},
                 {"agentVO", agentMembers()}};
  auto login = LoginResponseVO::initWithDictionary(answer);
  ASSERT_TRUE(login);
  ASSERT_TRUE(login->agentVO);
  const AgentVO& agent = *login->agentVO;
  // An id above 2^53 keeps every digit.
  ASSERT_TRUE(agent.agentId);
  EXPECT_EQ(agent.agentId->decimalText(), "9007199254740993");
  EXPECT_EQ(agent.agentId->int64Value(), 9007199254740993LL);
  EXPECT_EQ(agent.agentCode, "A0102");
  EXPECT_EQ(agent.agentRealName, "王小明");
  EXPECT_EQ(agent.certiType->int64Value(), 1);

  // Back into a body: exactly the declared members, the number unchanged.
  json body = login->toDictionary();
  // The answer's "code", "message" and "showModule" are not expected back: the body holds
  // "agentVO" alone.
  EXPECT_EQ(body, (json{{"agentVO", agentMembers()}}));
  // The digits are compared as text because the JSON library compares an integer with a double as
  // doubles, so the equality above could miss an id that had been rounded.
  EXPECT_EQ(body["agentVO"]["agentId"].dump(), "9007199254740993");
}

TEST(RecordMapping, PolicyListAnswerRoundTripsAndRemapsIntoAnotherClass) {
  // Here "code" and "showMessage" are expected back along with the list, unlike the code and
  // message of the sign-in answer.
  json policies = {{"code", 200},
                   {"showMessage", "ok"},
                   {"policyList", {policyItem(7001, "P0001"), policyItem(7002, "P0002")}}};
  json answer = {{"code", 200}, {"policyListResponseVO", policies}};

  auto info = CustomerInfoResponseVO::initWithDictionary(answer);
  ASSERT_TRUE(info && info->policyListResponseVO);
  // A reference into the records that info owns, so info must stay alive while list is used.
  const auto& list = *info->policyListResponseVO->policyList;
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[1]->policyId, 7002);
  EXPECT_EQ(list[1]->policyCode, "P0002");
  EXPECT_EQ(list[0]->validateDate, "1685548800000");  // milliseconds kept as text

  // The account detail turns the nested record into a dictionary and maps
  // that into a new policy list: nothing is lost on the way.
  json nested = info->policyListResponseVO->toDictionary();
  // Holds only if the items keep their order and each keeps the kind its members came with,
  // policyId a number and the dates texts.
  EXPECT_EQ(nested, policies);
  auto remapped = PolicyListResponseVO::initWithDictionary(nested);
  ASSERT_TRUE(remapped && remapped->policyList);
  EXPECT_EQ(remapped->toDictionary(), policies);
  EXPECT_EQ(info->toDictionary(), answer);
}

TEST(RecordMapping, DefinitionEditedInPlaceGoesBackInTheBody) {
  json definition = json::parse(R"({"productId": 11148, "list": [
      {"paramName": "age", "paramValue": null, "max": 60, "min": 0, "viewType": "02"},
      {"paramName": "coverage", "viewType": "05",
       "valueList": [{"key": "20", "value": "20年", "min": 0, "max": 50}]}]})");
  auto define = CbsProductDefineVO::initWithDictionary(definition);
  ASSERT_TRUE(define && define->list && define->list->size() == 2u);

  // A form keeps a parameter and writes the chosen value into it.
  std::shared_ptr<CbsParamVO> age = (*define->list)[0];
  age->paramValue = "35";
  age->paramValueDesc = "35岁";

  json body = define->toDictionary();
  EXPECT_EQ(body["productId"], 11148);
  // The definition had null here, so "35" can only have come from the write through age.
  EXPECT_EQ(body["list"][0]["paramValue"], "35");
  EXPECT_EQ(body["list"][0]["paramValueDesc"], "35岁");
  EXPECT_EQ(body["list"][1]["valueList"][0]["key"], "20");
  EXPECT_EQ(body["list"][1]["valueList"][0]["max"], 50);
}

TEST(RecordMapping, MissingMembersLeaveNoValue) {
  json agent = agentMembers();
  agent.erase("agentRealName");
  agent.erase("agentId");
  auto login = LoginResponseVO::initWithDictionary({{"agentVO", agent}});
  ASSERT_TRUE(login && login->agentVO);
  EXPECT_FALSE(login->agentVO->agentRealName);
  EXPECT_FALSE(login->agentVO->agentId);
  EXPECT_EQ(login->agentVO->agentCode, "A0102");
  // A field without a value leaves its key out of the body altogether; it is not written as null.
  EXPECT_FALSE(login->agentVO->toDictionary().contains("agentRealName"));

  auto info = CustomerInfoResponseVO::initWithDictionary({{"code", 200}});
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->policyListResponseVO);

  auto premium = CbsPremResponseVO::initWithDictionary({{"totalPerm", 1234.5}});
  ASSERT_TRUE(premium);
  EXPECT_DOUBLE_EQ(premium->totalPerm, 1234.5);
  EXPECT_EQ(premium->premiumYear, 0);  // a missing integer stays 0
  EXPECT_FALSE(premium->showMessage);

  // The empty text is a value, null is none.
  auto coupon = CouponVO::initWithDictionary({{"couponName", ""}, {"count", nullptr}});
  ASSERT_TRUE(coupon);
  EXPECT_EQ(coupon->couponName, "");
  EXPECT_FALSE(coupon->count);
  // The empty name goes back into the body, while the null count leaves no key.
  EXPECT_EQ(coupon->toDictionary(), (json{{"couponName", ""}}));
}

TEST(RecordMapping, NestedMembersThatAreNoRecordsGiveNoRecord) {
  std::string error;
  // A failed mapping gives no record and puts a reason into the caller's string. The calls below
  // leave the string out, as it is optional.
  EXPECT_FALSE(LoginResponseVO::initWithDictionary(json::array(), &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(LoginResponseVO::initWithDictionary(nullptr));
  // A text where a nested record belongs fails the whole answer, not just that member.
  EXPECT_FALSE(LoginResponseVO::initWithDictionary({{"agentVO", "A0102"}}));
  // One element that is no dictionary, the 3, fails the whole list although the policy before it
  // is good.
  EXPECT_FALSE(PolicyListResponseVO::initWithDictionary({{"policyList", {policyItem(1, "P"), 3}}}));
  // The inner braces build a single object, {"policyId": 1}, not an array holding one, so this is
  // a record where a list belongs.
  EXPECT_FALSE(PolicyListResponseVO::initWithDictionary({{"policyList", {{"policyId", 1}}}}));

  // A null nested member is no value, not a failure.
  auto login = LoginResponseVO::initWithDictionary({{"agentVO", nullptr}});
  ASSERT_TRUE(login);
  EXPECT_FALSE(login->agentVO);
}

TEST(RecordMapping, AnswerListsOfTheOtherAreasMap) {
  auto coupons = AgentCouponResponseVO::initWithDictionary(json::parse(R"({"code": 200,
      "couponGroups": [{"couponType": "01", "couponGroup": [
        {"agentCouponId": "C1", "couponName": "赠险卡", "count": 3, "sentCount": "1"}]}]})"));
  ASSERT_TRUE(coupons);
  // Two lists lie one inside the other: the first group of couponGroups, then the first coupon of
  // its couponGroup.
  const auto& coupon = *(*(*coupons->couponGroups)[0]->couponGroup)[0];
  EXPECT_EQ(coupon.count, "3");  // a number in a text field becomes its text
  // The conversion is not undone on the way back: 3 came as a number and leaves as the text "3".
  EXPECT_EQ(coupon.toDictionary()["count"], "3");

  auto messages = MessageListResponseVO::initWithDictionary(json::parse(R"({"totalCount": 12,
      "messageList": [{"messageId": 88, "messageType": "15", "pictureIds": [101, 102],
                       "content": "会议通知"}]})"));
  ASSERT_TRUE(messages && messages->messageList);
  const auto& message = *(*messages->messageList)[0];
  EXPECT_EQ(messages->totalCount->int64Value(), 12);
  EXPECT_EQ(message.messageId, 88);
  // The ids are compared as the JSON array they came as, not as records.
  EXPECT_EQ(*message.pictureIds, json({101, 102}));

  auto promotions = PromotionsResponseVO::initWithDictionary(json::parse(
      R"({"promotionsList": [{"promotionsId": 5, "picId": 9, "description": "满减活动", "title": "T"}]})"));
  ASSERT_TRUE(promotions);
  EXPECT_EQ((*promotions->promotionsList)[0]->description, "满减活动");
}

TEST(RecordMapping, KeyValueAccessByMemberName) {
  MessageVO message;
  message.setValue("YES", "checked");
  // The value comes first, then the field's name. The text "42" is converted for the integer
  // field, so both reads below give the number 42.
  message.setValue("42", "messageId");
  EXPECT_EQ(message.checked, "YES");
  EXPECT_EQ(message.messageId, 42);
  EXPECT_EQ(message.valueForKey("checked"), "YES");
  EXPECT_EQ(message.valueForKey("messageId"), 42);
  // Reading a name the record does not declare gives JSON null instead of failing.
  EXPECT_TRUE(message.valueForKey("noSuchField").is_null());
}
