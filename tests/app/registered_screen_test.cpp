/*
 * Builds, for a screen's class name, the JSON its opener would hand it, and gives tests the steps
 * to open the screen with it. The class name picks a function from a table; that function either
 * returns fixed values or first puts requests through the ask it is given and cuts the setup out
 * of the answers. The fixture supplies an ask that sends a real request and blocks until it ends.
 * Setups therefore need a running simulator and a signed-in session, and a test that makes the
 * server fail must fetch the setup before it sets the fault.
 */
#include "registered_screen_test.h"

#include <chrono>
#include <map>
#include <optional>

#include "app/app_screens.h"
#include "kit/screen_registry.h"
#include "service/codec/json_values.h"
#include "service/data/data_base_shared_instance.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/server_address.h"
#include "service/request/service_codes.h"
#include "service/session/shared_instance.h"
#include "support/demo_application.h"
#include "support/wait_for.h"

namespace apptest {
namespace {

using nlohmann::json;
namespace codes = service::codes;

// agentsim's demo data of agent01.
constexpr const char* kApplicationNumber = "10202600100231";
constexpr const char* kPolicyNumber = "88610020260000";
// Sent under two names: userAgentCode in the underwriting search and agentCode in the payment
// search.
constexpr const char* kAgentCode = "A0001";
// Serves both as the whole setup of the two premium screens and as proVOObj of the payment
// screens, so a changed field reaches all of them. productId is a number here, while
// ProductDetailViewController gets its id as text.
const json kProduct = {
    {"productId", 11148}, {"productName", "稳盈两全保险(万能型)"}, {"isPremToIns", "1"}};

// Returns a copy, so callers may pass the temporary that ask returns. A list that is not an array,
// or has no rows, gives an empty object, and the setup is then built without that row's values.
json firstOf(const json& answer, const char* list) {
  const json& rows = service::member(answer, list);
  return rows.is_array() && !rows.empty() ? rows[0] : json::object();
}

// Gives year and month as text: on 2025-06-10 it returns "2024-03". Counting from today keeps the
// month in the past whenever the tests run.
std::string lastYearsMarch() {
  // The clock is cut to whole days because a calendar date can only be made from days. The day is
  // UTC's, so around New Year the year may differ from the local one.
  const auto today = std::chrono::year_month_day(
      std::chrono::floor<std::chrono::days>(std::chrono::system_clock::now()));
  return std::to_string(static_cast<int>(today.year()) - 1) + "-03";
}

// The area tables' ids of a province, by name.
std::string provinceIdOf(const std::string& name) {
  // No parent id asks for the top level of the area tree, whose rows are the provinces. The name
  // must match exactly, and the first match wins.
  if (auto provinces =
          DataBaseSharedInstance::sharedInstance().getAllAreaWithParentId(std::nullopt))
    for (const auto& province : *provinces)
      if (province && province->addName == name) return province->addAreaId;
  // Reached both when the tables give no list and when no province has the name.
  return "";
}
// Same search through the bank area call, whose rows have their own field names. Its id for a
// province need not equal the one from provinceIdOf, so each screen must get its id from the
// matching function.
std::string bankProvinceIdOf(const std::string& name) {
  if (auto provinces =
          DataBaseSharedInstance::sharedInstance().getAllBankAreaWithParentId(std::nullopt))
    for (const auto& province : *provinces)
      if (province && province->area_areaName == name) return province->area_areaID;
  return "";
}

using Opener = std::function<json(const Ask&)>;

// The functions run only when their class is looked up, so building the table sends no request. It
// is made at the first call and never freed, which keeps it usable until the process ends. Keys
// must be unique, as a map silently keeps just one of two equal ones.
const std::map<std::string, Opener>& openers() {
  static const auto* table = new std::map<std::string, Opener>{
      // The customer book: a product's favourite opens its customer.
      {"AccountDetailViewController",
       [](const Ask& ask) {
         // The first record supplies the customer: realName becomes name and userName becomes
         // phone, both turned to text, while userId is passed on as it came.
         const json record =
             firstOf(ask(codes::kProductDetail, {{"productId", "1001"}}), "recordVOs");
         return json{{"userId", service::member(record, "userId")},
                     {"serverCode", codes::kOnlineCustomerPolicies},
                     {"paramModel",
                      {{"name", service::textValue(service::member(record, "realName"))},
                       {"phone", service::textValue(service::member(record, "userName"))}}}};
       }},
      {"CityAndCountyViewController",
       [](const Ask&) {
         return json{{"provinceId", provinceIdOf("浙江省")}};
       }},
      {"BankCityAndCountyViewController",
       [](const Ask&) {
         return json{{"provinceId", bankProvinceIdOf("浙江省")}};
       }},
      {"NewCustomerController",
       [](const Ask&) {
         return json{{"couponId", "124"}, {"couponName", "住院医疗体验卡"}};
       }},
      // The policy inquiries: each result and detail with the answer its
      // search or row had.
      {"DetailInsuranceController",
       [](const Ask& ask) {
         // The type goes to the server as the text "1" but to the screen as the number 1.
         return json{{"proposalDic", firstOf(ask(codes::kApplicationsByStatus, {{"typeId", "1"}}),
                                             "insuranceList")},
                     {"typeId", 1}};
       }},
      {"ChengBaoTabkeViewController",
       [](const Ask& ask) {
         // One object is both the request's body and the screen's resouceDic, so the answer handed
         // over belongs to the criteria beside it.
         const json criteria = {{"userAgentCode", kAgentCode},
                                {"isPersonal", true},
                                {"startDate", SharedInstance::LastMonth(2)},
                                {"endDate", ""},
                                {"pageNo", 1}};
         return json{{"totalResouceDic", ask(codes::kUnderwritingProgress, criteria)},
                     {"resouceDic", criteria}};
       }},
      {"BaoDanJiaoFeiTableViewController",
       [](const Ask& ask) {
         // The keys differ from the underwriting search above: agentCode, isPerson and a textual
         // pageNO here, against userAgentCode, isPersonal and a numeric pageNo there.
         const json criteria = {{"agentCode", kAgentCode}, {"isPerson", true}, {"pageNO", "1"}};
         return json{{"totalResouceDic", ask(codes::kPaymentList, criteria)},
                     {"resouceDic", criteria}};
       }},
      {"BaoDanDetailViewController",
       [](const Ask& ask) {
         const json body = {{"sendCode", kApplicationNumber}};
         return json{{"isSingle", true},
                     {"resouceDic", ask(codes::kApplicationDetail, body)},
                     {"parameterDic", body}};
       }},
      {"BaoDanJiaoFeiViewController",
       [](const Ask& ask) {
         const json body = {{"policyCode", kPolicyNumber}};
         return json{{"isSingle", true},
                     {"resouceDic", ask(codes::kPaymentDetail, body)},
                     {"parameterDic", body}};
       }},
      {"BaoDanProblemTableViewController",
       [](const Ask& ask) {
         return json{
             {"resouceDic", ask(codes::kApplicationDetail, {{"sendCode", kApplicationNumber}})}};
       }},
      {"BaoDanProblemViewController",
       [](const Ask& ask) {
         // Two requests in a chain: the application's whole answer is the body that asks for its
         // problem items. It is not const because the first item's id is added to it afterwards.
         json application = ask(codes::kApplicationDetail, {{"sendCode", kApplicationNumber}});
         // The right side of an assignment runs first, so the application is sent without itemId.
         // The write works even after a failed request, since ask then returns an empty object.
         application["itemId"] = service::member(
             firstOf(ask(codes::kProblemItems, application), "problemList"), "itemId");
         return json{{"resouceDic", application}};
       }},
      {"PolicyDetailVOViewController",
       [](const Ask&) {
         return json{
             {"policyCode", kPolicyNumber},
             {"paramVO",
              {{"policyCode", kPolicyNumber}, {"stateDesc", "有效"}, {"sourceId", "10000"}}}};
       }},
      // Commission, team and learning library.
      {"Revision_CommissionDetailController",
       [](const Ask& ask) {
         // The first four characters are the year: "2024-03" gives "2024".
         return json{{"dataModel", firstOf(ask(codes::kCommissionPayouts,
                                               {{"year", lastYearsMarch().substr(0, 4)}}),
                                           "commissionList")}};
       }},
      {"TeamPerformanceController",
       [](const Ask&) {
         return json{{"agentId", "20301"}, {"agentName", "陈静"}, {"agentCode", "A1301"}};
       }},
      {"CommissionSummaryController",
       [](const Ask&) {
         return json{{"commissionMonth", lastYearsMarch()}};
       }},
      {"CommissionDetailController",
       [](const Ask&) {
         return json{{"commissionMonth", lastYearsMarch()}};
       }},
      {"InfoListViewController",
       [](const Ask&) {
         // Three plain strings become a JSON array; a braced list turns into an object only when
         // each element is a pair that starts with a string.
         return json{{"choices", {"配偶", "子女", "父母"}}};
       }},
      {"KnowledgeListViewController",
       [](const Ask&) {
         return json{{"docsType", "2103"}};
       }},
      {"KnowledgeDetailViewController",
       [](const Ask& ask) {
         const json document = firstOf(
             ask(codes::kLibraryDocuments, {{"docsType", "2103"}, {"pageNo", "1"}}), "docsList");
         return json{{"docsId", service::member(document, "docsId")}};
       }},
      {"KXVideoDetailViewController",
       [](const Ask&) {
         return json{{"urlAddress", agentServerUrl("vek/servlet/videoPage?id=501")}};
       }},
      // Pre-collection and payment of product 11148.
      {"KXCalculationViewController", [](const Ask&) { return kProduct; }},
      {"DepositPremiumDetailViewController", [](const Ask&) { return kProduct; }},
      {"ConfirmPaymentController",
       [](const Ask&) {
         return json{{"totalDic", testsupport::demoApplication()},
                     {"isBaoFei", true},
                     {"proVOObj", kProduct}};
       }},
      {"addAccountInfoController",
       [](const Ask&) {
         return json{{"accountName", "王芳"}};
       }},
      {"PaySuccessViewController",
       [](const Ask&) {
         return json{{"isSuccess", true},
                     {"isChangeSuccess", true},
                     {"resouceDic", testsupport::demoApplication()},
                     {"proVOObj", kProduct}};
       }},
      // Products.
      {"ProductListViewController",
       [](const Ask&) {
         return json{{"productType", "02"}};
       }},
      {"PromotiondetailsViewController",
       [](const Ask&) {
         return json{{"promotionsId", "301"}};
       }},
      {"ProductDetailViewController",
       [](const Ask&) {
         return json{{"productId", "1001"}};
       }},
      // Messages: a list of a type, and its first message.
      {"MessAgeViewController",
       [](const Ask&) {
         return json{{"messageType", "002"}};
       }},
      {"MessAgeDetailViewController",
       [](const Ask& ask) {
         // The user id comes from the session, so this needs a signed-in agent; without one the
         // request goes out with an empty id.
         return json{
             {"resouceDic",
              firstOf(ask(codes::kMessageList,
                          {{"userId", SharedInstance::sharedInstance().userId().value_or("")},
                           {"pageNo", "1"},
                           {"messageType", "002"}}),
                      "messageList")}};
       }},
      {"PushMessageViewController",
       [](const Ask&) {
         return json{{"messageId", 12}};
       }},
      {"MyInformationListViewController",
       [](const Ask&) {
         return json{{"typeCount", 50}};
       }},
      {"MyInformationListDetailViewController",
       [](const Ask& ask) {
         // Type "50" is the list screen's typeCount of 50, sent as text. Greeting cards use the
         // same service code with type "01", but their rows come under informationCardVO.
         return json{
             {"resouceDic", firstOf(ask(codes::kInformationList, {{"type", "50"}, {"pageNo", "1"}}),
                                    "informationNewVO")},
             {"titleStr", "公司新闻"}};
       }},
      {"MyGreetingCardListViewController",
       [](const Ask&) {
         return json{{"typeStr", "01"}};
       }},
      {"MyGreetingCardDetailViewController",
       [](const Ask& ask) {
         return json{
             {"resouceDic", firstOf(ask(codes::kInformationList, {{"type", "01"}, {"pageNo", "1"}}),
                                    "informationCardVO")},
             {"titleStr", "节日贺卡"}};
       }},
  };
  return *table;
}

}  // namespace

// A name that is not in the table gets an empty object without ask being called, so a key must
// equal the registered class name exactly to have any effect.
json openerSetupOf(const std::string& className, const Ask& ask) {
  const auto it = openers().find(className);
  return it != openers().end() ? it->second(ask) : json::object();
}

// This static function hides the base class's, which googletest would then not run, so it is
// called by hand. Registration may already have happened in the process, as when a parameterized
// suite lists the screens for its parameters.
void RegisteredScreenTest::SetUpTestSuite() {
  ScreenTest::SetUpTestSuite();
  registerAllScreens();
}

// Turns the callback-style request into a plain call. The callbacks write to local variables by
// reference, so the wait has to come before the return.
json RegisteredScreenTest::ask(const std::string& code, const json& body) {
  std::optional<json> answer;
  bool ended = false;
  NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
      mainRequestUrl(), code, true, true, body,
      [&](const json& result, bool ok) {
        // A refused request also delivers a result; it is dropped here, so that answer stays empty
        // and the check below can tell a refusal from an answer with nothing in it.
        if (ok) answer = result;
      },
      nullptr, [&] { ended = true; });
  // EXPECT is used because ASSERT cannot stand in a function that returns a value. The test is
  // marked failed but goes on with an empty object.
  EXPECT_TRUE(testsupport::waitFor([&] { return ended; })) << code << " did not end";
  EXPECT_TRUE(answer) << code << " was not answered: the opener's data is missing";
  return answer.value_or(json::object());
}

// The member hides the free function of the same name, so the call must be qualified. The lambda
// is there to bind this fixture's ask to the table's functions.
json RegisteredScreenTest::openerSetupOf(const std::string& className) {
  return apptest::openerSetupOf(
      className, [this](const std::string& code, const json& body) { return ask(code, body); });
}

// Settling comes first so that opening can finish and send its requests, and again after the
// answers so that what they change is on the screen. The screen is returned unchecked; callers
// assert that it is not null.
std::shared_ptr<platform::ui::ViewController> RegisteredScreenTest::openAnswered(
    const std::string& className, const json& setup) {
  auto screen = openScreen(className, setup);
  driver.settle();
  settleRequests();
  driver.settle();
  return screen;
}

// Lets one test go through many screens. The calls name ScreenTest, so a derived fixture's own
// TearDown, such as one that clears faults, does not run here; such tests clear their faults
// themselves.
void RegisteredScreenTest::freshStack() {
  ScreenTest::TearDown();
  ScreenTest::SetUp();
}

// Alerts go before the pop, and the pop is not animated, so a single settle afterwards is enough.
// Call it before the fixture's TearDown, while the stack still exists.
void RegisteredScreenTest::backToRoot() {
  dismissAlerts();
  stack()->popToRootViewControllerAnimated(false);
  driver.settle();
}

}  // namespace apptest
