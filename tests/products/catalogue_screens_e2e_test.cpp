// The product catalogue, product list, product detail and promotions
// against agentsim, opened by class name as a script opens them.
#include "customers/account_detail_view_controller.h"
#include "customers/customers_screens.h"
#include "gift_screens_fixture.h"
#include "kit/home_cell.h"
#include "kit/kit_test_support.h"
#include "kit/lable_cell.h"
#include "kit/net_activity.h"
#include "kit/share_view.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/net/reachability.h"
#include "platform/render/host_input.h"
#include "platform/render/renderer.h"
#include "platform/render/screen_check.h"
#include "platform/ui/application.h"
#include "platform/ui/data_detector.h"
#include "platform/ui/font.h"
#include "platform/ui/image.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/text_layout.h"
#include "products/product_detail_address.h"
#include "products/product_detail_view_controller.h"
#include "products/product_list_cell.h"
#include "products/product_list_view_controller.h"
#include "products/product_type_controller.h"
#include "products/promotion_detail_cell.h"
#include "products/promotion_list_controller.h"
#include "products/promotiondetails_view_controller.h"
#include "service/records/product_records.h"
#include "service/request/server_address.h"
#include "support/text_geometry.h"

namespace producttest {
namespace {

using platform::ui::IndexPath;

// Opens catalogue, product and promotion screens by class name, works them through the driver and
// compares what they show with what agentsim received. Opening a screen or choosing a tab waits
// for the answers, so a test can check the finished state straight away. Faults and answer gates
// have to be set before the step that sends the request they are meant for. Several helpers use
// ASSERT in void functions, which leaves the helper but not the calling test.
class CatalogueScreens : public GiftScreensTest {
 public:
  // A favourite's row opens the customer book's account detail, by class name.
  static void SetUpTestSuite() {
    GiftScreensTest::SetUpTestSuite();
    registerCustomersScreens();
  }

 protected:
  void TearDown() override {
    // Reachability is shared by the whole process. Resetting it here, and not at the end of the
    // test that sets it, also covers a test that stops early at a failed ASSERT.
    platform::Reachability::shared().setSimulatedOffline(false);
    GiftScreensTest::TearDown();
  }
  void snapshot(const char* name) {
    // The picture is taken after the screen has settled, so that a movement still under way does
    // not get into it.
    driver.settle();
    auto picture = platform::render::snapshotScreen();
    ASSERT_TRUE(picture);
    kittest::keepSnapshot(*picture, name);
  }
  template <class T>
  std::shared_ptr<T> open(const std::string& className,
                          const nlohmann::json& setup = nlohmann::json::object()) {
    // Waiting before returning means that the requests sent on opening are already counted in
    // receivedBodies. Callers check the pointer themselves before using it.
    auto screen = openScreen<T>(className, setup);
    waitForAnswers();
    return screen;
  }
  std::shared_ptr<ProductDetailViewController> openDetail(const std::string& productId) {
    return open<ProductDetailViewController>("ProductDetailViewController",
                                             {{"productId", productId}});
  }
  // Chooses tab n of the detail's strip as a person would.
  void chooseTab(ProductDetailViewController& screen, int tab) {
    // The strip's buttons carry the tags 1 to 3, while the lists they bring forward are tagged 20
    // and 30. The wait is needed because the first choice of tab 3 sends a request.
    ASSERT_TRUE(driver.tap(screen.RmObj()->viewWithTag(tab)));
    waitForAnswers();
  }
  // A pull past the end of a paged list container, which asks 1.5 s later.
  void pullUpList(const std::shared_ptr<platform::ui::ScrollView>& table) {
    pullUp(table);
    // The clock has to run past the delay first, here by a tenth of a second, because until then
    // there is no request to wait for.
    driver.wait(TableViewClass::kLoadMoreDelay + 0.1);
    waitForAnswers();
  }
  // The session may have no overlay yet, which counts as not showing.
  bool overlayShowing() { return session().netTip() && session().netTip()->isShowing(); }
  std::vector<std::string> names(const UIViewClass& list) {
    // Works for the favourites and the viewers alike, since both lists hold the same record type.
    // any_cast needs exactly this shared_ptr type and throws for another. A record without a name
    // gives an empty string, so positions are kept.
    std::vector<std::string> out;
    for (const auto& item : list.ObjectArray())
      out.push_back(std::any_cast<std::shared_ptr<UserViewRecordVO>>(item)->realName.value_or(""));
    return out;
  }
};

// ---- Catalogue and product list

TEST(ProductCatalogueTable, CardsInDisplayOrderWithTheirTypeCodes) {
  // The display order is not the order of the codes: 03 stands before 02, so cards[2] is the card
  // of type 02.
  const auto& cards = ProductTypeController::cards();
  std::vector<std::string> codes, titles;
  for (const auto& c : cards) {
    codes.push_back(c.typeCode);
    titles.push_back(c.title);
  }
  EXPECT_EQ(codes, (std::vector<std::string>{"01", "03", "02", "04", "05"}));
  EXPECT_EQ(titles,
            (std::vector<std::string>{"安心出行", "快乐理财", "爱心宝贝", "温馨保障", "关爱女性"}));
  EXPECT_STREQ(cards[2].text, "宝贝，让这份爱，这份保障伴随你的成长！");
}

TEST(ProductRowTable, HeightsFollowTheSloganUpToTenLines) {
  // 63 is the height of a row without a slogan; a slogan adds exactly its measured height.
  EXPECT_EQ(ProductListCell::rowHeight(""), 63);
  const double oneLine = ProductListCell::sloganHeight("终身保障");
  EXPECT_GT(oneLine, 0);
  EXPECT_EQ(ProductListCell::rowHeight("终身保障"), 63 + oneLine);
  // Fourteen short lines, more than the ten a slogan may take, so that the limit takes effect.
  std::string many;
  for (int i = 0; i < 14; ++i) many += "第" + std::to_string(i) + "行\n";
  // Font size 13 and width 278 must agree with what the cell measures with, or the heights
  // compared below differ.
  const auto font = platform::ui::Font::systemFont(13);
  EXPECT_EQ(ProductListCell::sloganHeight(many),
            platform::ui::measureText(many, font, 278, 10).height)
      << "measured at 10 lines";
  EXPECT_LT(ProductListCell::sloganHeight(many), platform::ui::measureText(many, font, 278).height);
  EXPECT_LE(ProductListCell::sloganHeight(many), ProductListCell::kSloganMaxHeight);
  // The price is filled up to two decimals here, unlike the promotion cell's, which shows 99.9 as
  // it is.
  EXPECT_EQ(ProductListCell::priceText(128.5), "￥128.50");
}

TEST_F(CatalogueScreens, CatalogueShowsFiveCardsAndACardListsItsType) {
  auto catalogue = open<ProductTypeController>("ProductTypeController");
  ASSERT_TRUE(catalogue);
  EXPECT_EQ(catalogue->title(), "产品中心");
  const auto& table = catalogue->listOfProductsView();
  // The table does not scroll, so a row that ended below 420 could not be reached.
  EXPECT_EQ(table->frame().height(), 420);
  EXPECT_FALSE(table->isScrollEnabled());
  // Five cards with a spacer between neighbours make 5 + 4 = 9 rows. Cards are at the even rows.
  EXPECT_EQ(table->numberOfRowsInSection(0), 9);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 8}).maxY() <= 420, true) << "all nine rows fit";
  EXPECT_EQ(driver.findAllOf<HomeCell>().size(), 9u);
  // A spacer is a HomeCell like the cards, so it has to refuse touches itself, or a tap between
  // two cards would count as a choice.
  auto spacer = std::dynamic_pointer_cast<HomeCell>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(spacer);
  EXPECT_FALSE(spacer->isUserInteractionEnabled());
  EXPECT_TRUE(driver.isShowingText("女性专题，最好的保障，最贴心的关爱！"));
  snapshot("products-catalogue.png");

  ASSERT_TRUE(driver.tapText("爱心宝贝"));
  waitForAnswers();
  auto list = std::dynamic_pointer_cast<ProductListViewController>(topOfStack());
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "产品列表");
  ASSERT_EQ(receivedBodies("5012").size(), 1u);
  // The card was the third one shown, yet the type sent is its code 02 and not its position.
  EXPECT_EQ(receivedBodies("5012")[0]["productTypeId"], "02");
  ASSERT_EQ(list->classObj()->ObjectArray().size(), 5u);
  const auto& rows = list->classObj()->tableClass()->tableObj();
  // Here the last product has a spacer too, so five products make ten rows, and product n, counted
  // from 0, is at row 2n.
  EXPECT_EQ(rows->numberOfRowsInSection(0), 10);
  EXPECT_FALSE(list->classObj()->hasLoadMoreFooter()) << "not paged";
  EXPECT_EQ(rows->rectForRowAtIndexPath({0, 1}).height(), 6);
  // The long slogan is measured at ten lines.
  const auto first = std::any_cast<std::shared_ptr<ProductVO>>(list->classObj()->ObjectArray()[0]);
  EXPECT_EQ(rows->rectForRowAtIndexPath({0, 0}).height(),
            ProductListCell::rowHeight(first->slogan.value_or("")));
  EXPECT_TRUE(driver.isShowingText("爱心宝贝少儿保险"));
  // The price of the first product, with its two decimals.
  EXPECT_TRUE(driver.isShowingText("￥1200.00"));
  snapshot("products-list.png");

  // The third product (row 4) opens its detail, and the detail its page.
  rows->scrollToRowAtIndexPath({0, 4}, platform::ui::TableViewScrollPosition::Top, false);
  driver.settle();
  // Searched by name, because the table may use a cell again for another row and its position
  // among the cells says nothing.
  auto third = driver.find<ProductListCell>(
      [](const ProductListCell& c) { return c.nameLabel()->text() == "学平险"; });
  ASSERT_TRUE(third);
  ASSERT_TRUE(driver.tap(third));
  waitForAnswers();
  auto detail = std::dynamic_pointer_cast<ProductDetailViewController>(topOfStack());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->productId(), "1203");
  // The web page loads after the service answers have come, so waitForAnswers does not cover it.
  ASSERT_TRUE(waitFor([&] { return !detail->webView()->isLoading(); }));
  EXPECT_EQ(detail->webView()->url(), agentServerUrl("vek") + "/product/detail?productId=1203");
  EXPECT_EQ(detail->webView()->title(), "学平险");
}

TEST_F(CatalogueScreens, ATypeWithoutProductsShowsTheEmptyText) {
  // None of the catalogue's five cards has type 06, so the list is opened directly. An empty
  // answer is a valid one: the note is shown and no alert.
  auto list = open<ProductListViewController>("ProductListViewController", {{"productType", "06"}});
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->classObj()->ObjectArray().empty());
  EXPECT_TRUE(driver.isShowingText("没有此类产品"));
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(CatalogueScreens, ARefusedListAlertsTheServersText) {
  // The fault is set before the screen opens, because opening sends the request. With times at 1
  // it is used up by that request.
  sim().setFault(
      {{"serviceCode", "5012"}, {"fault", "refuse"}, {"message", "产品类型有误"}, {"times", 1}});
  auto list = open<ProductListViewController>("ProductListViewController", {{"productType", "01"}});
  ASSERT_TRUE(list);
  // The alert carries the server's own message, and the list behind it shows the same note as an
  // empty one.
  EXPECT_EQ(frontAlertText(), "产品类型有误");
  EXPECT_TRUE(driver.isShowingText("没有此类产品"));
}

// ---- Product detail

TEST(ProductDetailAddress, OnlyPathsOnTheAgentServerAreLoaded) {
  struct Case {
    const char* detailUrl;
    bool loaded;
  };
  // An address must start with a single slash: "//other/x" would name another host. ".." is
  // refused as a whole path segment, also as the last one, but is allowed inside a name and in the
  // query, so "/a/x..y?q=.." passes.
  const Case cases[] = {{"/product/detail?productId=1", true},
                        {"http://other/x", false},
                        {"//other/x", false},
                        {"/../x", false},
                        {"/a/..", false},
                        {"/a/x..y?q=..", true},
                        {"", false},
                        {"product/detail", false}};
  for (const auto& c : cases) {
    auto url = productDetailPageUrl(c.detailUrl);
    EXPECT_EQ(url.has_value(), c.loaded) << c.detailUrl;
    if (url) {
      // An accepted address is appended to the server's unchanged, query included.
      EXPECT_EQ(*url, agentServerUrl("vek") + c.detailUrl);
    }
  }
}

TEST_F(CatalogueScreens, DetailTabsFavouritesAndViewersPagedToTheEnd) {
  auto detail = openDetail("1001");
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "产品详情");
  ASSERT_EQ(receivedBodies("5027").size(), 1u);
  EXPECT_EQ(receivedBodies("5027")[0]["productId"], "1001");
  // The last subview is drawn on top, so this tells which tab's content is in front.
  EXPECT_EQ(detail->view()->subviews().back(), detail->webView()) << "tab 1 in front";
  ASSERT_TRUE(waitFor([&] { return !detail->webView()->isLoading(); }));
  EXPECT_EQ(detail->webView()->title(), "安康终身寿险");
  EXPECT_TRUE(detail->webView()->scalesPageToFit());
  // The button runs from y 461 to y 499 on a screen 568 points high.
  EXPECT_EQ(detail->recommendButton()->frame(), (platform::ui::Rect(10, 568 - 107, 300, 38)));
  snapshot("products-detail-page.png");

  chooseTab(*detail, 2);
  EXPECT_EQ(detail->collectionObj()->tag(), 20);
  EXPECT_EQ(detail->view()->subviews().back(), detail->collectionObj());
  EXPECT_EQ(names(*detail->collectionObj()),
            (std::vector<std::string>{"杨丽娟", "黄文博", "赵秀梅"}));
  // The favourites come whole, so there is nothing to pull up for, unlike the viewers on tab 3.
  EXPECT_FALSE(detail->collectionObj()->hasLoadMoreFooter());
  EXPECT_TRUE(driver.isShowingText("杨丽娟"));
  EXPECT_EQ(
      detail->collectionObj()->tableClass()->tableObj()->rectForRowAtIndexPath({0, 0}).height(),
      45);
  snapshot("products-detail-favourites.png");

  EXPECT_FALSE(detail->footPrintObj()) << "made on the first choice of tab 3";
  chooseTab(*detail, 3);
  ASSERT_TRUE(detail->footPrintObj());
  EXPECT_EQ(detail->footPrintObj()->tag(), 30);
  // Leaving tab 3 and returning to it must show the list already made. A second request would
  // bring page 1 again.
  chooseTab(*detail, 2);
  chooseTab(*detail, 3);
  ASSERT_EQ(receivedBodies("5013").size(), 1u) << "tab 3 twice asks once";
  EXPECT_EQ(receivedBodies("5013")[0]["pageNo"], "1");
  EXPECT_EQ(receivedBodies("5013")[0]["productId"], "1001");
  // This is the first page, ten of the 13 viewers.
  EXPECT_EQ(detail->footPrintObj()->ObjectArray().size(), 10u);
  snapshot("products-detail-viewers.png");
  // The viewers' names and times read on the striped rows, clear of 3:1 (the
  // times stood at 3.0:1 on the orange band).
  for (const auto& finding : platform::render::checkScreen())
    if (finding.fault == platform::render::ScreenFault::LowContrast)
      ADD_FAILURE() << platform::render::describe(finding);
  {
    const auto& viewers = detail->footPrintObj()->tableClass()->tableObj();
    // The row's time label is checked in the picture itself, because its contrast depends on the
    // band drawn behind it.
    auto row = viewers->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(row && row->detailTextLabel());
    // The picture has two pixels to the point, so coordinates in points are doubled before a pixel
    // is read.
    const auto band = platform::render::snapshotScreen(2);
    const auto time = row->detailTextLabel();
    // The label's bounds are converted to the screen's coordinates, which are the picture's.
    const auto area = time->convertRect(time->bounds(), nullptr);
    // The time's ink at its darkest, and the row's band around it.
    platform::ui::Color darkest = platform::ui::Color::whiteColor();
    // The search starts from the opposite extremes, so the first pixels read replace both values.
    platform::ui::Color ground = platform::ui::Color::blackColor();
    // The sum of the three channels serves as a simple measure of brightness.
    auto sum = [](const platform::ui::Color& c) { return c.red + c.green + c.blue; };
    for (int y = static_cast<int>(area.minY() * 2); y < area.maxY() * 2; ++y)
      for (int x = static_cast<int>(area.minX() * 2); x < area.maxX() * 2; ++x) {
        const auto p = band->pixelAt(x, y);
        // Smoothed edges of the letters lie between ink and ground, so the extremes are taken and
        // not an average.
        if (sum(p) < sum(darkest)) darkest = p;
        if (sum(p) > sum(ground)) ground = p;
      }
    // 3.5 leaves some room above the 3:1 the row has to clear.
    EXPECT_GE(platform::render::contrastRatio(darkest, ground), 3.5)
        << time->text() << " on its row";
  }

  const auto& table = detail->footPrintObj()->tableClass()->tableObj();
  pullUpList(table);
  // The second page is added to the first: 10 + 3 = 13.
  EXPECT_EQ(detail->footPrintObj()->ObjectArray().size(), 13u);
  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5013")) pages.push_back(body["pageNo"]);
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(names(*detail->footPrintObj()).back(), "高春花");
  EXPECT_TRUE(alertMessages().empty());
  // The short second page was the last: the list ends there, and a further
  // pull asks for no empty page.
  EXPECT_FALSE(detail->footPrintObj()->hasLoadMoreFooter());
  EXPECT_FALSE(driver.isShowingText("上拉加载更多..."));
  // There is no footer any more, so this pull must leave the count at the two requests already
  // made.
  pullUpList(table);
  EXPECT_EQ(receivedBodies("5013").size(), 2u);
}

TEST_F(CatalogueScreens, ARefusedOrDroppedViewersPageIsAskedForAgain) {
  auto detail = openDetail("1001");
  ASSERT_TRUE(detail);
  chooseTab(*detail, 3);
  const auto& table = detail->footPrintObj()->tableClass()->tableObj();
  // Set after the first page has arrived, so the fault meets the request for page 2.
  sim().setFault(
      {{"serviceCode", "5013"}, {"fault", "refuse"}, {"message", "查询过于频繁"}, {"times", 1}});
  pullUpList(table);
  EXPECT_EQ(frontAlertText(), "查询过于频繁");
  dismissAlerts();
  // A failed page must not move the page number on. Otherwise the next pull would ask for page 3
  // and the viewers of page 2 would never be shown.
  EXPECT_EQ(detail->footPrintObj()->pageNo(), 1);
  // A dropped request brings no message from the server, so the alert shows the app's own text.
  sim().setFault({{"serviceCode", "5013"}, {"fault", "drop"}, {"times", 1}});
  pullUpList(table);
  EXPECT_EQ(frontAlertText(), "网络异常") << "a dropped page says why";
  dismissAlerts();
  EXPECT_EQ(detail->footPrintObj()->pageNo(), 1) << "a failed page steps back too";
  pullUpList(table);
  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5013")) pages.push_back(body["pageNo"]);
  // Page 1 once, then page 2 three times: refused, dropped and at last answered.
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "2", "2"}));
  EXPECT_EQ(detail->footPrintObj()->ObjectArray().size(), 13u) << "no viewer lost";
}

// The viewers' first page that does not come says why on their tab, never
// that nobody viewed the product, and the retry brings them; the other
// tabs show what they hold meanwhile.
TEST_F(CatalogueScreens, AFailedFirstViewersPageSaysWhyAndTheRetryBringsIt) {
  // The first function brings the screen into the failed state and returns it; the second checks
  // the screen after the retry. Both run for each kind of failure, so the second must also clean
  // up for the next round.
  expectEachFailureSaysWhyAndAsksAgain(
      testsupport::failedAnswers("网络异常"), "5013",
      [&](const testsupport::FailedAnswer&) {
        auto detail = openDetail("1001");
        chooseTab(*detail, 3);
        // An alert in front would keep the text under it from being readable.
        dismissAlerts();
        EXPECT_FALSE(isReadable("该产品没有被浏览"));
        EXPECT_TRUE(isReadable("点击重试"));
        // The failure belongs to tab 3, so it has to go with the tab and be back on return. Tab 3
        // is chosen last because the retry is pressed there.
        chooseTab(*detail, 1);
        EXPECT_FALSE(detail->failedAnswer()) << "the viewers' failure lies over the detail";
        chooseTab(*detail, 3);
        return detail;
      },
      [&](const std::shared_ptr<ProductDetailViewController>& detail,
          const testsupport::FailedAnswer&) {
        EXPECT_EQ(detail->footPrintObj()->ObjectArray().size(), 10u);
        // The screen is taken off the stack so that the next kind of failure starts with a detail
        // of its own.
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

TEST_F(CatalogueScreens, AProductNobodyKeepsOrViewedShowsBothEmptyTexts) {
  // Agentsim knows this product but has no favourites for it, so the empty notes are the result of
  // good answers and not of a failure.
  auto detail = openDetail("1303");
  ASSERT_TRUE(detail);
  // On the first tab the empty favourites' note does not lie under the page.
  EXPECT_FALSE(driver.isShowingText("该产品没有被收藏"));
  // Just covered text counts here; other findings of the screen check are passed over.
  for (const auto& finding : platform::render::checkScreen())
    if (finding.fault == platform::render::ScreenFault::TextCovered)
      ADD_FAILURE() << platform::render::describe(finding);
  // The same note that was kept back on the first tab must now be readable, with nothing lying
  // over it.
  chooseTab(*detail, 2);
  EXPECT_TRUE(driver.isShowingText("该产品没有被收藏"));
  for (const auto& finding : platform::render::checkScreen())
    if (finding.fault == platform::render::ScreenFault::TextCovered)
      ADD_FAILURE() << platform::render::describe(finding);
  chooseTab(*detail, 3);
  EXPECT_TRUE(driver.isShowingText("该产品没有被浏览"));
  EXPECT_TRUE(detail->footPrintObj()->ObjectArray().empty());
}

TEST_F(CatalogueScreens, ARefusedDetailSaysRecommendationFailedAndAsksAgain) {
  sim().setFault(
      {{"serviceCode", "5027"}, {"fault", "refuse"}, {"message", "产品已下架"}, {"times", 1}});
  auto detail = openDetail("1001");
  ASSERT_TRUE(detail);
  // The page's address comes with the answer to 5027, so after a refusal there is nothing to load.
  EXPECT_TRUE(detail->webView()->url().empty());
  // The screen shows its own text here and not the server's message. The macro is needed because a
  // failed ASSERT inside the helper would leave just the helper.
  ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*detail, "推荐失败", {{"推荐失败"}}));
  EXPECT_FALSE(detail->webView()->url().empty()) << "the retry's answer opens the page";
  // The favourites must be filled after the retry as well, not only the page.
  chooseTab(*detail, 2);
  EXPECT_FALSE(detail->collectionObj()->ObjectArray().empty());
}

// A product whose detail failed can still be recommended: the failure
// state covers the tabs' content, not the button under it.
TEST_F(CatalogueScreens, AFailedDetailLeavesTheRecommendButtonInUse) {
  sim().setFault({{"serviceCode", "5027"}, {"fault", "drop"}, {"times", 1}});
  auto detail = openDetail("1201");
  ASSERT_TRUE(detail);
  // The alert has to go first, or it would take the tap meant for the button.
  dismissAlerts();
  // Makes sure that the failure state really is up; without it the taps below would prove nothing.
  ASSERT_TRUE(detail->failedAnswer());
  EXPECT_TRUE(isReadable("推荐给客户"));
  ASSERT_TRUE(driver.tapText("推荐给客户"));
  waitForAnswers();
  EXPECT_EQ(receivedBodies("5026").size(), 1u) << "the recommendation was not asked for";
}

TEST_F(CatalogueScreens, AFavouritesRowOpensTheCustomersAccountDetail) {
  auto detail = openDetail("1001");
  ASSERT_TRUE(detail);
  chooseTab(*detail, 2);
  // Forgets the requests made while the detail opened, so that what is read below was caused by
  // the tap on the row.
  sim().clearRequests();
  ASSERT_TRUE(driver.tapText("黄文博"));
  waitForAnswers();
  auto account = std::dynamic_pointer_cast<AccountDetailViewController>(topOfStack());
  ASSERT_TRUE(account);
  // The screen holds the id as a number, while the request below carries it as the string
  // "670002".
  EXPECT_EQ(account->userId(), 670002);
  EXPECT_EQ(account->serverCode(), "5053");
  ASSERT_EQ(receivedBodies("5053").size(), 1u);
  EXPECT_EQ(receivedBodies("5053")[0]["realName"], "黄文博");
  // 黄文博 is also among the people the agent recommended: one mobile.
  EXPECT_EQ(receivedBodies("5053")[0]["telphone"], "15800660007");
  EXPECT_EQ(receivedBodies("5053")[0]["customerId"], "670002");
  // The customer is one agentsim knows: the detail shows no refusal.
  EXPECT_TRUE(alertMessages().empty()) << alertMessages().front();
  EXPECT_FALSE(driver.isShowingText("未查询到客户信息"));
}

TEST_F(CatalogueScreens, RecommendOpensTheSharePanelAndOfflineSendsNothing) {
  auto detail = openDetail("1201");
  ASSERT_TRUE(detail);
  // The answer waits at the gate while the overlay is looked at.
  auto shareAnswer = platform::AnswerGate::forServiceCode("5026");
  ASSERT_TRUE(driver.tapText("推荐给客户"));
  EXPECT_TRUE(overlayShowing());
  EXPECT_EQ(session().netTip()->labelText(), "正在获取分享内容请稍候");
  shareAnswer.open();
  waitForAnswers();
  ASSERT_EQ(receivedBodies("5026").size(), 1u);
  EXPECT_EQ(receivedBodies("5026")[0]["productId"], "1201");
  // The condition accepts the first panel found, as its type alone identifies it.
  auto panel = driver.find<ShareView>([](const ShareView&) { return true; });
  ASSERT_TRUE(panel);
  EXPECT_NE(panel->content().find("爱心宝贝少儿保险"), std::string::npos) << panel->content();
  // The recommendation travels entirely in the content; the panel's separate message and address
  // stay empty.
  EXPECT_TRUE(panel->message().empty());
  EXPECT_TRUE(panel->shareUrl().empty());
  snapshot("products-detail-share.png");
  ASSERT_TRUE(driver.tapText("取消"));
  // Gives the panel time to go away before the button beneath it is tapped again.
  driver.wait(0.5);

  // The first recommendation is forgotten, so an empty list below proves that nothing was sent
  // while offline.
  sim().clearRequests();
  platform::Reachability::shared().setSimulatedOffline(true);
  ASSERT_TRUE(driver.tapText("推荐给客户"));
  // No answer is expected here, so letting the screen settle is enough.
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无网络信号"});
  EXPECT_TRUE(receivedCodes().empty());
}

// Without WeChat the recommendation is not lost: its text, with the
// product page's whole address, waits on the clipboard, and the alert says
// so, as the news share does.
TEST_F(CatalogueScreens, WithoutWeChatTheRecommendationsTextAndLinkAreCopied) {
  // Has to be set before the share button is tapped, since it decides between sharing and copying.
  platform::Settings::shared().set(platform::setting::kWechatInstalled, "0");
  // Emptied first, so that text found afterwards was put there by this share.
  platform::ui::Pasteboard::general().reset();
  auto detail = openDetail("1001");
  ASSERT_TRUE(detail);
  // The address compared at the end is read from the web view, so the page must have finished
  // loading.
  ASSERT_TRUE(waitFor([&] { return !detail->webView()->isLoading(); }));
  ASSERT_TRUE(driver.tapText("推荐给客户"));
  waitForAnswers();
  auto panel = driver.find<ShareView>([](const ShareView&) { return true; });
  ASSERT_TRUE(panel);
  ASSERT_TRUE(driver.tap(panel->viewWithTag(ShareView::kFriendTag)));
  driver.settle();
  EXPECT_EQ(alertMessages(),
            std::vector<std::string>{"没有安装微信客户端，无法进行微信分享，链接已复制"});
  const std::string copied = platform::ui::Pasteboard::general().string();
  EXPECT_NE(copied.find("安康终身寿险"), std::string::npos) << copied;
  EXPECT_NE(copied.find(detail->webView()->url()), std::string::npos)
      << copied << " lacks the page's address " << detail->webView()->url();
  dismissAlerts();
}

// ---- Promotions

TEST(PromotionRowTable, PricePanelWithAndWithoutAFormerPrice) {
  struct Case {
    double oldPrem;
    bool oldShown;
    double newY;
    const char* oldText;
  };
  // A former price of 0 means that there is none: its label is hidden and the new price stands at
  // y 11. With 12.5 the label is shown and the new price moves down to 17 to make room.
  const Case cases[] = {{0, false, 11, ""}, {12.5, true, 17, "原价 ￥12.5"}};
  auto cell = PromotionDetailCell::make("1-0");
  for (const auto& c : cases) {
    ProductVO product;
    product.name = "守护定期寿险";
    product.slogan = "低保费高保障";
    product.oldPrem = c.oldPrem;
    product.newPrem = 99.9;
    product.picId = "5004";
    cell->updateProductVO(product);  // the same cell again, as when a row is reused
    EXPECT_EQ(!cell->oldPremlabel()->isHidden(), c.oldShown) << c.oldPrem;
    if (c.oldShown) {
      EXPECT_EQ(cell->oldPremlabel()->text(), c.oldText);
    }
    // The decimals are not filled up: 99.9 stays "￥99.9".
    EXPECT_EQ(cell->newPremlabel()->text(), "￥99.9");
    EXPECT_EQ(cell->newPremlabel()->frame().y(), c.newY) << c.oldPrem;
    // The slogan's height plus a gap of 5 pushes down what lies under it, so the picture starts at
    // 40 + h.
    const double h = PromotionDetailCell::sloganHeight("低保费高保障") + 5;
    EXPECT_EQ(cell->picIdimgae()->frame(), (platform::ui::Rect(10, 40 + h, 185, 70)));
    // The panel is 41 high beside a picture of 70, which puts it 14.5 below the picture's top.
    EXPECT_EQ(cell->panel()->frame().y(), 40 + h + (70 - 41) / 2.0) << "centred on the picture";
  }
  EXPECT_EQ(PromotionDetailCell::rowHeight(""), 120);
}

TEST_F(CatalogueScreens, PromotionsListAndRefreshShowsTheOverlayAgain) {
  auto promotions = open<PromotionListController>("PromotionListController");
  ASSERT_TRUE(promotions);
  EXPECT_EQ(promotions->title(), "活动公告");
  // The same list object is read again after the refreshes, so the counts below show what they did
  // to its contents.
  auto list = promotions->list();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->ObjectArray().size(), 3u);
  EXPECT_TRUE(driver.isShowingText("春季健康保障月"));
  const auto first = std::any_cast<std::shared_ptr<PromotionsVO>>(list->ObjectArray()[0]);
  ASSERT_TRUE(first->endDate);
  EXPECT_TRUE(driver.isShowingText("截止日期:" + *first->endDate));
  const auto& table = list->tableClass()->tableObj();
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 110);
  // Each promotion is a section of its own with one row, and the headers make the gaps: 10 above
  // the first and 6 above the second.
  EXPECT_EQ(table->rectForHeaderInSection(0).height(), 10);
  EXPECT_EQ(table->rectForHeaderInSection(1).height(), 6);
  snapshot("products-promotions.png");

  auto refresh = promotions->navigationItem()->rightBarButtonItem()->customView();
  // The answer is held back so that the overlay can be seen while the refresh is still waiting for
  // it.
  auto refreshed = platform::AnswerGate::forServiceCode("5019");
  ASSERT_TRUE(driver.tap(refresh));
  EXPECT_TRUE(overlayShowing()) << "the overlay shows again";
  refreshed.open();
  waitForAnswers();
  // One request from opening the screen and one from the refresh.
  EXPECT_EQ(receivedBodies("5019").size(), 2u);
  EXPECT_EQ(list->ObjectArray().size(), 3u) << "replaced, not appended";

  // A refresh that does not come over the cards says why and keeps them.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5019"}, {"fault", "drop"}, {"times", 1}}));
  ASSERT_TRUE(driver.tap(refresh));
  waitForAnswers();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  EXPECT_EQ(list->ObjectArray().size(), 3u);
  // The failure state is for a screen with nothing to show. With cards present an alert is enough,
  // and the old cards stay in use.
  EXPECT_FALSE(promotions->failedAnswer());
  EXPECT_TRUE(driver.isShowingText("春季健康保障月"));
}

TEST_F(CatalogueScreens, APromotionWithProductsOpensAndClosesItsDescription) {
  open<PromotionListController>("PromotionListController");
  ASSERT_TRUE(driver.tapText("春季健康保障月"));
  waitForAnswers();
  auto detail = std::dynamic_pointer_cast<PromotiondetailsViewController>(topOfStack());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "活动详情");
  EXPECT_EQ(receivedBodies("5020")[0]["promotionsId"], "301");
  // A promotion is shown either as a table with its products or as plain text, so exactly one of
  // the two views exists.
  ASSERT_TRUE(detail->productView());
  EXPECT_FALSE(detail->textObj());
  const auto& table = detail->productView();
  // Section 0 holds the description row and section 1 the products, each followed by a spacer: 4 x
  // 2 = 8.
  EXPECT_EQ(table->numberOfRowsInSection(1), 8) << "four products and their spacers";
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 80);
  // The cell is fetched anew at each call, because opening or closing the row may replace it. An
  // empty name stands for a missing cell or image.
  auto icon = [&] {
    auto cell = std::dynamic_pointer_cast<LableCell>(table->cellForRowAtIndexPath({0, 0}));
    auto image = cell ? cell->Labelimage()->image() : nullptr;
    return image ? image->name() : std::string();
  };
  // The image names tell what a tap will do: OpenCell while the row is closed, CloseCell while it
  // is open.
  EXPECT_EQ(icon(), platform::ui::Image::named("OpenCell.png")->name());
  snapshot("products-promotion-table.png");
  // The arrow lies inside the description row, open or closed, never on the
  // first product's card.
  auto arrowInItsRow = [&] {
    auto cell = std::dynamic_pointer_cast<LableCell>(table->cellForRowAtIndexPath({0, 0}));
    if (!cell) return testing::AssertionFailure() << "no description row";
    // The arrow, the row and the card live in different views, so they are converted to screen
    // coordinates before being compared.
    const auto arrow = cell->Labelimage()->convertRect(cell->Labelimage()->bounds(), nullptr);
    const auto row = table->convertRect(table->rectForRowAtIndexPath({0, 0}), nullptr);
    const auto card = table->convertRect(table->rectForRowAtIndexPath({1, 0}), nullptr);
    if (!row.contains(arrow) || arrow.intersects(card))
      return testing::AssertionFailure() << "the arrow stands at y " << arrow.y()
                                         << ", the row from " << row.y() << " to " << row.maxY();
    return testing::AssertionSuccess();
  };
  EXPECT_TRUE(arrowInItsRow());

  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  const std::string text = detail->detailObj()->itemDescription.value_or("");
  EXPECT_TRUE(detail->isOpen());
  // The expected height comes from the same static function with the open flag set, so it follows
  // the text and is not a fixed number.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(),
            PromotiondetailsViewController::descriptionHeight(text, true));
  EXPECT_GT(table->rectForRowAtIndexPath({0, 0}).height(), 80);
  EXPECT_EQ(icon(), platform::ui::Image::named("CloseCell.png")->name());
  EXPECT_TRUE(arrowInItsRow());
  // The second tap on the same row must close it again and bring back the height of 80.
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({0, 0})));
  driver.settle();
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 80);

  // Every product's price panel in sight lies within its card, its price
  // whole.
  int cards = 0;
  // Products are at the even rows; the odd ones are spacers.
  for (int product = 0; product < table->numberOfRowsInSection(1); product += 2) {
    auto card =
        std::dynamic_pointer_cast<PromotionDetailCell>(table->cellForRowAtIndexPath({1, product}));
    if (!card) continue;  // not in sight
    ++cards;
    // The frames are valid only once the cell has been laid out.
    card->layoutIfNeeded();
    SCOPED_TRACE(card->namelabel()->text());
    // The panel's right edge must keep at least 8 points from the card's edge, measured in the
    // card's own coordinates.
    EXPECT_LE(screentest::frameIn(*card->panel(), *card).maxX(), card->bounds().width() - 8);
    EXPECT_EQ(screentest::cutTexts(*card->panel()), std::vector<std::string>{});
  }
  EXPECT_GE(cards, 2);

  // A product row opens the product detail.
  auto row = std::dynamic_pointer_cast<PromotionDetailCell>(table->cellForRowAtIndexPath({1, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->namelabel()->text(), "安康终身寿险");
  // This product has no former price, so its label is hidden, as the row test above shows for 0.
  EXPECT_TRUE(row->oldPremlabel()->isHidden());
  ASSERT_TRUE(driver.tap(row));
  waitForAnswers();
  auto product = std::dynamic_pointer_cast<ProductDetailViewController>(topOfStack());
  ASSERT_TRUE(product);
  EXPECT_EQ(product->productId(), "1001");
}

TEST_F(CatalogueScreens, AnEmptyProductListShowsTheTableAndNoListTheText) {
  auto empty = open<PromotiondetailsViewController>("PromotiondetailsViewController",
                                                    {{"promotionsId", "302"}});
  ASSERT_TRUE(empty);
  ASSERT_TRUE(empty->productView());
  // An empty list still gives the table, with the description row alone.
  EXPECT_EQ(empty->productView()->numberOfRowsInSection(1), 0);
  EXPECT_EQ(empty->productView()->numberOfRowsInSection(0), 1);

  auto text = open<PromotiondetailsViewController>("PromotiondetailsViewController",
                                                   {{"promotionsId", "303"}});
  ASSERT_TRUE(text);
  // Without a product list the description stands in a read-only text view, where its links can be
  // tapped.
  ASSERT_TRUE(text->textObj());
  EXPECT_FALSE(text->productView());
  EXPECT_FALSE(text->textObj()->isEditable());
  // The links are listed as they are written in the text; the number gets its "tel:" when it is
  // opened.
  EXPECT_EQ(driver.visibleLinks(),
            (std::vector<std::string>{"http://www.example.com/thanks", "13912345678"}));
  snapshot("products-promotion-text.png");
  // The application's record may already hold addresses, so the new ones are found by counting
  // from here.
  const auto before = platform::ui::Application::shared().openedURLs().size();
  ASSERT_TRUE(driver.tapLink("http://www.example.com/thanks"));
  ASSERT_TRUE(driver.tapLink("13912345678"));
  const auto& opened = platform::ui::Application::shared().openedURLs();
  // An ASSERT, because the two lines below index the new entries.
  ASSERT_EQ(opened.size(), before + 2);
  EXPECT_EQ(opened[before], "http://www.example.com/thanks");
  EXPECT_EQ(opened[before + 1], "tel:13912345678");
  EXPECT_TRUE(alertMessages().empty()) << "the call goes to the desktop's opener";
  dismissAlerts();
}

// A promotion's link and telephone number are clicked where they show, as a
// desk person clicks them: each reaches the desktop's opener, the number as
// a "tel:" address; where the desktop has nothing to call with, the person
// is told so.
TEST_F(CatalogueScreens, APromotionsLinkAndNumberOpenWhereTheyShow) {
  auto screen = open<PromotiondetailsViewController>("PromotiondetailsViewController",
                                                     {{"promotionsId", "303"}});
  ASSERT_TRUE(screen);
  auto text = screen->textObj();
  ASSERT_TRUE(text);
  // Where the text view draws a stretch of its text (its first line), on
  // the screen.
  auto shownAt = [&](const std::string& piece) {
    // The search gives byte positions in the UTF-8 text, and the layout is asked for a range in
    // the same unit.
    const std::string& all = text->text();
    const size_t at = all.find(piece);
    EXPECT_NE(at, std::string::npos) << piece;
    const auto inset = text->textContainerInset();
    // The layout is built again with the view's own font, alignment and width less its insets. If
    // one of them differed, the lines would break elsewhere and the clicks would miss.
    platform::ui::TextLayout layout(all, text->font(),
                                    text->bounds().width() - inset.left - inset.right, 0,
                                    platform::ui::LineBreakMode::WordWrap, text->textAlignment());
    const auto lines = layout.rangeRects(at, at + piece.size());
    EXPECT_FALSE(lines.empty()) << piece;
    // A stretch that wraps has a rectangle for each line; the first one is used. The empty
    // rectangle keeps the lambda from reading a missing element after a failed check.
    const auto first = lines.empty() ? platform::ui::Rect{} : lines.front();
    // The layout knows nothing of the insets, so they are added before the rectangle is converted
    // to the screen.
    return text->convertRect(first.offsetBy(inset.left, inset.top), nullptr);
  };
  // The share of a stretch's width that has ink in the band at its foot:
  // an underline runs the whole width.
  const auto picture = platform::render::snapshotScreen(2);
  // Goes through the stretch column by column and looks at the lowest 3 points, which are 6 pixels
  // at this scale. A column counts once, at its first pixel that stands out from the background.
  auto underlined = [&](const std::string& piece) {
    const auto box = shownAt(piece);
    int inked = 0, columns = 0;
    for (int x = static_cast<int>(box.minX() * 2); x < box.maxX() * 2; ++x, ++columns)
      for (int y = static_cast<int>((box.maxY() - 3) * 2); y < box.maxY() * 2; ++y)
        if (platform::render::contrastRatio(picture->pixelAt(x, y), text->backgroundColor()) > 2) {
          ++inked;
          break;
        }
    // Without columns the share is 0, which avoids a division by zero and makes the underline
    // checks fail.
    return columns ? static_cast<double>(inked) / columns : 0.0;
  };
  EXPECT_GT(underlined("http://www.example.com/thanks"), 0.9);
  EXPECT_GT(underlined("13912345678"), 0.9);
  // Plain letters touch the foot of the line here and there, so the limit is one half and not
  // zero.
  EXPECT_LT(underlined("报名请访问"), 0.5) << "plain words are not underlined";
  std::vector<std::string> asked;
  bool desktopCalls = true;
  // The opener stands in for the desktop and holds references to asked and desktopCalls, locals of
  // this test. It reports failure just for "tel:" addresses while desktopCalls is false; rfind
  // with position 0 tests for the prefix.
  platform::ui::Application::shared().setURLOpener([&](const std::string& url) {
    asked.push_back(url);
    return url.rfind("tel:", 0) != 0 || desktopCalls;
  });
  // The clicks enter as pointer events at screen positions, so finding the link under the pointer
  // is tested too, unlike with tapLink above.
  platform::render::HostInput desk;
  auto click = [&](const std::string& piece) {
    const auto point = shownAt(piece).center();
    desk.pointerDown(point);
    desk.pointerUp(point);
    driver.settle();
  };
  click("http://www.example.com/thanks");
  click("13912345678");
  EXPECT_EQ(asked, (std::vector<std::string>{"http://www.example.com/thanks", "tel:13912345678"}));
  EXPECT_TRUE(alertMessages().empty());
  // A click on the words around them opens nothing.
  click("报名");
  // Still the two addresses from before, so the click on plain words did not reach the opener.
  EXPECT_EQ(asked.size(), 2u);
  // The lambda sees the change through its reference, so the next call to the number is refused.
  desktopCalls = false;
  click("13912345678");
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"此设备无法拨打电话"});
  dismissAlerts();
  // The application outlives this test, so the opener with references to its locals must be
  // replaced before they go. An ASSERT between the two settings could leave it in place.
  platform::ui::Application::shared().setURLOpener([](const std::string&) { return true; });
}

TEST_F(CatalogueScreens, ARefusedPromotionSaysWhyAndItsRetryShowsIt) {
  // Refuses the first request and no later one, so that the retry can succeed.
  sim().setFault(
      {{"serviceCode", "5020"}, {"fault", "refuse"}, {"message", "活动已结束"}, {"times", 1}});
  auto detail = open<PromotiondetailsViewController>("PromotiondetailsViewController",
                                                     {{"promotionsId", "301"}});
  ASSERT_TRUE(detail);
  // Neither view is made before a good answer has come, so the failure state has no old content
  // under it.
  EXPECT_FALSE(detail->productView());
  EXPECT_FALSE(detail->textObj());
  ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*detail, "活动已结束", {{"活动已结束"}}));
  EXPECT_TRUE(detail->productView() || detail->textObj()) << "the retry's answer shows";
}

TEST(TextViewDataDetection, LinksAndNumbersButNotDates) {
  using platform::ui::detectData;
  // Returns the addresses in the order of detection, which shows both what was recognised and how
  // it was rewritten for opening.
  auto found = [](const std::string& text) {
    std::vector<std::string> out;
    for (const auto& d : detectData(text, platform::ui::kDataDetectorTypeAll)) out.push_back(d.url);
    return out;
  };
  // The link ends at the blank, and the number loses its hyphens in the "tel:" address.
  EXPECT_EQ(found("请访问 http://www.example.com/spring 或致电 4008-123-456 咨询。"),
            (std::vector<std::string>{"http://www.example.com/spring", "tel:4008123456"}));
  EXPECT_EQ(found("见 www.example.com/a, 谢谢"),
            std::vector<std::string>{"http://www.example.com/a"});
  // Neither the date, despite its digits and hyphens, nor the short count is a telephone number.
  EXPECT_EQ(found("截止 2015-04-30，共 12 人"), std::vector<std::string>{});
  // The ten digits belong to the link and must not be reported a second time as a number.
  EXPECT_EQ(found("http://x.cn/1234567890"), std::vector<std::string>{"http://x.cn/1234567890"});
  // With links alone asked for, a telephone number is passed over.
  EXPECT_TRUE(detectData("010-88886666", platform::ui::kDataDetectorTypeLink).empty());
}

}  // namespace
}  // namespace producttest
