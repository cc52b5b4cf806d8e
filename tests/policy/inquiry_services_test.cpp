// agentsim's answers to the policy inquiries, handler by handler, on a fresh
// demo database.
#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "demo_world.h"
#include "inquiry_data.h"
#include "insurance_applications.h"
#include "payment_data.h"
#include "return_visits.h"
#include "services/services.h"
#include "sim_database.h"
#include "support/test_env.h"

namespace agentsim {
namespace {

// The tests share one database for the whole suite, so what one test writes the others can see.
// The booking test adds a feedback row; counts that it could touch are therefore written relative
// to a total or as a lower bound.
class InquiryServices : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // release() gives up the smart pointer's ownership, so the raw pointer belongs to the suite
    // and is deleted in TearDownTestSuite. The fresh directory keeps rows of an earlier run out of
    // the counts.
    db_ = SimDatabase::open(testenv::freshDir("inquiry_services") / "sim.db").release();
  }
  static void TearDownTestSuite() {
    delete db_;
    db_ = nullptr;
  }
  // Stops each test at once when the database did not open, before a handler dereferences the null
  // pointer.
  void SetUp() override { ASSERT_TRUE(db_); }

  // A request of agent01 (or of agent02 with second), with a token that
  // agent signed in with.
  static nlohmann::json call(ServiceHandler handler, nlohmann::json body, bool second = false) {
    // The handler is called directly, with no network between. The sign-in members are written
    // over whatever the body holds, so an earlier answer can be passed as the next body. The agent
    // id handed over separately must belong to the same agent as userId.
    body["userId"] = second ? "4300000000123" : "1024";
    body["password"] = second ? "654321" : "123456";
    const int64_t agentId = second ? 4300000000123 : 1024;
    return handler(*db_, ServiceCall{"", "", nlohmann::json::object(), std::move(body),
                                     /*signedOut=*/false, agentId});
  }
  // An empty start or end sets no limit on that side. The flag and the page number are JSON values
  // so that a case can send them as text or as their own type.
  static nlohmann::json search(nlohmann::json isPersonal, std::string start, std::string end,
                               nlohmann::json pageNo = 1) {
    return call(underwritingProgress, {{"userAgentCode", "A0001"},
                                       {"isPersonal", isPersonal},
                                       {"startDate", start},
                                       {"endDate", end},
                                       {"pageNo", pageNo}});
  }

  static SimDatabase* db_;
};

SimDatabase* InquiryServices::db_ = nullptr;

TEST_F(InquiryServices, UnderwritingProgressPagesOwnOrAssociatedBusinessBetweenTwoDays) {
  // dayCompact counts days back from today, so the ranges move with the calendar and the expected
  // totals hold on any day.
  const std::string twoMonthsAgo = dayCompact(61);
  struct Case {
    nlohmann::json isPersonal;
    std::string start, end;
    nlohmann::json pageNo;
    int64_t total;
    size_t rows;
  };
  // total counts all matches, rows only those on the asked page. With 27 matches and ten a page,
  // page 3 holds 27 - 20 = 7; page 5 of 5 matches is empty, yet the total stays 5.
  const std::vector<Case> cases = {
      // Own business: 23 applications and 4 pre-collections of the last two months.
      {true, twoMonthsAgo, "", 1, 27, 10},            // own business of the last two months
      {true, twoMonthsAgo, "", "3", 27, 7},           // the page number as text
      {true, "", "", 1, 30, 10},                      // no limits: the older ones too
      {false, "", "", 1, 4, 4},                       // associated business
      {"N", "", "", 1, 4, 4},                         // a text flag that reads false
      {true, dayCompact(1), dayCompact(1), 1, 1, 1},  // both ends inclusive
      {true, dayCompact(5), dayCompact(0), 5, 5, 0},  // beyond the last page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isPersonal.dump() + " " + c.start + ".." + c.end + " p" + c.pageNo.dump());
    const auto answer = search(c.isPersonal, c.start, c.end, c.pageNo);
    // JSON comparison is strict about type: the text "200" does not equal the number 200. Success
    // is text here while refusals are the number 201, and other services answer 200 as a number,
    // so keep each expectation in the type its handler sends.
    EXPECT_EQ(answer["code"], "200");
    EXPECT_EQ(answer["totalCount"], c.total);
    EXPECT_EQ(answer["pageSize"], 10);
    EXPECT_EQ(answer["acceptProgressList"].size(), c.rows);
  }
  const auto row = search(true, "", "")["acceptProgressList"][0];
  for (const char* member : {"sendCode", "holderName", "insuredName", "productName", "prem",
                             "applyDate", "acceptStatus"})
    EXPECT_TRUE(row.contains(member)) << member;
  EXPECT_EQ(row["sendCode"].get<std::string>().size(), 14u);
}

TEST_F(InquiryServices, UnderwritingProgressRefusesAnotherAgentsCode) {
  // A00011 begins with the agent's own code, so it shows that the whole code is compared and not
  // just its start.
  for (const char* code : {"A0002", "", "A00011"}) {
    const auto answer = call(underwritingProgress, {{"userAgentCode", code}, {"isPersonal", true}});
    EXPECT_EQ(answer["code"], 201) << code;
    EXPECT_EQ(answer["message"], "无权查询该业务员的业务");
  }
  // The own code with blanks around it is the own code.
  EXPECT_EQ(
      call(underwritingProgress, {{"userAgentCode", " A0001 "}, {"isPersonal", true}})["code"],
      "200");
}

TEST_F(InquiryServices, ApplicationDetailAndProblemItemsOnlyForTheAgentsApplications) {
  // One application the agent wrote and one from the associated business; both must open for this
  // agent.
  const auto own = search(true, "", "", 1)["acceptProgressList"];
  const auto associated = search(false, "", "")["acceptProgressList"][0]["sendCode"];
  for (const auto& sendCode : {own[0]["sendCode"], associated}) {
    const auto detail = call(applicationDetail, {{"sendCode", sendCode}});
    EXPECT_EQ(detail["code"], "200");
    for (const char* member : {"policyCode", "payMode", "acceptDate", "agentName", "organName",
                               "selfpolFlag", "assign", "havePolicyTrouble"})
      EXPECT_TRUE(detail.contains(member)) << member;
  }
  EXPECT_EQ(call(applicationDetail, {{"sendCode", ""}})["message"], "请输入投保单号");
  EXPECT_EQ(call(applicationDetail, {{"sendCode", "10209999999999"}})["message"],
            "未查询到该投保单");
  // agent02 wrote the associated one, but does not see agent01's own.
  EXPECT_EQ(call(applicationDetail, {{"sendCode", own[0]["sendCode"]}}, true)["message"],
            "未查询到该投保单");

  // An application with problem items: its whole detail goes back as the body.
  nlohmann::json withItems;
  // Looks through the first page for an application with more than one problem item, since the
  // check further down needs items that differ in needReturn.
  const auto rows = search(true, "", "", 1)["acceptProgressList"];
  for (const auto& row : rows) {
    auto detail = call(applicationDetail, {{"sendCode", row["sendCode"]}});
    if (call(problemItems, detail)["problemList"].size() > 1) {
      withItems = detail;
      break;
    }
  }
  // If no row qualified, withItems is still null, and the requests below would have no detail to
  // send.
  ASSERT_TRUE(withItems.is_object());
  const auto list = call(problemItems, withItems);
  EXPECT_EQ(list["code"], "200");
  std::set<std::string> needReturn;
  for (const auto& item : list["problemList"]) {
    // A copy of the whole detail with the item's id added, so each round starts from the same body
    // and carries no id over from the last.
    auto body = withItems;
    body["itemId"] = item["itemId"];
    const auto one = call(problemItem, body);
    EXPECT_EQ(one["code"], "200");
    EXPECT_EQ(one["itemId"], item["itemId"]);
    EXPECT_TRUE(one.contains("replyDeadline") && one.contains("handlerName"));
    needReturn.insert(one["needReturn"].get<std::string>());
  }
  // Comparing the set proves both that N and Y each occur among the items and that no other value
  // does.
  EXPECT_EQ(needReturn, (std::set<std::string>{"N", "Y"}));
  EXPECT_EQ(call(problemItems, withItems, true)["code"], 201);
}

// Every problem item is due ten days after it was raised, on the day the
// world was made: a young one's deadline lies ahead of today, and none is
// due on the day it was raised.
TEST_F(InquiryServices, EveryProblemItemIsDueTenDaysAfterItWasRaised) {
  // Turns the day into a count of days, so that adding ten works across the end of a month: the
  // 25th of a 30-day month plus ten is the 5th of the next.
  const auto day = [](const nlohmann::json& text) {
    CivilDay parsed;
    EXPECT_TRUE(text.is_string() && parseCivilDay(text.get<std::string>(), parsed)) << text;
    return daysSinceEpoch(parsed);
  };
  // Today is taken through the same text and parser as the answers, so both sides of the
  // comparison count in the same way.
  const long today = day(dayDashed(0));
  size_t items = 0, ahead = 0;
  // Ten pages reach up to 100 applications, well past the 30 that the paging test counts. Pages
  // beyond the last come back empty and add nothing.
  for (int page = 1; page <= 10; ++page) {
    const auto rows = search(true, "", "", page)["acceptProgressList"];
    for (const auto& row : rows) {
      const auto detail = call(applicationDetail, {{"sendCode", row["sendCode"]}});
      const auto list = call(problemItems, detail)["problemList"];
      for (const auto& item : list) {
        ++items;
        EXPECT_EQ(day(item["replyDeadline"]), day(item["issueDate"]) + 10) << item.dump();
        if (day(item["replyDeadline"]) > today) ++ahead;
      }
    }
  }
  // Without these lower bounds the loops would pass even if no application had a problem item.
  EXPECT_GT(items, 5u);
  EXPECT_GT(ahead, 0u) << "a young item is due ahead of today";
}

TEST_F(InquiryServices, PaymentListPagesByPageNOAsTextOrNumber) {
  struct Case {
    nlohmann::json isPerson, pageNO;
    int64_t total;
    size_t rows;
  };
  // With 11 own policies, page 2 holds the single one left over. The null case stands for a
  // request without a page number.
  const std::vector<Case> cases = {
      {true, "1", 11, 10}, {true, 2, 11, 1}, {false, "1", 4, 4}, {true, nullptr, 11, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.isPerson.dump() + " " + c.pageNO.dump());
    nlohmann::json body = {{"agentCode", "A0001"}, {"isPerson", c.isPerson}};
    // A null is left out of the body altogether, so the last case tests an absent member, which
    // must give page 1.
    if (!c.pageNO.is_null()) body["pageNO"] = c.pageNO;
    const auto answer = call(paymentList, body);
    EXPECT_EQ(answer["code"], "200");
    EXPECT_EQ(answer["totalCount"], c.total);
    EXPECT_EQ(answer["paymentList"].size(), c.rows);
  }
  EXPECT_EQ(call(paymentList, {{"agentCode", "A0002"}, {"isPerson", true}})["message"],
            "无权查询该业务员的业务");
}

TEST_F(InquiryServices, PaymentDetailWithAccountsOfEveryKindAndTheHistory) {
  // No page number is sent, so these are the ten rows of the first page, not all 11 policies. The
  // counts at the end hold for those ten and depend on the order of the list.
  const auto rows = call(paymentList, {{"agentCode", "A0001"}, {"isPerson", true}})["paymentList"];
  size_t cash = 0, shortAccounts = 0;
  for (const auto& row : rows) {
    const auto detail = call(paymentDetail, {{"policyCode", row["policyCode"]}});
    ASSERT_EQ(detail["code"], "200");
    EXPECT_GE(detail["list"].size(), 3u);
    EXPECT_LE(detail["list"].size(), 8u);
    // A policy paid in cash has no bankAccount member at all, rather than an empty one, so it has
    // to be passed over before the length is read.
    if (!detail.contains("bankAccount")) {
      ++cash;
      continue;
    }
    // Accounts shorter than four characters are counted apart; the others must have 16 to 19.
    const auto length = detail["bankAccount"].get<std::string>().size();
    if (length < 4)
      ++shortAccounts;
    else
      EXPECT_TRUE(length >= 16 && length <= 19) << length;
  }
  // Exactly one of each kind is expected, so a change to the demo policies on this page must keep
  // one cash payer and one short account.
  EXPECT_EQ(cash, 1u);
  EXPECT_EQ(shortAccounts, 1u);
  EXPECT_EQ(call(paymentDetail, {{"policyCode", ""}})["message"], "请输入保单号");
  EXPECT_EQ(call(paymentDetail, {{"policyCode", rows[0]["policyCode"]}}, true)["message"],
            "未查询到该保单");
}

// agent01's first policy comes from source 10000 and has three groups; the
// second from 10001, whose detail also names the beneficiary: four.
TEST_F(InquiryServices, PolicyDetailAnswersEachCodeOnlyForItsOwnSource) {
  const auto rows = call(paymentList, {{"agentCode", "A0001"}, {"isPerson", true}})["paymentList"];
  struct Case {
    size_t row;
    bool fromSecondSource;
    size_t groups;
  };
  // The rows are picked by position, so the list must keep these two policies first and in this
  // order.
  for (const Case c : {Case{0, false, 3}, Case{1, true, 4}}) {
    SCOPED_TRACE(c.row);
    const auto code = rows[c.row]["policyCode"];
    // Both codes are asked about the same policy. The one for its source answers with groups, the
    // other must say that nothing was found.
    const auto a = call(policyDetail10000, {{"policyCode", code}});
    const auto b = call(policyDetail10001, {{"policyCode", code}});
    const auto& known = c.fromSecondSource ? b : a;
    const auto& other = c.fromSecondSource ? a : b;
    EXPECT_EQ(known["code"], 200);
    EXPECT_EQ(other["message"], "未查询到保单信息");
    const auto& groups = known["rowGroup"];
    ASSERT_EQ(groups.size(), c.groups);
    EXPECT_EQ(groups.back()["groupTitle"], c.fromSecondSource ? "受益人信息" : "投保人信息");
    // Somewhere in the groups at least one row must lack rowName entirely, so that the demo data
    // covers a row without a name.
    bool unnamedRow = false;
    for (const auto& group : groups)
      for (const auto& row : group["rows"]) unnamedRow |= !row.contains("rowName");
    EXPECT_TRUE(unnamedRow);
  }
}

TEST_F(InquiryServices, ReturnVisitResultsByPolicyNumberOrPartOfTheHoldersName) {
  // The blanks around the name must be ignored for the three results to be found.
  const auto byName = call(visitResults, {{"inputStr", " 王芳 "}});
  EXPECT_EQ(byName["code"], "200");
  ASSERT_EQ(byName["resultList"].size(), 3u);
  // The third result must be the failed visit, so the order of the results matters here and not
  // just their number.
  EXPECT_EQ(byName["resultList"][2]["state"], kVisitFailed);
  for (const char* member :
       {"policyCode", "holderName", "productName", "visitDate", "state", "reason"})
    EXPECT_TRUE(byName["resultList"][0].contains(member)) << member;
  // The number of one of the three visits narrows the search to that visit alone.
  const auto code = byName["resultList"][1]["policyCode"];
  const auto byCode = call(visitResults, {{"inputStr", code}});
  ASSERT_EQ(byCode["resultList"].size(), 1u);
  EXPECT_EQ(byCode["resultList"][0]["holderName"], "王芳");
  // A part of a name; another agent's holder; another agent asking.
  EXPECT_EQ(call(visitResults, {{"inputStr", "芳"}})["resultList"].size(), 3u);
  // A holder who belongs to another agent gives an empty list, not an error. Only the blank search
  // text at the end is refused with 201.
  EXPECT_TRUE(call(visitResults, {{"inputStr", "徐娜"}})["resultList"].empty());
  EXPECT_TRUE(call(visitResults, {{"inputStr", code}}, true)["resultList"].empty());
  EXPECT_EQ(call(visitResults, {{"inputStr", " "}})["code"], 201);
}

TEST_F(InquiryServices, BookingAReturnVisitChecksThePolicyAndTheTime) {
  // The first result for 李伟 still needs a booking, the one for 陈静 does not. The refusals below
  // rest on that difference.
  const auto failed = call(visitResults, {{"inputStr", "李伟"}})["resultList"][0];
  const auto done = call(visitResults, {{"inputStr", "陈静"}})["resultList"][0];
  // The day helper counts backwards, so -1 is tomorrow. A booking for tomorrow is not yet past at
  // whatever hour the test runs.
  const std::string tomorrow = dayDashed(-1);
  struct Case {
    nlohmann::json policyCode;
    std::string answerTime;
    bool second;
    nlohmann::json code;
    std::string message;
  };
  // The first three cases carry a good time, so only the policy can be the cause of refusal; the
  // next ones carry a good policy, so only the time can. 08:59 is one minute too early and 12:45
  // falls in the midday break. The one booking that succeeds stands last.
  const std::vector<Case> cases = {
      {done["policyCode"], tomorrow + " 10:00", false, 201, "该保单无需预约回访"},
      {failed["policyCode"], tomorrow + " 10:00", true, 201, "该保单无需预约回访"},
      {"", tomorrow + " 10:00", false, 201, "该保单无需预约回访"},
      {failed["policyCode"], dayDashed(2) + " 10:00", false, 201, "预约时间已过,请重新选择"},
      {failed["policyCode"], tomorrow + " 08:59", false, 201, "预约时间不在工作时间内"},
      {failed["policyCode"], tomorrow + " 12:45", false, 201, "预约时间不在工作时间内"},
      {failed["policyCode"], "明天上午", false, 201, "预约时间格式有误"},
      {failed["policyCode"], tomorrow + " 20:30", false, "200", "预约成功"},
  };
  // Taken before any case runs. A refused booking that still stored a row would make the total
  // afterwards larger than this plus one.
  const size_t before = call(visitFeedback, {{"pageNo", 1}})["totalCount"];
  for (const auto& c : cases) {
    SCOPED_TRACE(c.policyCode.dump() + " " + c.answerTime);
    const auto answer =
        call(bookVisit,
             {{"policyCode", c.policyCode}, {"customerName", "李伟"}, {"answerTime", c.answerTime}},
             c.second);
    EXPECT_EQ(answer["code"], c.code);
    EXPECT_EQ(answer["message"], c.message);
  }
  // The booking heads the feedback, not yet handled.
  const auto first = call(visitFeedback, {{"pageNo", "1"}});
  EXPECT_EQ(first["totalCount"], before + 1);
  // The new booking is expected on top, which holds only while the feedback lists the latest
  // first.
  EXPECT_EQ(first["appAnswerList"][0]["policyCode"], failed["policyCode"]);
  EXPECT_EQ(first["appAnswerList"][0]["answerTime"], tomorrow + " 20:30");
  EXPECT_EQ(first["appAnswerList"][0]["isHandler"], "N");
}

TEST_F(InquiryServices, VisitHoursIncludeBothEndsOfEachSpell) {
  // The spells are 9:00 to 12:30 and 13:30 to 20:30. Each end is tried with the minute just
  // outside it: 12:30 is in and 12:31 is out, 13:29 is out and 13:30 is in.
  for (auto [h, m, in] : std::vector<std::tuple<int, int, bool>>{{9, 0, true},
                                                                 {12, 30, true},
                                                                 {12, 31, false},
                                                                 {8, 59, false},
                                                                 {13, 29, false},
                                                                 {13, 30, true},
                                                                 {20, 30, true},
                                                                 {20, 31, false}})
    EXPECT_EQ(withinVisitHours(h, m), in) << h << ":" << m;
}

TEST_F(InquiryServices, AppointmentFeedbackPagesByTen) {
  const auto page3 = call(visitFeedback, {{"pageNo", "3"}});
  EXPECT_EQ(page3["code"], "200");
  EXPECT_EQ(page3["pageSize"], 10);
  const int64_t total = page3["totalCount"];
  EXPECT_GE(total, 25);
  // Two full pages hold 20 rows, so a total of 25 leaves 5. This works for totals up to 30, which
  // leaves room for the row the booking test may have added.
  EXPECT_EQ(page3["appAnswerList"].size(), static_cast<size_t>(total - 20));
  size_t handled = 0;
  for (int page = 1; page <= 3; ++page) {
    const auto answer = call(visitFeedback, {{"pageNo", page}});
    // Each comparison adds 1 or 0. A new booking is marked N, so the number of handled rows is the
    // same whichever test runs first.
    for (const auto& row : answer["appAnswerList"]) handled += row["isHandler"] == "Y";
  }
  EXPECT_EQ(handled, 15u);
  EXPECT_EQ(call(visitFeedback, {{"pageNo", 1}}, true)["totalCount"], 3);
}

TEST_F(InquiryServices, ApplicationsByStatusAndTheirDetailGroups) {
  struct Case {
    nlohmann::json typeId;
    bool second;
    size_t count;
  };
  // Awaiting payment: 3 applications and 3 pre-collections (unpaid, failed,
  // left to batch); prepaid: 1 pre-collection.
  for (const auto& c : std::vector<Case>{{"1", false, 12},
                                         {2, false, 25},
                                         {"3", false, 6},
                                         {"4", false, 1},
                                         {"5", false, 10},
                                         {"1", true, 2}}) {
    SCOPED_TRACE(c.typeId.dump());
    const auto answer = call(insuranceList, {{"typeId", c.typeId}}, c.second);
    EXPECT_EQ(answer["code"], 200);
    EXPECT_EQ(answer["insuranceList"].size(), c.count);
  }
  // The statuses run from 1 to 5, so 6 is refused and not answered with an empty list.
  EXPECT_EQ(call(insuranceList, {{"typeId", "6"}})["code"], 201);

  const auto application = call(insuranceList, {{"typeId", "2"}})["insuranceList"][0];
  for (const char* member : {"policyId", "state", "realName", "productName", "premSum", "dueTime"})
    EXPECT_TRUE(application.contains(member)) << member;
  EXPECT_TRUE(application["premSum"].is_string());
  const auto detail =
      call(insuranceDetail, {{"typeId", "2"}, {"policyId", application["policyId"]}});
  ASSERT_EQ(detail["code"], 200);
  const auto& groups = detail["rowGroup"];
  ASSERT_EQ(groups.size(), 4u);
  EXPECT_EQ(groups[0]["groupTitle"], "投保人信息");
  EXPECT_EQ(groups[1]["groupTitle"], "被保险人信息");
  // Ties the detail to the row it was opened from: the first value of the first group is the name
  // the list showed.
  EXPECT_EQ(groups[0]["rows"][0]["rowValue"], application["realName"]);
  EXPECT_EQ(groups[0]["rows"][3]["rowName"], "职业类别");
  // The policy id as text; another agent's; none at all.
  EXPECT_EQ(call(insuranceDetail, {{"policyId", application["policyId"].dump()}})["code"], 200);
  EXPECT_EQ(call(insuranceDetail, {{"policyId", application["policyId"]}}, true)["message"],
            "未查询到投保信息");
  EXPECT_EQ(call(insuranceDetail, {{"typeId", "2"}})["message"], "未查询到投保信息");
}

}  // namespace
}  // namespace agentsim
