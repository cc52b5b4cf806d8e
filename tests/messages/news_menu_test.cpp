// The news and greeting-card menu, lists and pages, against agentsim: screens
// opened by class name on the screen fixture.

#include "kit/picture_loading.h"
#include "kit/share_view.h"
#include "message_test_support.h"
#include "messages/information_addresses.h"
#include "messages/information_list_view_controllers.h"
#include "messages/my_greeting_card_detail_view_controller.h"
#include "messages/my_greeting_card_list_table_view_cell.h"
#include "messages/my_information_list_detail_view_controller.h"
#include "messages/my_information_list_table_view_cell.h"
#include "messages/my_information_view_controller.h"
#include "messages/news_summary.h"
#include "platform/device/share_service.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/render/host_input.h"
#include "platform/ui/image.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen.h"
#include "service/request/net_work_shared_instance.h"
#include "support/failed_answers.h"
#include "support/text_geometry.h"

namespace messagetest {
namespace {

using platform::device::ShareService;
using platform::ui::IndexPath;

// The fixture prepares sharing before a test and undoes the width, share records and planted lists
// after it, so tests may change these freely. openNews opens a category's list, newsRow hands out
// one of its cells to read or tap, and shareToFriend finishes a share begun on a page or card and
// returns what was sent.
class News : public MessagesTest {
 protected:
  void SetUp() override {
    MessagesTest::SetUp();
    auto& sharing = ShareService::shared();
    // The reset comes first because shareToFriend reads the newest record and one test expects
    // that there are no records at all. Registration and the WeChat connection have to follow it.
    sharing.reset();
    sharing.registerApp(platform::Settings::shared().text(platform::setting::kShareAppKey));
    sharing.connectWeChat(platform::Settings::shared().text(platform::setting::kWechatAppId),
                          "secret");
    // Set before every test of this fixture, so a test that switches the setting to "0" does not
    // carry that over to the next one here.
    platform::Settings::shared().set(platform::setting::kWechatInstalled, "1");
  }
  void TearDown() override {
    // A failed ASSERT leaves a test body at once, before any clean-up of its own. Putting the
    // width back here works in that case too, so a test that stopped at 414 does not change the
    // layout for later ones.
    platform::Settings::shared().set(platform::setting::kScreenWidth, "320");
    ShareService::shared().reset();
    sim().clearLists();
    MessagesTest::TearDown();
  }
  // agentsim answers "5087" with these rows, ten a page, under the total
  // given, until the test ends.
  bool plantNews(int64_t totalCount, const nlohmann::json& rows) {
    // The total is passed separately and is not taken from the rows, so a test can announce more
    // than it plants, such as 30 for 12 rows. The result is false when the simulator did not take
    // the list, hence the ASSERT_TRUE around the calls.
    return sim().setList({{"serviceCode", "5087"},
                          {"pageSize", 10},
                          {"totalCount", totalCount},
                          {"listKey", "informationNewVO"},
                          {"rows", rows}});
  }

  std::shared_ptr<MyInformationListViewController> openNews(int64_t category) {
    // The category number ends up as the "type" of the "5087" request and of the page's address,
    // for example 52 for health news.
    return open<MyInformationListViewController>("MyInformationListViewController",
                                                 {{"typeCount", category}});
  }
  std::shared_ptr<MyInformationListTableViewCell> newsRow(
      const std::shared_ptr<MyInformationListViewController>& list, int row) {
    // The row is scrolled into view and the layout settled before its cell is asked for, so the
    // cell is the one now serving that row. Without animation there is no movement to wait for. A
    // missing cell, or one of another class, comes back as null, which callers check before
    // reading it.
    list->tableV()->scrollToRowAtIndexPath(IndexPath{0, row},
                                           platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    return std::dynamic_pointer_cast<MyInformationListTableViewCell>(
        list->tableV()->cellForRowAtIndexPath(IndexPath{0, row}));
  }
  // Picks the friend target of the share panel on show; the share's record.
  std::optional<platform::device::ShareRecord> shareToFriend() {
    // The panel must already be on show, since this does not open it. No panel, a failed tap or an
    // empty record list gives nullopt. The alerts are dismissed so that they do not stand in the
    // way of the next step, and the record is returned as a copy, so a test can hold one share
    // while making another.
    auto panel = driver.find<ShareView>();
    if (!panel || !driver.tap(panel->viewWithTag(ShareView::kFriendTag))) return std::nullopt;
    driver.settle();
    dismissAlerts();
    const auto& records = ShareService::shared().records();
    if (records.empty()) return std::nullopt;
    return records.back();
  }
};

// This calls the cutting function directly and needs neither a screen nor agentsim, so it uses no
// fixture.
TEST(NewsSummary, IsCutByTheScreenWidthInUtf16Units) {
  // The names give the lengths in characters: 21, then 21 + 1 = 22, then 22 + 14 = 36. Each of
  // these characters is one UTF-16 unit but three UTF-8 bytes, which is why the expected cuts
  // below are written as substr(0, 30 * 3) for 30 characters.
  const std::string of21 = "一二三四五六七八九十一二三四五六七八九十一";
  const std::string of22 = of21 + "二";
  const std::string of36 = of22 + "三四五六七八九十一二三四五六";
  struct Case {
    double width;
    std::string summary;
    std::string shown;
  };
  // The limits are 21 units at 320, 30 at 375 and 35 at 414, and the three dots come on top of
  // them. A text exactly at the limit stays whole: 21 units at 320 are untouched, while 22 become
  // 21 and the dots. In the emoji case 20 + 2 = 22 units exceed 21, and a cut at 21 would fall
  // inside the emoji, so only 20 characters remain.
  const std::vector<Case> cases = {
      {320, of21, of21},
      {320, of22, of21 + "..."},
      {300, of22, of21 + "..."},  // below 320: as 320
      {360, of22, of21 + "..."},  // between: the rule of the width below
      {375, of22, of22},
      {375, of36, of36.substr(0, 30 * 3) + "..."},
      {414, of36, of36.substr(0, 35 * 3) + "..."},
      {414, of36.substr(0, 35 * 3), of36.substr(0, 35 * 3)},
      // A character outside the basic plane counts two units and is not split.
      {320, "一二三四五六七八九十一二三四五六七八九十😀",
       "一二三四五六七八九十一二三四五六七八九十..."},
      {320, "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(newsSummaryForWidth(c.summary, c.width), c.shown) << c.width << " " << c.summary;
}

// The test walks both branches of the menu from one menu instance: a news tile to its list and on
// to a page, then a card tile to its list. Tiles are found by their view tags, and the request's
// "type" shows which category the tap chose.
TEST_F(News, TheMenuLaysOutItsPanelsAndOpensTheCategories) {
  auto menu = open<MyInformationViewController>("MyInformationViewController");
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title(), "我的资讯");
  EXPECT_DOUBLE_EQ(menu->newsPanel()->frame().height(), 251);
  EXPECT_DOUBLE_EQ(menu->cardPanel()->frame().y(), 271);
  keepScreen("news-menu.png");

  ASSERT_TRUE(driver.tap(menu->view()->viewWithTag(54)));
  answer();
  auto news = top<MyInformationListViewController>();
  ASSERT_TRUE(news);
  EXPECT_EQ(news->title(), "养老/子女教育");
  // The newest request is the one to read, because the card list further down asks the same
  // service "5087" again.
  EXPECT_EQ(receivedBodies("5087").back().value("type", ""), "54");
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 6);
  // Six rows are fewer than a page of ten, so there is nothing more to load and pulling up is
  // switched off.
  EXPECT_FALSE(news->refreshControl()->bottomEnabled());
  ASSERT_TRUE(driver.tap(newsRow(news, 0)));
  answer();
  auto page = top<MyInformationListDetailViewController>();
  ASSERT_TRUE(page);
  EXPECT_EQ(page->title(), "养老/子女教育");
  // Two screens lie over the menu, the page and the list under it, so two pops are needed before
  // the next tile can be tapped.
  stack()->popViewControllerAnimated(false);
  stack()->popViewControllerAnimated(false);
  driver.settle();

  ASSERT_TRUE(driver.tap(menu->view()->viewWithTag(2)));
  answer();
  auto cards = top<MyGreetingCardListViewController>();
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->title(), "节日贺卡");
  // The tile's tag is the number 2, but the request carries the two-digit text "02".
  EXPECT_EQ(receivedBodies("5087").back().value("type", ""), "02");
  EXPECT_EQ(cards->tableV()->numberOfRowsInSection(0), 2);
}

// While more is to come, pageNo is the page to ask for next: 2 after the first ten rows, 3 after
// twenty. It moves on only when a page has arrived, so the two failures leave it at 3 and the next
// pull asks for page 3 again. The last page, which brings the count to 25, leaves it at 3 and
// switches pulling off instead.
TEST_F(News, HealthNewsPagesToTwentyFiveAndAFailedPageIsAskedAgain) {
  auto news = openNews(52);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->pageNo(), 2);
  EXPECT_TRUE(news->refreshControl()->bottomEnabled());
  pullUp(news->tableV());
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 20);
  // With "times" at 1 the fault is spent on the very next request, so the pull after it meets a
  // normal answer unless another fault is set.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5087"}, {"fault", "drop"}, {"times", 1}}));
  pullUp(news->tableV());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 20) << "a failed page 3 keeps pages 1-2";
  EXPECT_EQ(news->pageNo(), 3);
  EXPECT_TRUE(news->noDataView()->isHidden());
  EXPECT_EQ(news->refreshControl()->refreshingDirection(), 0) << "the pull-up state ended";
  // The alert has to go before the next failure, because the checks compare the complete list of
  // alert messages and a leftover one would be counted there too.
  dismissAlerts();
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "5087"}, {"fault", "refuse"}, {"message", "查询过于频繁"}, {"times", 1}}));
  pullUp(news->tableV());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"查询过于频繁"}) << "a refusal says why";
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 20);
  EXPECT_EQ(news->refreshControl()->refreshingDirection(), 0);
  dismissAlerts();
  pullUp(news->tableV());
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 25);
  EXPECT_EQ(news->pageNo(), 3);
  EXPECT_FALSE(news->refreshControl()->bottomEnabled());
  keepScreen("news-list.png");
}

// A list's first page is the screen: whichever way it fails, the list says
// why, and its retry asks for the first page and shows it.
TEST_F(News, AFirstPageThatFailsSaysWhyAndItsRetryShowsIt) {
  for (const auto& way : testsupport::failedAnswers("网络异常")) {
    SCOPED_TRACE(way.name);
    // The fault is set before the list opens, since opening it already asks for the first page. It
    // strikes once, so the retry gets the real answer and its ten rows.
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, "5087")));
    auto news = openNews(52);
    ASSERT_TRUE(news);
    EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 0);
    // A fatal failure inside a helper returns only from the helper. The wrapper makes it end this
    // test as well, so the row checks below do not run on a list whose retry failed.
    ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*news, way.reason));
    EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 10);
    EXPECT_EQ(news->pageNo(), 2);
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

// A server whose total overstates its rows: the first page with nothing on
// it ends the list, and a pull past it asks for nothing.
TEST_F(News, AnEmptyPageEndsTheListWhateverTheTotalSays) {
  // Twelve rows under a total of 30 make page 1 with ten rows, page 2 with two and page 3 with
  // none. The short second page does not end the list, because the total still promises more; the
  // empty third one does.
  nlohmann::json rows = nlohmann::json::array();
  for (int i = 1; i <= 12; ++i)
    rows.push_back(
        {{"informationId", std::to_string(900 + i)}, {"title", "第" + std::to_string(i) + "条"}});
  ASSERT_TRUE(plantNews(30, rows));
  auto news = openNews(52);
  ASSERT_TRUE(news);
  // Two pulls are enough here. The bound of five only stops the loop if the list should fail to
  // end, so that the test fails on its checks and does not hang.
  for (int pulls = 0; news->refreshControl()->bottomEnabled() && pulls < 5; ++pulls)
    pullUp(news->tableV());
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 12);
  EXPECT_FALSE(news->refreshControl()->bottomEnabled());
  // This pull is made after the list has ended. Had it asked for anything, a fourth page number
  // would stand in the list compared below.
  pullUp(news->tableV());
  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5087")) pages.push_back(body.value("pageNo", ""));
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3"}));
}

// 产品资讯 lists the demo world's news of the products on sale.
TEST_F(News, ProductNewsListsItsNews) {
  auto news = openNews(55);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 6);
  EXPECT_TRUE(news->noDataView()->isHidden());
  auto row = newsRow(news, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->titleL()->text(), "稳盈两全保险(万能型)开通闪购");
}

TEST_F(News, AnEmptyCategoryShowsTheNoDataPicture) {
  // A total of 0 with no rows is a successful answer, so the picture is expected to come from an
  // empty category and not from a failed request.
  ASSERT_TRUE(plantNews(0, nlohmann::json::array()));
  auto empty = openNews(55);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->tableV()->numberOfRowsInSection(0), 0);
  EXPECT_FALSE(empty->noDataView()->isHidden());
  EXPECT_FALSE(empty->refreshControl()->bottomEnabled());
}

TEST_F(News, RowsShowTheirOwnLinesAndTheSummaryCutToTheScreenWidth) {
  // The second health item's summary, its own (31 units long).
  const std::string summary = "读懂体检报告中的关键指标,及早发现健康隐患,做好家庭健康规划。";
  struct Case {
    const char* width;
    std::string shown;
  };
  // The first 21 units end after "健康隐患" and the first 30 after "健康规划", so at 375 only the closing
  // full stop is lost and replaced by dots. At 414 the limit of 35 exceeds the 31 units and the
  // text stays whole. The ASCII commas count as one unit like the characters.
  for (const auto& c :
       std::vector<Case>{{"320", "读懂体检报告中的关键指标,及早发现健康隐患..."},
                         {"360", "读懂体检报告中的关键指标,及早发现健康隐患..."},
                         {"375", "读懂体检报告中的关键指标,及早发现健康隐患,做好家庭健康规划..."},
                         {"414", summary}}) {
    // The width is set before the list opens, and a new list is opened for each width, so no cell
    // laid out for an earlier width is read.
    platform::Settings::shared().set(platform::setting::kScreenWidth, c.width);
    auto news = openNews(52);
    ASSERT_TRUE(news);
    auto row = newsRow(news, 1);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->messageL()->text(), c.shown) << c.width;
    EXPECT_EQ(row->titleL()->text(), "体检报告怎么看");
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
  // The width returns to 320 because the bottom line's frame is checked against exactly that width
  // below.
  platform::Settings::shared().set(platform::setting::kScreenWidth, "320");

  auto news = openNews(52);
  ASSERT_TRUE(news);
  auto first = newsRow(news, 0);
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->topLine()->isHidden());
  EXPECT_FALSE(first->lineImageV()->isHidden());
  EXPECT_TRUE(first->bottomLine()->isHidden());
  // Far down the list the cells serve other rows: only the last shows the
  // line across the bottom, none the line across the top.
  auto last = newsRow(news, 9);
  ASSERT_TRUE(last);
  EXPECT_TRUE(last->topLine()->isHidden());
  EXPECT_TRUE(last->lineImageV()->isHidden());
  EXPECT_FALSE(last->bottomLine()->isHidden());
  EXPECT_EQ(last->bottomLine()->frame(), platform::ui::Rect(0, 84, 320, 1));
  // Going back up to row 5 after row 9 checks that a cell drops the marks of the first and last
  // rows when it serves one in between.
  auto middle = newsRow(news, 5);
  ASSERT_TRUE(middle);
  EXPECT_TRUE(middle->topLine()->isHidden());
  EXPECT_TRUE(middle->bottomLine()->isHidden());
  EXPECT_FALSE(middle->lineImageV()->isHidden());
}

TEST_F(News, ThePageSharesItsTitleSummaryLinkAndPicture) {
  auto news = openNews(52);
  ASSERT_TRUE(news);
  struct Case {
    int row;
    std::string newsId;
    bool hasPicture;
  };
  // The two rows cover both kinds of thumbnail: item 802000 has a picture and is shared with the
  // picture's address, while 802001 has none and is shared with the bundled image share_zixun.png.
  for (const auto& c : std::vector<Case>{{0, "802000", true}, {1, "802001", false}}) {
    ASSERT_TRUE(driver.tap(newsRow(news, c.row)));
    answer();
    auto page = top<MyInformationListDetailViewController>();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->title(), "健康");
    EXPECT_NE(page->webV()->url().find("/vek/servlet/informationDetailServlet?id=" + c.newsId +
                                       "&type=52"),
              std::string::npos);
    ASSERT_TRUE(page->pageOverlay());
    EXPECT_FALSE(page->pageOverlay()->isShowing()) << "the overlay goes with the load";
    EXPECT_FALSE(page->webV()->stringByEvaluatingJavaScript("document.body.innerText").empty());

    // The count is taken before the share starts, as the level to which it must have returned once
    // the panel is up.
    const size_t watching = page->departureObserverCount();
    ASSERT_TRUE(tapBarItem());
    // The panel appears only after the picture fetch has ended, so one settle may come too early.
    // Settling inside the condition lets the interface move on between two looks.
    EXPECT_TRUE(waitFor([&] {
      driver.settle();
      return driver.find<ShareView>() != nullptr;
    }));
    EXPECT_EQ(page->departureObserverCount(), watching) << "a finished fetch leaves no watcher";
    const auto record = shareToFriend();
    ASSERT_TRUE(record);
    // The expected title and summary come from the list's own data at the row tapped, so the check
    // follows the item through list and page to the share.
    EXPECT_EQ(record->content.title, news->resouceArr()[static_cast<size_t>(c.row)]["title"]);
    EXPECT_EQ(record->content.text, news->resouceArr()[static_cast<size_t>(c.row)]["summary"]);
    EXPECT_EQ(record->content.url, page->pageUrl());
    if (c.hasPicture) {
      EXPECT_NE(record->content.thumbnailUrl.find("getNewsPictureServlet?infoId=" + c.newsId),
                std::string::npos);
    } else {
      ASSERT_TRUE(record->content.thumbnail);
      EXPECT_EQ(record->content.thumbnail->name(), "share_zixun.png");
    }
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

// On this machine, without WeChat, nothing leaves it: no share is claimed;
// the page's link is copied for the person to paste elsewhere, and the alert
// says both.
TEST_F(News, WithoutWeChatASharedPageIsCopiedAndNoSuccessClaimed) {
  // This overrides the "1" from SetUp and has to come before the share. The pasteboard is emptied
  // so that a link found on it was put there by this test.
  platform::Settings::shared().set(platform::setting::kWechatInstalled, "0");
  platform::ui::Pasteboard::general().reset();
  auto news = openNews(52);
  ASSERT_TRUE(news);
  ASSERT_TRUE(driver.tap(newsRow(news, 0)));
  answer();
  auto page = top<MyInformationListDetailViewController>();
  ASSERT_TRUE(page);
  ASSERT_TRUE(tapBarItem());
  ASSERT_TRUE(waitFor([&] {
    driver.settle();
    return driver.find<ShareView>() != nullptr;
  }));
  for (int tag : {ShareView::kFriendTag, ShareView::kMomentsTag}) {
    SCOPED_TRACE(tag);
    auto panel = driver.find<ShareView>();
    // If choosing the first target closed the panel, the bar item opens a new one for the second.
    // The lambda captures by reference, so the panel it finds lands in the variable used for the
    // tap below.
    if (!panel) {
      ASSERT_TRUE(tapBarItem());
      ASSERT_TRUE(waitFor([&] {
        driver.settle();
        return (panel = driver.find<ShareView>()) != nullptr;
      }));
    }
    ASSERT_TRUE(driver.tap(panel->viewWithTag(tag)));
    driver.settle();
    EXPECT_EQ(alertMessages(),
              std::vector<std::string>{"没有安装微信客户端，无法进行微信分享，链接已复制"});
    EXPECT_TRUE(ShareService::shared().records().empty());
    EXPECT_EQ(platform::ui::Pasteboard::general().string(), page->pageUrl());
    dismissAlerts();
  }
}

TEST_F(News, WithThePictureStalledThePageStaysUsableAndAGonePageSharesNothing) {
  auto news = openNews(52);
  ASSERT_TRUE(news);
  ASSERT_TRUE(driver.tap(newsRow(news, 0)));
  answer();
  auto page = top<MyInformationListDetailViewController>();
  ASSERT_TRUE(page);
  // The gate has to exist before the bar item is tapped, because that tap starts the fetch it is
  // to hold back. Until it opens, the page stays in its fetching state without a panel.
  auto picture = platform::AnswerGate::forUrlContaining("getNewsPictureServlet");
  ASSERT_TRUE(tapBarItem());
  driver.settle();
  EXPECT_TRUE(page->fetchingPicture());
  EXPECT_FALSE(driver.find<ShareView>());
  // The screen still answers: back goes back.
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_EQ(topOfStack(), news);
  // The page's fetch went with it: the picture's late answer reaches nothing.
  picture.open();
  // Requests settle first, so the released answer has really arrived, and then the interface, so a
  // panel it might open would be visible to the check.
  settleRequests();
  driver.settle();
  EXPECT_FALSE(driver.find<ShareView>()) << "no panel for a page that has gone";
}

TEST_F(News, AnImageViewKeepsOnlyThePictureOfItsLatestLoad) {
  auto view = std::make_shared<platform::ui::ImageView>(platform::ui::Rect(0, 0, 86, 64));
  // The first picture comes late, after the second.
  auto late = platform::AnswerGate::forUrlContaining("infoId=802000");
  kit::fetchPictureAtUrl(view, nullptr, information_addresses::newsPicture("802000"));
  // The second load starts only when the first request is known to be waiting at the gate.
  // Otherwise the two could start in either order and the test would not show a late answer.
  ASSERT_TRUE(waitFor([&] { return late.holding() == 1; }));
  kit::fetchPictureAtUrl(view, nullptr, information_addresses::newsPicture("802003"));
  // The second address holds infoId=802003 and so passes the gate. As the first load is still
  // held, the first image to appear must belong to the second.
  ASSERT_TRUE(waitFor([&] {
    driver.wait(0.1);
    return view->image() != nullptr;
  }));
  const auto latest = view->image();
  late.open();
  settleRequests();
  driver.settle();
  EXPECT_EQ(view->image(), latest) << "the earlier load's late picture is not shown";
}

TEST_F(News, EachCardRowShowsItsOwnCardsPicture) {
  auto cards = open<MyGreetingCardListViewController>("MyGreetingCardListViewController",
                                                      {{"typeStr", "01"}});
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->title(), "生日贺卡");
  ASSERT_EQ(cards->tableV()->numberOfRowsInSection(0), 3);
  keepScreen("card-list.png");
  std::vector<std::string> asked;
  for (const auto& call : servletCalls("getPictureServlet"))
    asked.push_back(call.value("pictureId", ""));
  for (int row = 0; row < 3; ++row) {
    cards->tableV()->scrollToRowAtIndexPath(IndexPath{0, row},
                                            platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    auto cell = std::dynamic_pointer_cast<MyGreetingCardListTableViewCell>(
        cards->tableV()->cellForRowAtIndexPath(IndexPath{0, row}));
    ASSERT_TRUE(cell);
    // The picture comes through a request of its own, so the requests have to finish, and the
    // screen settle, before the cell's image is read.
    settleRequests();
    driver.settle();
    EXPECT_EQ(cell->titleL()->text(), cards->resouceArr()[static_cast<size_t>(row)]["title"]);
    ASSERT_TRUE(cell->imageV()->image());
    EXPECT_EQ(cell->imageV()->image()->name().find("homePage_heka"), std::string::npos)
        << "the card's picture came";
  }
}

// The fixture adds the way into the card editor. openCard opens the first card of type "03", and
// edit opens its editor, replaces the whole text and leaves the keyboard away, so a test can go
// straight on to the done button. Both return null when a step fails.
class CardEditing : public News {
 protected:
  std::shared_ptr<MyGreetingCardDetailViewController> openCard() {
    auto cards = open<MyGreetingCardListViewController>("MyGreetingCardListViewController",
                                                        {{"typeStr", "03"}});
    if (!cards || !driver.tap(cards->tableV()->cellForRowAtIndexPath(IndexPath{0, 0})))
      return nullptr;
    answer();
    return top<MyGreetingCardDetailViewController>();
  }
  // Opens the editor and puts the text into it.
  std::shared_ptr<MyGreetingCardDetailModifyView> edit(
      const std::shared_ptr<MyGreetingCardDetailViewController>& card, const std::string& text) {
    if (!driver.tap(card->modifiBtn())) return nullptr;
    driver.settle();
    // The editor is read after the tap, since opening it is what gives the card its current
    // editor.
    auto editor = card->editor();
    if (!editor || !driver.tap(editor->textView())) return nullptr;
    // The length is in UTF-8 bytes and so at least the number of characters: the 19 characters of
    // the card's text, three bytes each, ask for 57 deletions. The surplus finds an empty text,
    // and the new text then stands alone.
    const auto length = editor->textView()->text().size();
    driver.deleteBackward(static_cast<int>(length));
    driver.typeText(text);
    // Beside the text: the keyboard goes and "完成" shows.
    driver.tapText("修改贺卡内容");
    return editor;
  }
  bool onScreen(const std::shared_ptr<MyGreetingCardDetailModifyView>& editor) const {
    // A null editor counts as not on screen, as does one that still exists but has been taken out
    // of its window. Tests keep their pointer to a closed editor and can therefore ask.
    return editor && editor->window() != nullptr;
  }
};

// The card is shared, edited and saved twice, then shared again. The first share fixes the card's
// own text and plain address as the starting point; the last must carry the second text and the
// address the card then shows.
TEST_F(CardEditing, TwoSavesReloadWithTheSecondIdAndAShareSendsTheSecondText) {
  auto card = openCard();
  ASSERT_TRUE(card);
  EXPECT_EQ(card->title(), "问候贺卡");
  const std::string plainPage = card->urlStr();
  EXPECT_NE(plainPage.find("informationDetailServlet?id=9006&type=03"), std::string::npos);

  ASSERT_TRUE(driver.tap(card->shareBtn()));
  driver.settle();
  auto before = shareToFriend();
  ASSERT_TRUE(before);
  EXPECT_EQ(before->content.text, "天气转凉，注意添衣保暖，祝您身体健康！");
  EXPECT_EQ(before->content.url, plainPage);
  EXPECT_EQ(before->content.title, "天冷加衣");
  ASSERT_TRUE(before->content.thumbnail);
  EXPECT_EQ(before->content.thumbnail->name(), "share_heka.png");

  for (const std::string text : {"王阿姨，天冷多穿衣！", "李叔叔，注意保暖！"}) {
    auto editor = edit(card, text);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->textView()->text(), text);
    ASSERT_TRUE(driver.tap(editor->doneBtn()));
    answer();
    EXPECT_FALSE(onScreen(editor)) << "a save closes the editor";
  }
  const auto saves = receivedBodies("5088");
  ASSERT_EQ(saves.size(), 2u);
  // Both saves name the card itself, 9006, so the second edit is saved against the card and not
  // against the first edit.
  for (const auto& save : saves) EXPECT_EQ(save.value("cardId", ""), "9006");
  EXPECT_EQ(saves[1].value("cardContent", ""), "李叔叔，注意保暖！");
  EXPECT_NE(card->urlStr().find("&modifyId="), std::string::npos);
  // The web view must have loaded the new address, not merely the card noted it; the page's text
  // is then checked for the second greeting.
  EXPECT_EQ(card->webV()->url(), card->urlStr());
  EXPECT_NE(card->webV()->stringByEvaluatingJavaScript("document.body.innerText").find("李叔叔"),
            std::string::npos);

  ASSERT_TRUE(driver.tap(card->shareBtn()));
  driver.settle();
  auto after = shareToFriend();
  ASSERT_TRUE(after);
  EXPECT_EQ(after->content.text, "李叔叔，注意保暖！");
  EXPECT_EQ(after->content.url, card->urlStr());

  // A new editor starts from the card's own text again.
  ASSERT_TRUE(driver.tap(card->modifiBtn()));
  driver.settle();
  EXPECT_EQ(card->editor()->textView()->text(), "天气转凉，注意添衣保暖，祝您身体健康！");
  keepScreen("card-editor.png");
}

TEST_F(CardEditing, DoneReadsFromTheStartAndStaysAboveTheKeyboardWhileTyping) {
  for (const double height : {568.0, 480.0}) {
    SCOPED_TRACE(height);
    // The height is set before the card opens, so the card and its editor are laid out for it.
    useScreenHeight(height);
    auto card = openCard();
    ASSERT_TRUE(card);
    ASSERT_TRUE(driver.tap(card->modifiBtn()));
    driver.settle();
    auto editor = card->editor();
    ASSERT_TRUE(editor);
    // The card's text is there: "完成" is the white-on-orange button at once.
    EXPECT_TRUE(editor->doneBtn()->isUserInteractionEnabled());
    EXPECT_EQ(editor->doneBtn()->titleColorForState(platform::ui::kControlStateNormal),
              std::optional(platform::ui::Color::whiteColor()));
    const auto face = editor->doneBtn()->backgroundImageForState(platform::ui::kControlStateNormal);
    ASSERT_TRUE(face);
    EXPECT_EQ(face->name().find("homePage_yigouProductUnselect"), std::string::npos)
        << "white on the light grey face";

    ASSERT_TRUE(driver.tap(editor->textView()));
    driver.typeText("！");
    driver.settle();
    const auto& keyboard = platform::ui::Keyboard::shared();
    ASSERT_TRUE(keyboard.isVisible());
    auto window = editor->window();
    ASSERT_TRUE(window);
    // Both frames are taken in window coordinates, so they can be compared with the keyboard's.
    // The two checks bound the panel from both sides: the done button ends at or above the
    // keyboard's top edge, and the panel does not slide under the status bar to achieve that.
    EXPECT_LE(screentest::frameIn(*editor->doneBtn(), *window).maxY(), keyboard.frame().y());
    EXPECT_GE(screentest::frameIn(*editor, *window).y(), platform::ui::Screen::kStatusBarHeight);
    ASSERT_TRUE(driver.tapText("修改贺卡内容"));
    driver.settle();
    EXPECT_EQ(editor->center().y, window->bounds().midY()) << "back in the middle";
    ASSERT_TRUE(driver.tap(editor->closeBtn()));
    driver.settle();
    // Going back to the root clears away card and list, so the second height starts from the same
    // place as the first.
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(CardEditing, AnEmptyTextGreysDoneAndTheDimmingLayerClosesWithoutSaving) {
  auto card = openCard();
  ASSERT_TRUE(card);
  auto editor = edit(card, "");
  ASSERT_TRUE(editor);
  const auto grey = std::optional(platform::ui::Color::rgb(0xb7, 0xb7, 0xb7));
  EXPECT_EQ(editor->textView()->text(), "请输入") << "an empty text shows the stand-in";
  EXPECT_FALSE(editor->doneBtn()->isUserInteractionEnabled());
  EXPECT_EQ(editor->doneBtn()->titleColorForState(platform::ui::kControlStateNormal), grey);
  ASSERT_TRUE(driver.tap(editor->textView()));
  EXPECT_EQ(editor->textView()->text(), "") << "editing empties the stand-in";
  // Blanks are ignored when deciding whether there is a text, but they are not removed: after more
  // typing the text is still "  新年好" with both in front.
  driver.typeText("  ");
  EXPECT_FALSE(editor->doneBtn()->isUserInteractionEnabled()) << "blanks count as empty";
  driver.typeText("新年好");
  EXPECT_TRUE(editor->doneBtn()->isUserInteractionEnabled());
  EXPECT_EQ(editor->doneBtn()->titleColorForState(platform::ui::kControlStateNormal),
            std::optional(platform::ui::Color::whiteColor()));
  ASSERT_TRUE(driver.tapText("修改贺卡内容"));
  EXPECT_EQ(editor->textView()->text(), "  新年好") << "any other text stays";

  // The point lies 5 points from the left edge, beside the panel, so the tap meets the dimming.
  // The text could be saved by now, so the absence of a "5088" request shows that closing this way
  // does not save it.
  ASSERT_TRUE(driver.tapAt({5, 100}));  // the dimming layer
  driver.settle();
  EXPECT_FALSE(onScreen(editor));
  EXPECT_TRUE(receivedBodies("5088").empty());
}

// On the desktop the pointer over the editor shows what a click does: a hand
// over its buttons and over the dimming that closes it, the text beam over
// the text, and the arrow over the panel's caption and blank parts, whose tap
// only puts the keyboard away.
TEST_F(CardEditing, TheHandShowsOnlyOverWhatATapUses) {
  auto card = openCard();
  ASSERT_TRUE(card);
  auto editor = edit(card, "新年好");
  ASSERT_TRUE(editor);
  using platform::render::PointerShape;
  platform::render::HostInput desktop;
  auto middleOf = [](const platform::ui::View& view) {
    // Converting to a null view gives window coordinates, the same kind of point as the fixed {5,
    // 100} in the table below.
    return view.convertPoint(view.bounds().center(), nullptr);
  };
  auto caption = driver.findByText("修改贺卡内容");
  ASSERT_TRUE(caption);
  // The panel moves while the keyboard is up. edit has already put the keyboard away, so the
  // positions measured here still hold when the pointer is placed.
  const auto panel = editor->convertRect(editor->bounds(), nullptr);
  struct Case {
    const char* what;
    platform::ui::Point at;
    PointerShape shape;
  };
  const Case cases[] = {
      {"完成", middleOf(*editor->doneBtn()), PointerShape::Hand},
      {"the text", middleOf(*editor->textView()), PointerShape::IBeam},
      {"the caption", middleOf(*caption), PointerShape::Arrow},
      {"the panel's corner", {panel.minX() + 3, panel.minY() + 3}, PointerShape::Arrow},
      {"the dimming", {5, 100}, PointerShape::Hand},
  };
  for (const Case& c : cases) EXPECT_EQ(desktop.pointerShapeAt(c.at), c.shape) << c.what;
}

// On the desktop Escape, while the text is edited, asks first whether the
// typed text may go; agreed, the typing ends and the editor closes without
// saving.
TEST_F(CardEditing, EscapeWhileTypingAsksThenClosesTheEditorWithoutSaving) {
  auto card = openCard();
  ASSERT_TRUE(card);
  ASSERT_TRUE(driver.tap(card->modifiBtn()));
  driver.settle();
  auto editor = card->editor();
  ASSERT_TRUE(editor);
  ASSERT_TRUE(driver.tap(editor->textView()));
  driver.typeText("新年好");
  // Escape is to meet a text being edited, so the test makes sure the typing is still going on.
  // For that reason it types here itself and does not use edit, which would end it.
  ASSERT_TRUE(editor->textView()->isFirstResponder());
  platform::render::HostInput desktop;
  desktop.key(platform::render::HostKey::Escape);
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"放弃已填写的内容？"});
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  EXPECT_FALSE(editor->textView()->isFirstResponder());
  EXPECT_FALSE(platform::ui::Keyboard::shared().currentInput());
  EXPECT_FALSE(onScreen(editor)) << "one Escape closes the editor";
  EXPECT_FALSE(editor->overlayView()->window()) << "with its dimming layer";
  EXPECT_TRUE(receivedBodies("5088").empty());
  EXPECT_TRUE(card->view()->window()) << "the card stays";
}

TEST_F(CardEditing, ARefusalOrAFailureKeepsTheEditorOpen) {
  auto card = openCard();
  ASSERT_TRUE(card);
  const std::string page = card->urlStr();
  auto editor = edit(card, "祝您平安");
  ASSERT_TRUE(editor);
  struct Case {
    nlohmann::json fault;
    std::string alert;
  };
  // The three ways differ in where the alert's words come from: a refusal shows the server's
  // message, an answer with only code 201 shows the general failure text, and a dropped connection
  // shows the network text.
  const std::vector<Case> cases = {
      {{{"fault", "refuse"}, {"message", "贺卡不存在"}}, "贺卡不存在"},
      {{{"fault", "answer"}, {"answer", {{"code", 201}}}}, "获取失败!"},
      {{{"fault", "drop"}}, "网络异常"},
  };
  for (const auto& c : cases) {
    // The case is const, so its fault is copied before the service and the count are added.
    // Striking once, it leaves nothing behind for the next case.
    nlohmann::json fault = c.fault;
    fault["serviceCode"] = "5088";
    fault["times"] = 1;
    ASSERT_TRUE(sim().setFault(fault));
    ASSERT_TRUE(driver.tap(editor->doneBtn()));
    answer();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{c.alert});
    dismissAlerts();
    EXPECT_TRUE(onScreen(editor));
    EXPECT_EQ(editor->textView()->text(), "祝您平安");
  }
  // The address was copied before the first attempt. Being unchanged after three failed saves, it
  // shows that the card still points at the page it had.
  EXPECT_EQ(card->urlStr(), page);
}

}  // namespace
}  // namespace messagetest
