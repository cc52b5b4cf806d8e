// What the inquiry screens say when an answer the agent tapped for fails:
// a search, a row opened, the next page. Each says why in an alert and
// stays where it was, ready to be tapped again.
#include <functional>
#include <string>
#include <vector>

#include "kit/list_test_support.h"
#include "policy/bao_dan_detail_view_controller.h"
#include "policy/bao_dan_jiao_fei_table_view_controller.h"
#include "policy/bao_dan_jiao_fei_view_controller.h"
#include "policy/bao_dan_search_view_controller.h"
#include "policy/cheng_bao_status_view_controller.h"
#include "policy/cheng_bao_tabke_view_controller.h"
#include "policy/hui_fang_fan_kui_view_controller.h"
#include "policy/hui_fang_result_view.h"
#include "policy/inquiry_list.h"
#include "policy/policy_fixture.h"
#include "support/failed_answers.h"

namespace policytest {
namespace {

using nlohmann::json;

// Given straight to the detail screen, without a list before it, so the demo data must hold this
// application or the second tap finds nothing to show.
constexpr const char* kApplicationNumber = "10202600100231";

// The text of the label under root that shows an answer's member.
std::string boundText(platform::ui::View& root, const char* member) {
  for (const auto& v : root.subviews())
    if (v->restorationIdentifier() == member)
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v)) return label->text();
  return "<none>";
}

class InquiryFailures : public PolicyScreenTest {
 protected:
  // The screen a search screen's "查询" opens, with its first page.
  template <class List>
  std::shared_ptr<List> listOf(const char* searchScreen) {
    openScreen(searchScreen);
    driver.settle();
    EXPECT_TRUE(driver.tap(outlet("searchBtn")));
    answer();
    // The callers check this pointer before using it, since the search may not have opened the
    // expected screen.
    return top<List>();
  }
  template <class List>
  void openRow(List& list, int row) {
    // Calls the list's selection method directly, with section 0, so no cell has to be visible or
    // hit.
    list.didSelectRowAtIndexPath(*list.classObj()->tableClass()->tableObj(), {0, row});
  }
  // The button is looked up when the returned function runs, not when it is made, so the function
  // can be created before the screen has settled and be used twice.
  std::function<void()> searchTap() {
    return [this] { EXPECT_TRUE(driver.tap(outlet("searchBtn"))); };
  }
  void backToRoot() {
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
};

// The tap on a screen, and how its answer shows when none is given (a
// screen opened, or the result pop-up).
struct Tapped {
  // Leave answered empty when success opens a screen or the pop-up; the test then looks for
  // either. Give it when the answer fills the screen already on top, where neither sign would
  // appear.
  std::function<void()> tap;
  std::function<bool()> answered = {};
};

// serviceCode names the request that is made to fail, so it must be the one the tap sends. open
// runs anew for each kind of failure, which gives every round its own screen.
struct FailedTap {
  const char* name;
  const char* serviceCode;
  // Opens the screen tapped on.
  std::function<Tapped()> open;
};

TEST_F(InquiryFailures, ATappedSearchOrRowWhoseAnswerFailsSaysWhyAndStays) {
  const auto searchOn = [this](const char* searchScreen) {
    return [this, searchScreen]() -> Tapped {
      openScreen(searchScreen);
      return {searchTap()};
    };
  };
  // The returned tap holds the list by shared pointer, so it stays alive for both taps. A missing
  // list is reported here and the tap then does nothing.
  const auto firstRowOf = [this](auto list) -> Tapped {
    EXPECT_TRUE(list);
    return {[this, list] {
      if (list) openRow(*list, 0);
    }};
  };
  const std::vector<FailedTap> taps = {
      {"承保进度's search", "5058", searchOn("ChengBaoStatusViewController")},
      {"缴费查询's search", "5066", searchOn("BaoDanSearchViewController")},
      {"an application of 承保进度", "5059",
       [&] {
         return firstRowOf(listOf<ChengBaoTabkeViewController>("ChengBaoStatusViewController"));
       }},
      {"a policy of the payment list", "5064",
       [&] {
         return firstRowOf(listOf<BaoDanJiaoFeiTableViewController>("BaoDanSearchViewController"));
       }},
      {"a row of 预约回访反馈", "5060",
       [&] {
         auto screen = openScreen<HuiFangFanKuiViewController>("HuiFangFanKuiViewController");
         answer();
         return firstRowOf(screen);
       }},
      {"投保单详情's own search", "5059",
       [&]() -> Tapped {
         auto detail = std::make_shared<BaoDanDetailViewController>();
         detail->setIsSingle(true);
         detail->setParameterDic(json{{"sendCode", kApplicationNumber}});
         push(detail);
         // This search fills the same screen, so the top of the stack does not change; the
         // application number in its data is the sign of an answer.
         return {searchTap(), [detail] {
                   return detail->resouceDic()->value("sendCode", "") == kApplicationNumber;
                 }};
       }},
      {"保单缴费明细's own search", "5064",
       [&]() -> Tapped {
         auto list = listOf<BaoDanJiaoFeiTableViewController>("BaoDanSearchViewController");
         // The number comes from the first row of a real list, so it is known to the service. The
         // list is then left, and the detail is pushed on the root by itself.
         const std::string policyCode =
             list ? list->totalResouceDic()["paymentList"][0]["policyCode"] : "";
         backToRoot();
         auto detail = std::make_shared<BaoDanJiaoFeiViewController>();
         detail->setIsSingle(true);
         detail->setParameterDic(json{{"policyCode", policyCode}});
         push(detail);
         // An empty number would equal an empty label and pass for an answer, so it is ruled out
         // first.
         return {searchTap(), [detail, policyCode] {
                   return !policyCode.empty() &&
                          boundText(*detail->resouceV(), "policyCode") == policyCode;
                 }};
       }},
  };
  for (const auto& tap : taps) {
    for (const auto& way : testsupport::failedAnswers("网络异常请稍候重试")) {
      SCOPED_TRACE(std::string(tap.name) + " " + way.name);
      const auto tapped = tap.open();
      const auto& tapIt = tapped.tap;
      // Lets the requests made by opening the screen finish, so that the stack noted next is
      // settled and the fault set after it is left for the tap.
      answer();
      const auto before = topOfStack();
      ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, tap.serviceCode)));
      tapIt();
      answer();
      // The whole list is compared, so a second alert for the same failure would fail the test as
      // well as a wrong reason.
      EXPECT_EQ(alertMessages(), std::vector<std::string>{way.reason});
      dismissAlerts();
      EXPECT_EQ(topOfStack(), before) << "nothing opens";
      EXPECT_FALSE(driver.find<HuiFangResultView>());
      // Tapped again, it is answered.
      tapIt();
      answer();
      EXPECT_TRUE(alertMessages().empty());
      EXPECT_TRUE(tapped.answered ? tapped.answered()
                                  : topOfStack() != before || driver.find<HuiFangResultView>())
          << "the second tap is not answered";
      // The pop-up has to go before the next round, which expects to find none after its failed
      // tap.
      if (auto popup = driver.find<HuiFangResultView>()) {
        ASSERT_TRUE(driver.tap(outlet("dismissBtn")));
        driver.settle();
      }
      backToRoot();
    }
  }
}

TEST_F(InquiryFailures, ALaterPageThatFailsKeepsTheRowsSaysWhyAndIsAskedForAgain) {
  struct PagedList {
    const char* name;
    const char* serviceCode;
    // The two services spell the page member differently, pageNo and pageNO, and the request body
    // is read by this exact key.
    const char* pageKey;
    std::function<std::shared_ptr<InquiryResultList>()> open;
  };
  const std::vector<PagedList> lists = {
      {"承保进度", "5058", "pageNo",
       [this] {
         return std::shared_ptr<InquiryResultList>(
             listOf<ChengBaoTabkeViewController>("ChengBaoStatusViewController"));
       }},
      {"保单缴费查询", "5066", "pageNO",
       [this] {
         return std::shared_ptr<InquiryResultList>(
             listOf<BaoDanJiaoFeiTableViewController>("BaoDanSearchViewController"));
       }},
  };
  for (const auto& paged : lists) {
    for (const auto& way : testsupport::failedAnswers("网络异常请稍候重试")) {
      SCOPED_TRACE(std::string(paged.name) + " " + way.name);
      auto list = paged.open();
      ASSERT_TRUE(list);
      auto container = list->classObj();
      auto table = container->tableClass()->tableObj();
      // A full first page of ten is the starting point; the checks below measure against it.
      ASSERT_EQ(container->ObjectArray().size(), 10u);
      ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, paged.serviceCode)));
      kittest::pullUp(driver, table, 80);
      driver.wait(2);
      answer();
      EXPECT_EQ(alertMessages(), std::vector<std::string>{way.reason});
      dismissAlerts();
      EXPECT_EQ(container->ObjectArray().size(), 10u);
      // The footer must survive the failure, or the agent would have no way to pull for the page
      // again.
      EXPECT_TRUE(container->hasLoadMoreFooter());
      kittest::pullUp(driver, table, 80);
      driver.wait(2);
      answer();
      // A failure must not advance the page count. If it did, the second pull would ask for page 3
      // and the rows 11 to 20 would be skipped.
      EXPECT_EQ(lastBody(paged.serviceCode)[paged.pageKey], 2) << "the same page again";
      EXPECT_GT(container->ObjectArray().size(), 10u);
      EXPECT_TRUE(alertMessages().empty());
      backToRoot();
    }
  }
}

}  // namespace
}  // namespace policytest
