// The premium payment search, its list and the payment detail, against
// agentsim as agent01 uses them; the account mask.
#include "kit/list_test_support.h"
#include "platform/foundation/settings.h"
#include "policy/bao_dan_jiao_fei_table_view_controller.h"
#include "policy/bao_dan_jiao_fei_view_controller.h"
#include "policy/bao_dan_search_view_controller.h"
#include "policy/inquiry_list.h"
#include "policy/policy_fixture.h"
#include "support/text_geometry.h"

namespace policytest {
namespace {

using nlohmann::json;

// Follows a premium payment inquiry from the search screen through the paged list to the detail,
// and checks the account mask on its own. The fixture opens the search screen before each test; a
// tap on its button and a wait for the answer bring the list to the top of the stack, and a row of
// the list opens the detail. Some tests build the detail by hand to reach its own search or a
// fixed history. This helper finds a label among direct children by identifier, and a miss gives a
// placeholder text that fails the comparison readably.
std::string boundLabel(platform::ui::View& root, const char* identifier) {
  for (const auto& v : root.subviews())
    if (v->restorationIdentifier() == identifier)
      if (auto label = std::dynamic_pointer_cast<platform::ui::Label>(v)) return label->text();
  return "<none>";
}

// The mask has six stars whatever the length of the account, so 16 and 19 digits look alike apart
// from their last four.
TEST(PaymentAccountMask, ShowsSixStarsAndTheLastFourCharacters) {
  struct Case {
    std::string account, shown;
  };
  // The last case counts characters and not bytes. Each of these characters takes three bytes in
  // UTF-8, so keeping four bytes would cut one in the middle.
  const std::vector<Case> cases = {
      {"6222020200112233", "******2233"},
      {"6222020200112233445", "******3445"},
      {"1234", "******1234"},
      {"885", "******885"},  // shorter than four: the whole, never out of range
      {"7", "******7"},
      {"账户一二三四五", "******二三四五"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(BaoDanJiaoFeiViewController::maskedAccount(c.account), c.shown) << c.account;
}

class PremiumPayment : public PolicyScreenTest {
 protected:
  // The base set-up comes first, because it sets the clock that the screen opened here runs on.
  void SetUp() override {
    PolicyScreenTest::SetUp();
    search = openScreen<BaoDanSearchViewController>("BaoDanSearchViewController");
    driver.settle();
  }
  // Returns null when the list did not come up, for instance after an alert, so callers check the
  // result first. It uses EXPECT because a fatal assertion cannot stand in a function that returns
  // a value.
  std::shared_ptr<BaoDanJiaoFeiTableViewController> searchAndList() {
    EXPECT_TRUE(driver.tap(outlet("searchBtn")));
    answer();
    return top<BaoDanJiaoFeiTableViewController>();
  }
  std::shared_ptr<BaoDanSearchViewController> search;
};

TEST_F(PremiumPayment, SearchListsPagesAndOpensTheDetailWithTheMaskedAccount) {
  EXPECT_EQ(search->title(), "保单缴费查询");
  // The field is already filled with the signed-in agent's own code.
  EXPECT_EQ(search->daiMaTF()->text(), "A0001");
  keepScreen("policy-payment-search.png");
  // A blank counts as no code: the screen itself raises the alert, and no request goes out.
  search->daiMaTF()->setText(" ");
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写业务员代码"});
  dismissAlerts();
  EXPECT_TRUE(receivedBodies("5066").empty());
  search->daiMaTF()->setText("A0001");

  auto list = searchAndList();
  ASSERT_TRUE(list) << driver.dump();
  // The first page number is sent as the text "1". JSON equality tells text from number, so a
  // change of type would fail here.
  EXPECT_EQ(lastBody("5066"), (json{{"agentCode", "A0001"}, {"isPerson", true}, {"pageNO", "1"}}));
  auto container = list->classObj();
  EXPECT_EQ(container->frame(), (platform::ui::Rect{0, -10, 320, 568 - 54}));
  // Eleven policies at ten a page: the footer stays while one is still to come, and goes once the
  // second page brings it.
  EXPECT_EQ(container->ObjectArray().size(), 10u);
  EXPECT_TRUE(container->hasLoadMoreFooter());
  keepScreen("policy-payment-list.png");
  auto table = container->tableClass()->tableObj();
  kittest::pullUp(driver, table, 80);
  driver.wait(2);
  answer();
  EXPECT_EQ(lastBody("5066")["pageNO"], 2) << "later pages carry the number";
  EXPECT_EQ(container->ObjectArray().size(), 11u);
  EXPECT_FALSE(container->hasLoadMoreFooter());
  // The request layer adds the credentials to the body it sends. They must not find their way back
  // into the list's own dictionary.
  EXPECT_FALSE(list->resouceDic()->contains("userId"));

  // The first row (a 16 to 19 digit account) opens the detail.
  const std::string policyCode = inquiry::rowAt(*container, 0)["policyCode"];
  list->didSelectRowAtIndexPath(*table, {0, 0});
  answer();
  EXPECT_EQ(lastBody("5064"), (json{{"policyCode", policyCode}}));
  auto detail = top<BaoDanJiaoFeiViewController>();
  ASSERT_TRUE(detail) << driver.dump();
  EXPECT_EQ(detail->title(), "保单缴费明细");
  // Opened from a row, the detail has no search bar and its content moves up to the top. The next
  // test opens it with the bar.
  EXPECT_TRUE(detail->searchV()->isHidden());
  EXPECT_EQ(detail->resouceV()->frame().y(), 0);
  EXPECT_EQ(boundLabel(*detail->resouceV(), "policyCode"), policyCode);
  const std::string account = detail->resouceDic()["bankAccount"];
  // The expected text is worked out from the account the server sent. Taking the last four needs
  // at least four characters, which this row's account has.
  EXPECT_EQ(detail->numberL()->text(), "******" + account.substr(account.size() - 4));
  ASSERT_GE(detail->resouceArr().size(), 3u);
  auto history = detail->tableV()->cellForRowAtIndexPath({0, 0});
  ASSERT_TRUE(history);
  EXPECT_EQ(boundLabel(*history->contentView(), "payPeriod"), "第1期");
  EXPECT_EQ(detail->tableV()->rectForRowAtIndexPath({0, 1}).height(), 45);
  keepScreen("policy-payment-detail.png");
  // The marker stands left of "历史缴费明细", not over its first character.
  auto reminder = outlet("reminderL");
  ASSERT_TRUE(reminder);
  // Both the marker and the texts are measured in the coordinates of the same view, or their x
  // values could not be compared.
  const auto marker = screentest::frameIn(*detail->reminderImageV(), *detail->view());
  // Looks at where the text is drawn and not at the label's frame, since the two need not match.
  for (const auto& text : screentest::drawnTexts(*detail->view()))
    if (text.label == reminder) {
      EXPECT_GE(text.rect.x(), marker.x() + marker.width());
    }
  EXPECT_EQ(screentest::overlappingTexts(*detail->view()), std::vector<std::string>{});
  detail->didSelectRowAtIndexPath(*detail->tableV(), {0, 0});
  EXPECT_EQ(topOfStack(), detail) << "a history row does nothing";
}

TEST_F(PremiumPayment, QuickSearchDetailSearchesOtherPoliciesAndKeepsWhatItWasOpenedWith) {
  // The rows are copied out of the list at once. Without a list this gives an empty array, and the
  // size check below ends the test.
  const auto rows = [&] {
    auto list = searchAndList();
    return list ? list->totalResouceDic()["paymentList"] : json::array();
  }();
  // Index 5 is read below, and reading past the end of a constant JSON array is undefined.
  ASSERT_GE(rows.size(), 6u);
  const std::string first = rows[0]["policyCode"];
  // agentsim's third policy is paid in cash (no account), the sixth has a
  // three-character account.
  const std::string cash = rows[2]["policyCode"];
  const std::string shortAccount = rows[5]["policyCode"];

  // Built by hand as a single screen, which shows the search bar. It starts with an account whose
  // mask ends in 2233, so a leftover mask is easy to spot.
  auto detail = std::make_shared<BaoDanJiaoFeiViewController>();
  detail->setIsSingle(true);
  detail->setParameterDic(json{{"policyCode", first}});
  detail->setResouceDic(json{{"policyCode", first}, {"bankAccount", "6222020200112233"}});
  push(detail);
  EXPECT_FALSE(detail->searchV()->isHidden());
  EXPECT_EQ(detail->searchTF()->text(), first);
  EXPECT_EQ(detail->numberL()->text(), "******2233");

  detail->searchTF()->setText(" ");
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请填写保单号"});
  dismissAlerts();

  detail->searchTF()->setText(cash);
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  EXPECT_EQ(boundLabel(*detail->resouceV(), "policyCode"), cash);
  EXPECT_EQ(detail->numberL()->text(), "") << "no account: the last policy's is not shown";
  detail->searchTF()->setText(shortAccount);
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  EXPECT_EQ(detail->numberL()->text(), "******885");
  // A search changes what is shown and leaves both dictionaries alone: after two searches they
  // still name the policy the screen was opened with.
  EXPECT_EQ(detail->resouceDic()["policyCode"], first);
  EXPECT_EQ((*detail->parameterDic())["policyCode"], first);
}

TEST_F(PremiumPayment, EveryRowShowsItsWholePolicyNumberAndNoTextOverAnother) {
  auto list = searchAndList();
  ASSERT_TRUE(list);
  auto table = list->classObj()->tableClass()->tableObj();
  const size_t rows = list->classObj()->ObjectArray().size();
  ASSERT_GE(rows, 6u);
  for (size_t row = 0; row < rows; ++row) {
    const platform::ui::IndexPath path{0, static_cast<int>(row)};
    // Each row is brought into view before its cell is asked for, and the cell is laid out before
    // its texts are measured.
    table->scrollToRowAtIndexPath(path, platform::ui::TableViewScrollPosition::Top, false);
    auto cell = table->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    cell->layoutIfNeeded();
    EXPECT_EQ(screentest::cutTexts(*cell), std::vector<std::string>{}) << row;
    EXPECT_EQ(screentest::overlappingTexts(*cell), std::vector<std::string>{}) << row;
  }
}

TEST_F(PremiumPayment, AnotherAgentsCodeShowsTheServersMessage) {
  search->daiMaTF()->setText("A0002");
  ASSERT_TRUE(driver.tap(outlet("searchBtn")));
  answer();
  // The refusal's own words reach the user. The alert has to be dismissed before the screen can be
  // used for the next search.
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无权查询该业务员的业务"});
  // A first page as long as the total: no footer.
  dismissAlerts();
  search->daiMaTF()->setText("A0001");
  ASSERT_TRUE(driver.tap(search->choice().associationalButton()));
  auto list = searchAndList();
  ASSERT_TRUE(list);
  // The tap on the choice button turns this flag to false. The four rows found are fewer than a
  // page of ten, so there is no footer.
  EXPECT_EQ(lastBody("5066")["isPerson"], false);
  EXPECT_EQ(list->classObj()->ObjectArray().size(), 4u);
  EXPECT_FALSE(list->classObj()->hasLoadMoreFooter());
}

// Five periods do not fit the history box: the last row in sight shows
// in part, a sign there are more, and the rows end clear of the box's
// rounded foot. On a 480 point screen the box is smaller, the same holds.
TEST_F(PremiumPayment, TheHistoryBoxShowsThereAreMorePeriodsAndEndsClearOfItsFoot) {
  json periods = json::array();
  for (int p = 1; p <= 5; ++p) periods.push_back({{"payPeriod", "第" + std::to_string(p) + "期"}});
  // Pairs the height setting, kept as text, with the box height expected for it.
  for (const auto& [height, box] :
       std::vector<std::pair<const char*, double>>{{"568", 215}, {"480", 160}}) {
    SCOPED_TRACE(height);
    // Set before the screen is made, so that its layout is worked out for this height.
    platform::Settings::shared().set(platform::setting::kScreenHeight, height);
    auto detail = std::make_shared<BaoDanJiaoFeiViewController>();
    detail->setResouceDic(json{{"list", periods}});
    push(detail);
    auto table = detail->tableV();
    EXPECT_EQ(detail->bottomImageV()->frame().height(), box);
    const double partShown = screentest::partOfCutRowShown(*table);
    // With rows 45 points high, this asks for between about 11 and 34 points of the cut row:
    // enough to see, yet plainly not a whole row.
    EXPECT_GT(partShown, 0.25) << "nothing shows there are more periods";
    EXPECT_LT(partShown, 0.75) << "nothing shows there are more periods";
    const auto rows = screentest::frameIn(*table, *detail->bottomImageV());
    EXPECT_GE(box - rows.maxY(), 6) << "the rows run to the box's foot";
    // Everything in the box except the table is taken for a rule. There must be three, and none
    // may reach below the box, which matters most at the smaller height.
    size_t rules = 0;
    for (const auto& v : detail->bottomImageV()->subviews())
      if (v != table) {
        EXPECT_LE(v->frame().maxY(), box);
        ++rules;
      }
    EXPECT_EQ(rules, 3u);
    keepScreen(std::string("policy-payment-detail-") + height + ".png");
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
  // The setting is shared by the whole process, so the value 480 left by the last pass must not
  // reach later tests.
  platform::Settings::shared().set(platform::setting::kScreenHeight, "568");
}

}  // namespace
}  // namespace policytest
