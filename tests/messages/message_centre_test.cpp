// The message centre as a signed-in agent uses it, against agentsim: screens
// opened by class name on the screen fixture.
#include <algorithm>

#include "kit/net_activity.h"
#include "message_test_support.h"
#include "messages/collect_cell.h"
#include "messages/collect_view_controller.h"
#include "messages/mess_age_detail_view_controller.h"
#include "messages/mess_age_view_controller.h"
#include "messages/mess_table_view_cell.h"
#include "messages/message_category_view_controllers.h"
#include "messages/message_cell_parts.h"
#include "messages/message_list_support.h"
#include "messages/message_row_heights.h"
#include "messages/push_message_view_controller.h"
#include "platform/net/answer_gate.h"
#include "platform/render/host_input.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/text_layout.h"
#include "service/request/net_work_shared_instance.h"
#include "support/failed_answers.h"
#include "support/text_geometry.h"

namespace messagetest {
namespace {

using platform::ui::IndexPath;

// The order matters: the hub's titles are compared with this list as a whole, and badges are read
// by one-based position in it, so 业绩战报 is position 1 and 我的收藏 position 9. A tile added in the
// middle shifts the expected badges too.
const std::vector<std::string> kAllTiles = {"业绩战报", "活动通知", "会议通知",
                                            "生日祝福", "我的客户", "保全信息",
                                            "续期信息", "其它信息", "我的收藏"};

// The tiles follow the module list of the suite's agent.
template <const char* User, const char* Password>
class HubOf : public MessagesTest {
 public:
  // The credentials are assigned before the base set-up runs, so anything it does with userName
  // and password already concerns this suite's agent.
  static void SetUpTestSuite() {
    userName = User;
    password = Password;
    MessagesTest::SetUpTestSuite();
  }
  // The two values outlive the suite, so the default account is put back for suites that run later
  // in the same process. That happens after the base tear-down, which still sees the account the
  // suite ran with.
  static void TearDownTestSuite() {
    MessagesTest::TearDownTestSuite();
    userName = "agent01";
    password = "123456";
  }
};

// These are named arrays because a string literal cannot be a template argument, while the address
// of an object with static storage can.
constexpr char kAgent02[] = "agent02";
constexpr char kAgent02Password[] = "654321";
constexpr char kAgent04[] = "agent04";
constexpr char kAgent04Password[] = "222222";
using HubOfAgent02 = HubOf<kAgent02, kAgent02Password>;
using HubOfAgent04 = HubOf<kAgent04, kAgent04Password>;

TEST_F(HubOfAgent02, ShowsOnlyMyCustomersWhichOpensItsCategories) {
  ASSERT_TRUE(openHub());
  EXPECT_EQ(tileTitles(), std::vector<std::string>{"我的客户"});
  ASSERT_TRUE(tapTile("我的客户"));
  auto menu = top<MyCustomerViewController>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title(), "我的客户");
}

TEST_F(HubOfAgent02, AnotherAgentsMessageIsRefused) {
  // The id is refused at the first request, so the screen is up but its table has no rows and the
  // alert carries the reason.
  auto pushed =
      open<PushMessageViewController>("PushMessageViewController", {{"messageId", 30024}});
  ASSERT_TRUE(pushed);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"该消息不存在"});
  EXPECT_EQ(pushed->messObj()->tableClass()->tableObj()->numberOfRowsInSection(0), 0);
  dismissAlerts();
  // A later message asks for the first page again, not page 0.
  pushed->setMessageId(30025);
  // Setting the id and asking for it are separate steps, so the new id has to be in place before
  // refreshUpload sends the request.
  pushed->refreshUpload();
  answer();
  // The empty default makes a request without a pageNo fail as an ordinary mismatch with "1".
  EXPECT_EQ(receivedBodies("5041").back().value("pageNo", ""), "1");
}

TEST_F(HubOfAgent04, ShowsNoTileForAnEmptyModuleList) {
  ASSERT_TRUE(openHub());
  EXPECT_TRUE(tileTitles().empty());
}

using Hub = MessagesTest;

TEST_F(Hub, ShowsEveryTileAndBadgesLandOnTheTilesOfTheirTypes) {
  ASSERT_TRUE(openHub());
  EXPECT_EQ(tileTitles(), kAllTiles);
  EXPECT_EQ(hub->title(), "消息");
  // back() on an empty vector is undefined, so the test stops here if no count was asked for.
  ASSERT_FALSE(receivedBodies("5035").empty());
  EXPECT_EQ(receivedBodies("5035").back().value("messageTypeId", ""), "001");
  // The answer lists the types in another order and leaves "005" out.
  const std::vector<std::string> badges = {"5", "2", "1", "", "2", "1", "2", "1", ""};
  // Positions are one-based, hence i + 1. Position 4, 生日祝福, is the tile of type "005", which the
  // answer leaves out, so its badge is expected empty. Matching badges by their order in the
  // answer instead of by type would put numbers on the wrong tiles.
  for (size_t i = 0; i < badges.size(); ++i) EXPECT_EQ(badgeAt(i + 1), badges[i]) << i + 1;
  keepScreen("messages-hub.png");

  // The fault is armed while the hub is still showing, but the list opened next asks 5036, not
  // 5035. The single refusal is therefore left for the count the hub asks for when it comes back.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5035"}, {"fault", "refuse"}, {"times", 1}}));
  ASSERT_TRUE(tapTile("会议通知"));
  ASSERT_TRUE(top<MessAgeViewController>());
  stack()->popViewControllerAnimated(false);
  answer();
  EXPECT_EQ(badgeAt(1), "5") << "a refused count keeps the badges";
  // Without this check the unchanged "5" would also pass if the hub had never asked again.
  EXPECT_GE(receivedBodies("5035").size(), 2u);
}

// A category menu, a message list and the favourites are made of their
// first answer: whichever way it fails, the screen says why and its retry
// is answered.
TEST_F(Hub, AMenuOrListThatDoesNotComeSaysWhyAndAsksAgain) {
  // Each row pairs a screen with the service code of the request it makes on opening, since the
  // fault has to hit exactly that request. The setup is what the screen needs to know before it
  // asks, such as the message type of a list.
  const struct {
    const char* className;
    nlohmann::json setup;
    const char* code;
    const char* dropped;  // what the screen says of a dropped answer
  } screens[] = {
      {"MyCustomerViewController", nlohmann::json::object(), "5035", "网络异常"},
      {"MessAgeViewController", {{"messageType", "002"}}, "5036", "网络异常"},
      {"CollectViewController", nlohmann::json::object(), "5037", "网络异常"},
  };
  for (const auto& screen : screens) {
    for (const auto& way : testsupport::failedAnswers(screen.dropped)) {
      SCOPED_TRACE(std::string(screen.className) + " " + way.name);
      // The fault must be set before the screen opens, because opening already sends the request
      // it is meant for. It applies once, so the retry gets a real answer.
      ASSERT_TRUE(sim().setFault(testsupport::faultOnce(way, screen.code)));
      auto opened = open<platform::ui::ViewController>(screen.className, screen.setup);
      ASSERT_TRUE(opened);
      // A fatal assertion inside a helper leaves just that helper. The macro ends the test here as
      // well, so the loop does not go on with a screen in an unknown state.
      ASSERT_NO_FATAL_FAILURE(expectSaysWhyAndAsksAgain(*opened, way.reason));
      stack()->popViewControllerAnimated(false);
      driver.settle();
    }
  }
}

// While a sub-menu's categories are on their way, the screen says it waits
// rather than standing blank; the wait ends with the answer.
TEST_F(Hub, ASubMenuSaysItWaitsWhileItsCategoriesAreOnTheirWay) {
  // The session and its tip are looked up again at each call, so the same lambda serves before and
  // after the answer. A missing tip counts as not waiting.
  auto waiting = [this] { return session().netTip() && session().netTip()->isShowing(); };
  for (const char* className :
       {"MyCustomerViewController", "KXSaveDetailViewController", "KXRenewalViewController"}) {
    SCOPED_TRACE(className);
    // The gate has to exist before the screen opens, or the categories could arrive before the
    // wait is looked at.
    auto gate = platform::AnswerGate::forServiceCode("5035");
    auto screen = openScreen<platform::ui::ViewController>(className, nlohmann::json::object());
    ASSERT_TRUE(screen);
    // Half a second passes with the answer still held back, so the next check falls in the middle
    // of the wait.
    driver.wait(0.5);
    EXPECT_TRUE(waiting()) << "a blank screen and no word of the wait";
    // The gate opens before answer() is called, since the held reply has to be let through before
    // it can be taken in and end the wait.
    gate.open();
    answer();
    EXPECT_FALSE(waiting());
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(Hub, EachTileOpensItsScreenTitledWithTheTile) {
  ASSERT_TRUE(openHub());
  // The check is a std::function because the two helpers below return closures of different types,
  // which have to sit in one table.
  struct Case {
    const char* tile;
    std::function<bool(const std::shared_ptr<platform::ui::ViewController>&)> is;
  };
  // This makes a check that the screen is a message list of the given type. A screen of another
  // class gives a null cast and so false, without messageType() being called.
  auto listOf = [](const char* type) {
    return [type](const std::shared_ptr<platform::ui::ViewController>& s) {
      auto list = std::dynamic_pointer_cast<MessAgeViewController>(s);
      return list && list->messageType() == type;
    };
  };
  // The argument carries a type and no value: callers pass a null pointer that is never
  // dereferenced, and decltype recovers the class from it. The check then asks whether the screen
  // is of that class.
  auto a = [](auto* typed) {
    return [](const std::shared_ptr<platform::ui::ViewController>& s) {
      return std::dynamic_pointer_cast<std::remove_pointer_t<decltype(typed)>>(s) != nullptr;
    };
  };
  // Seven of the nine tiles are covered; 活动通知 and 会议通知 are not in the table. Three tiles share one
  // list class and differ in message type, so for them the class alone would not tell a wrong tile
  // from a right one.
  const std::vector<Case> cases = {
      {"业绩战报", listOf("002")},
      {"生日祝福", listOf("005")},
      {"其它信息", listOf("009")},
      {"我的客户", a(static_cast<MyCustomerViewController*>(nullptr))},
      {"保全信息", a(static_cast<KXSaveDetailViewController*>(nullptr))},
      {"续期信息", a(static_cast<KXRenewalViewController*>(nullptr))},
      {"我的收藏", a(static_cast<CollectViewController*>(nullptr))},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(tapTile(c.tile)) << c.tile;
    EXPECT_TRUE(c.is(topOfStack())) << c.tile;
    EXPECT_EQ(topOfStack()->title(), c.tile);
    dismissAlerts();
    stack()->popViewControllerAnimated(false);
    // Coming back to the hub asks for the badge counts again, so that answer is taken in before
    // the next tile is tapped.
    answer();
  }
}

using MessageList = MessagesTest;

TEST_F(MessageList, AchievementReportsPageToTwentyThreeAndARefusedPageIsAskedAgain) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  // A message takes two rows, the card on the even one, so 20 rows are a first page of ten
  // messages.
  EXPECT_EQ(table->numberOfRowsInSection(0), 20);
  EXPECT_TRUE(list->navigationItem()->rightBarButtonItem());

  pullUp(table);
  EXPECT_EQ(table->numberOfRowsInSection(0), 40);
  // The refusal hits the request for page 3. Its text is set here, so finding it in the alert
  // shows that the service's own words reach the agent.
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", "5036"}, {"fault", "refuse"}, {"message", "查询失败"}, {"times", 1}}));
  pullUp(table);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"查询失败"});
  dismissAlerts();
  EXPECT_EQ(table->numberOfRowsInSection(0), 40);
  // A dropped answer brings no text of its own, so the alert falls back to the general network
  // message. The rows loaded before stay, as the next pull adds to them.
  ASSERT_TRUE(sim().setFault({{"serviceCode", "5036"}, {"fault", "drop"}, {"times", 1}}));
  pullUp(table);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  pullUp(table);
  // The last page brings three messages: 23 in all, two rows each, makes 46. With nothing more to
  // load the footer goes away.
  EXPECT_EQ(table->numberOfRowsInSection(0), 46);
  EXPECT_FALSE(list->messObj()->hasLoadMoreFooter());

  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5036")) {
    pages.push_back(body.value("pageNo", ""));
    EXPECT_EQ(body.value("messageType", ""), "002");
  }
  // The page number may move on only when a page has arrived. Page 3 is asked for three times,
  // refused, dropped and then answered; counting up at the request would have skipped to 4 and 5.
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "3", "3"}))
      << "a refused and a failed page are both asked again";
}

TEST_F(MessageList, TheDesktopsWheelOnPastTheEndLoadsTheNextPage) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  ASSERT_EQ(table->numberOfRowsInSection(0), 20);
  platform::render::HostInput desktop;
  // The point is converted out of the table's own coordinates because the host input takes its
  // position from outside the table. The top of the bounds is added so that the middle is right
  // wherever the bounds begin.
  const auto middle = table->convertPoint(
      {table->bounds().midX(), table->bounds().minY() + table->bounds().height() / 2}, nullptr);
  // Notch by notch to the end and three more.
  for (int i = 0; i < 500 && table->contentOffset().y < table->maximumContentOffset().y; ++i)
    desktop.wheel(middle, 0, -1, false);
  // These notches come when the table can go no further, and it is they that have to ask for the
  // next page. The loop before them is capped at 500, so a table that never moves fails the test
  // instead of hanging it.
  for (int i = 0; i < 3; ++i) desktop.wheel(middle, 0, -1, false);
  driver.wait(1.6);
  answer();
  EXPECT_EQ(table->numberOfRowsInSection(0), 40);
  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5036")) pages.push_back(body.value("pageNo", ""));
  // Three notches past the end ask for one page, not three.
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2"}));
}

// A tapped message that does not come says why in an alert, the list stays,
// and the next tap opens it.
TEST_F(MessageList, ATappedMessageThatDoesNotComeSaysWhy) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  for (const auto& row : testsupport::failedAnswers("网络异常")) {
    SCOPED_TRACE(row.name);
    // Each way of failing is used up by one tap, so after the loop no fault is left and the last
    // tap gets its message.
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, "5041")));
    // Row 2 is the second message, since row 1 belongs to the first one's pair.
    auto cell = table->cellForRowAtIndexPath(IndexPath{0, 2});
    ASSERT_TRUE(cell);
    ASSERT_TRUE(driver.tap(cell));
    answer();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{row.reason});
    dismissAlerts();
    // Comparing with the very list that was opened shows that no detail screen was pushed over it
    // and that it was not replaced.
    EXPECT_EQ(top<MessAgeViewController>(), list);
  }
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath(IndexPath{0, 2})));
  answer();
  EXPECT_TRUE(top<MessAgeDetailViewController>());
  EXPECT_TRUE(alertMessages().empty());
}

TEST_F(MessageList, ADetailsAttachmentsGoToTheDownloadManager) {
  // The probe's record is static and would still hold openings from earlier tests, which would
  // spoil the count of three at the end.
  DownloadProbe::openings.clear();
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  auto cell =
      std::dynamic_pointer_cast<MessTableViewCell>(table->cellForRowAtIndexPath(IndexPath{0, 2}));
  ASSERT_TRUE(cell);
  ASSERT_TRUE(driver.tap(cell));
  answer();
  auto detail = top<MessAgeDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "消息详情");
  // The id goes out as a number here, while the pushed message screen sends it as a string.
  EXPECT_EQ(receivedBodies("5041").back()["messageId"], cell->voObj()->messageId);
  ASSERT_TRUE(driver.findByText("附件下载"));
  ASSERT_TRUE(driver.findByText("晨会录音.wav"));
  keepScreen("messages-detail.png");

  // The manager gets the attachment under its own field names: what a message calls attachId,
  // attachName and attachType arrives as fileId, fileName and fileType.
  const nlohmann::json handedOver = {
      {"fileId", "1001"}, {"fileName", "产品说明书.pdf"}, {"fileType", "01"}};
  // The second round taps the same link again after coming back, which would fail if the link
  // worked once or if the manager were kept open.
  for (int tap = 0; tap < 2; ++tap) {
    ASSERT_TRUE(driver.tapText("产品说明书.pdf"));
    answer();
    auto manager = top<DownloadProbe>();
    ASSERT_TRUE(manager) << "every tap opens the manager";
    EXPECT_EQ(manager->setup, handedOver);
    stack()->popViewControllerAnimated(false);
    driver.settle();
  }
  ASSERT_TRUE(tapBarItem());
  answer();
  ASSERT_TRUE(top<DownloadProbe>());
  // Two link taps and the bar button make three openings.
  EXPECT_EQ(DownloadProbe::openings.size(), 3u);
  EXPECT_EQ(DownloadProbe::openings.back(), nlohmann::json::object())
      << "the bar button hands nothing over";
}

// A link whose name is longer than a line wraps whole, by words, instead of
// being cut on one line; the links after it move down, one-line links keep
// their 25-point pitch.
TEST_F(MessageList, ALongAttachmentLinkWrapsAndPushesTheNextDown) {
  const std::string longName =
      "Quarterly business report of the head office for the third quarter final version.pdf";
  // The message is handed over in the setup instead of being fetched, so the test can choose a
  // name long enough to wrap, followed by two short ones.
  auto detail = open<MessAgeDetailViewController>(
      "MessAgeDetailViewController",
      {{"resouceDic",
        {{"pushTime", "2026-12-27 09:00"},
         {"content", "季度报告"},
         {"attaches",
          {{{"attachId", "1001"}, {"attachName", longName}, {"attachType", "01"}},
           {{"attachId", "1003"}, {"attachName", "a.doc"}, {"attachType", "02"}},
           {{"attachId", "1004"}, {"attachName", "b.wav"}, {"attachType", "04"}}}}}}});
  ASSERT_TRUE(detail);
  driver.settle();
  // The whole title has to match, so a link whose title had been shortened would not be found.
  const auto linkOf = [&](const std::string& name) {
    return driver.find<platform::ui::Button>(
        [&](const platform::ui::Button& b) { return b.currentTitle() == name; });
  };
  auto first = linkOf(longName);
  auto second = linkOf("a.doc");
  auto third = linkOf("b.wav");
  ASSERT_TRUE(first && second && third);
  // The expected sizes are measured in this font, so they fit the screen only as long as the links
  // are drawn in it too.
  const auto font = platform::ui::Font::systemFont(12);
  const double width = first->frame().width();
  // This guards the test itself: if the name fitted on one line, the checks below would pass
  // without any wrapping.
  ASSERT_GT(platform::ui::measureText(longName, font).width, width) << "longer than a line";
  const auto label = first->titleLabel();
  EXPECT_NE(label->numberOfLines(), 1);
  const double wrapped = platform::ui::measureText(longName, font, width).height;
  EXPECT_GE(first->frame().height(), wrapped);
  // The label gets its frame when the button lays itself out, so its height is read after that. A
  // button tall enough around a label of one line would still cut the name.
  first->layoutIfNeeded();
  EXPECT_GE(label->frame().height(), wrapped) << "every line of the name shows";
  // The second link is placed from the bottom of the first, not from a fixed row height. If the
  // long name makes the first link 30 high, the second starts 40 below the first one's top.
  EXPECT_EQ(second->frame().y(), first->frame().maxY() + 10);
  EXPECT_EQ(third->frame().y() - second->frame().y(), 25);
  auto body = driver.find<platform::ui::Label>(
      [](const platform::ui::Label& l) { return l.text() == "季度报告"; });
  ASSERT_TRUE(body);
  EXPECT_TRUE(body->selectsText()) << "the body is text to select and copy";
  keepScreen("messages-detail-long-link.png");
}

TEST_F(MessageList, ACategoryShowsItsDotUntilItsListIsOpened) {
  auto menu = open<MyCustomerViewController>("MyCustomerViewController");
  ASSERT_TRUE(menu);
  // The menu asks for the counts of its own group, "006", and the lists below it carry longer
  // types that begin with it, such as "00602".
  EXPECT_EQ(receivedBodies("5035").back().value("messageTypeId", ""), "006");
  const auto& table = menu->tableObj();
  // A menu has one row for each category, without the paired rows of the message lists, so rows
  // and positions agree here.
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  std::vector<bool> dots;
  for (int row = 0; row < 3; ++row)
    dots.push_back(!table->cellForRowAtIndexPath(IndexPath{0, row})
                        ->viewWithTag(MessageCategoryMenu::kDotTag)
                        ->isHidden());
  // The dot is on the middle row, 新增客户, which is the category opened next.
  EXPECT_EQ(dots, (std::vector<bool>{false, true, false}));

  ASSERT_TRUE(driver.tapText("新增客户"));
  answer();
  auto list = top<MessAgeViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "新增客户");
  EXPECT_EQ(list->messageType(), "00602");
  // Four rows are two messages.
  EXPECT_EQ(list->messObj()->tableClass()->tableObj()->numberOfRowsInSection(0), 4);
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath{0, 1})
                  ->viewWithTag(MessageCategoryMenu::kDotTag)
                  ->isHidden());
}

// The list marks the messages the agent has not opened, as many as the
// tile's badge counts; an opened one shows unmarked on coming back, and the
// badge and the list opened again count one fewer.
TEST_F(MessageList, UnreadMessagesAreMarkedAsTheTileCountsThem) {
  // The places of the loaded messages whose unread dot shows, each scrolled
  // into sight as a person reads down the list.
  const auto marked = [this](MessAgeViewController& list) {
    // Message i has its card on row 2 * i. A dot counts when it is both unhidden and attached to a
    // window, so a cell that is not on screen does not count. The table is scrolled back to the
    // top at the end, so that the caller can tap a row near the start.
    std::vector<size_t> places;
    const auto& table = list.messObj()->tableClass()->tableObj();
    for (size_t i = 0; i < message_list::messageCount(*list.messObj()); ++i) {
      const IndexPath row{0, static_cast<int>(2 * i)};
      table->scrollToRowAtIndexPath(row, platform::ui::TableViewScrollPosition::Top, false);
      driver.settle();
      auto cell = std::dynamic_pointer_cast<MessTableViewCell>(table->cellForRowAtIndexPath(row));
      if (cell && !cell->unreadDot()->isHidden() && cell->unreadDot()->window())
        places.push_back(i);
    }
    table->scrollToRowAtIndexPath({0, 0}, platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    return places;
  };
  ASSERT_TRUE(openHub());
  // The badge is copied before the list is opened, as it is the figure the marks are compared
  // with. Position 1 is the 业绩战报 tile, which the next line confirms.
  const std::string badge = badgeAt(1);
  ASSERT_EQ(tileTitles().front(), "业绩战报");
  ASSERT_FALSE(badge.empty());
  ASSERT_TRUE(tapTile("业绩战报"));
  auto list = top<MessAgeViewController>();
  ASSERT_TRUE(list);
  const auto before = marked(*list);
  // The walk covers loaded messages, so the two figures agree as long as the unread ones are all
  // on the first page.
  ASSERT_EQ(std::to_string(before.size()), badge);
  keepScreen("messages-list-unread.png");

  const auto& table = list->messObj()->tableClass()->tableObj();
  // before holds message positions, so the first unread one is doubled to get its row.
  ASSERT_TRUE(driver.tap(table->cellForRowAtIndexPath({0, static_cast<int>(2 * before.front())})));
  answer();
  ASSERT_TRUE(top<MessAgeDetailViewController>());
  stack()->popViewControllerAnimated(false);
  answer();
  // The opened message was the first in the vector, so the rest of it is what should still be
  // marked. With places {0, 2, 5}, {2, 5} remain.
  EXPECT_EQ(marked(*list), std::vector<size_t>(before.begin() + 1, before.end()));
  stack()->popToViewController(hub, false);
  answer();
  EXPECT_EQ(badgeAt(1), std::to_string(before.size() - 1));
  ASSERT_TRUE(tapTile("业绩战报"));
  auto again = top<MessAgeViewController>();
  // A different object means that the list was built anew, so its marks come from a fresh answer
  // and not from what the first list remembered.
  ASSERT_TRUE(again && again != list);
  EXPECT_EQ(marked(*again), std::vector<size_t>(before.begin() + 1, before.end()));
}

TEST_F(MessageList, InEditModeEachTickBoxStandsUnderItsMessage) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  ASSERT_TRUE(tapBarItem());
  ASSERT_TRUE(list->editBool());
  // These count how often the loop met the two shapes that could collide with the tick box. If
  // neither occurred, the overlap checks would prove nothing, so both must end above zero.
  int twoLines = 0, withPictures = 0;
  for (int row = 0; row < table->numberOfRowsInSection(0); row += 2) {
    table->scrollToRowAtIndexPath(IndexPath{0, row}, platform::ui::TableViewScrollPosition::Top,
                                  false);
    driver.settle();
    auto cell = std::dynamic_pointer_cast<MessTableViewCell>(
        table->cellForRowAtIndexPath(IndexPath{0, row}));
    ASSERT_TRUE(cell) << row;
    const auto box = cell->Isselect()->frame();
    ASSERT_FALSE(cell->Isselect()->isHidden()) << row;
    // A label higher than 20 points counts as more than one line; the comparison adds 1 or 0.
    twoLines += cell->contentLabel()->frame().height() > 20;
    EXPECT_FALSE(box.intersects(cell->contentLabel()->frame())) << "row " << row;
    for (const auto& slot : cell->pictureBoxes()) {
      ++withPictures;
      // The space to keep clear is the full picture square from the slot's origin, whatever size
      // the slot's own frame has.
      const platform::ui::Rect picture(slot->frame().origin,
                                       {message_cell::kPictureSide, message_cell::kPictureSide});
      EXPECT_FALSE(box.intersects(picture)) << "row " << row;
    }
    // The box has to end inside the cell as well, since moving it below the text could push it
    // past the bottom edge.
    EXPECT_LE(box.maxY(), cell->bounds().height()) << "row " << row;
  }
  EXPECT_GT(twoLines, 0);
  EXPECT_GT(withPictures, 0);
  keepScreen("messages-list-edit-mode.png");
}

TEST_F(MessageList, TheEditPanelShowsItsCaptionsAtTheirOwnSize) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  ASSERT_TRUE(tapBarItem());
  for (const int64_t tag :
       {MessAgeViewController::kDeleteTag, MessAgeViewController::kCollectTag}) {
    auto button =
        std::dynamic_pointer_cast<platform::ui::Button>(list->bottomPanel()->viewWithTag(tag));
    ASSERT_TRUE(button) << tag;
    const auto size = button->frame().size;
    // What draws "删除" or "收藏" fits the button unsqueezed.
    for (const auto& picture :
         {button->imageForState(platform::ui::kControlStateNormal),
          button->backgroundImageForState(platform::ui::kControlStateNormal)}) {
      if (!picture) continue;
      if (picture->isStretchable()) {
        // A stretchable picture may be wider than the button as long as its fixed ends fit: caps
        // of 10 and 10 need a width of 20. A plain picture has to fit in both directions.
        const auto caps = picture->capInsets();
        EXPECT_LE(caps.left + caps.right, size.width) << tag << ": the caps are squeezed";
      } else {
        EXPECT_LE(picture->size().width, size.width) << tag;
        EXPECT_LE(picture->size().height, size.height) << tag;
      }
    }
    // Both pictures missing would pass the loop unexamined, so at least one is required.
    ASSERT_TRUE(button->imageForState(platform::ui::kControlStateNormal) ||
                button->backgroundImageForState(platform::ui::kControlStateNormal));
  }
  keepScreen("messages-edit-panel.png");
}

TEST_F(MessageList, AMessageOpenedFromANotificationShowsAllItsText) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  // The first report is the longest kind: more than two lines.
  auto first = message_list::messageAt(*list->messObj(), 0);
  ASSERT_TRUE(first && first->content);
  const double whole = message_rows::textHeight(*first->content);
  // The text has to be higher than 40 points, or a card limited to two lines would show all of it
  // and the test would pass for the wrong reason.
  ASSERT_GT(whole, 40) << *first->content;
  auto pushed = open<PushMessageViewController>("PushMessageViewController",
                                                {{"messageId", first->messageId}});
  ASSERT_TRUE(pushed);
  const auto& table = pushed->messObj()->tableClass()->tableObj();
  auto cell =
      std::dynamic_pointer_cast<MessTableViewCell>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->contentLabel()->text(), *first->content);
  EXPECT_GE(cell->contentLabel()->frame().height(), whole);
  // Comparing with an empty list, instead of asking whether it is empty, makes a failure print the
  // texts that were cut.
  EXPECT_EQ(screentest::cutTexts(*cell), std::vector<std::string>()) << "cut after two lines";
  EXPECT_LE(cell->contentLabel()->frame().maxY(), cell->bounds().height());
}

// A pushed message that does not come says why on its screen, and the retry
// shows it.
TEST_F(MessageList, APushedMessageThatDoesNotComeSaysWhyAndTheRetryShowsIt) {
  // Said as every screen says it: the alert, then the state.
  const auto rows = testsupport::failedAnswers("网络异常");
  // The first lambda opens the screen under each kind of failure, and the second checks it once
  // the retry has been answered. It also pops the screen, so that the next round starts from the
  // same stack.
  expectEachFailureSaysWhyAndAsksAgain(
      rows, "5041",
      [&](const testsupport::FailedAnswer&) {
        auto pushed =
            open<PushMessageViewController>("PushMessageViewController", {{"messageId", 30024}});
        return pushed;
      },
      [&](const auto& pushed, const testsupport::FailedAnswer&) {
        EXPECT_FALSE(kit::failureState(*pushed).view()->isVisibleOnScreen());
        EXPECT_TRUE(driver.findByTextContaining("金秋感恩季"));
        // The retry asks for page 1 again, so a failed first request must not move the page number
        // on.
        EXPECT_EQ(receivedBodies("5041").back().value("pageNo", ""), "1");
        EXPECT_TRUE(alertMessages().empty());
        stack()->popViewControllerAnimated(false);
        driver.settle();
      });
}

TEST_F(MessageList, APushedMessageShowsAsCardsAndReloadsForAnotherId) {
  auto pushed =
      open<PushMessageViewController>("PushMessageViewController", {{"messageId", 30024}});
  ASSERT_TRUE(pushed);
  // One message makes two rows, as in the lists.
  EXPECT_EQ(pushed->messObj()->tableClass()->tableObj()->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(driver.findByTextContaining("金秋感恩季"));
  pushed->setMessageId(30025);
  pushed->refreshUpload();
  answer();
  EXPECT_TRUE(driver.findByTextContaining("海南五日游"));
  // The new message replaces the old one; adding it to the loaded rows would leave both on screen.
  EXPECT_FALSE(driver.findByTextContaining("金秋感恩季"));
  const auto bodies = receivedBodies("5041");
  // Two requests, one on opening and one from refreshUpload, show that setMessageId sends nothing
  // by itself.
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1].value("messageId", ""), "30025");
}

// Deleting and collecting change the agent's messages: suites of their own.
using MessageEditing = MessagesTest;

TEST_F(MessageEditing, DeletingTickedMessagesSendsTheirIdsInListOrder) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "002"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  ASSERT_TRUE(tapBarItem());
  EXPECT_TRUE(list->editBool());
  EXPECT_FALSE(list->bottomPanel()->isHidden());

  // With nothing ticked the panel asks for a choice first. That no request goes out is settled
  // further down, where one deletion is counted in all.
  ASSERT_TRUE(driver.tap(list->bottomPanel()->viewWithTag(MessAgeViewController::kDeleteTag)));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请选择数据"});
  dismissAlerts();

  std::vector<int64_t> expected;
  // The lower message is ticked first and each id is put at the front, so expected ends up in list
  // order while the ticks were made in reverse. Sending the ids in the order of ticking would
  // fail.
  for (int position : {3, 1}) {
    table->scrollToRowAtIndexPath(IndexPath{0, 2 * position},
                                  platform::ui::TableViewScrollPosition::Top, false);
    driver.settle();
    auto cell = std::dynamic_pointer_cast<MessTableViewCell>(
        table->cellForRowAtIndexPath(IndexPath{0, 2 * position}));
    ASSERT_TRUE(cell && !cell->Isselect()->isHidden());
    ASSERT_TRUE(driver.tap(cell->Isselect()));
    expected.insert(expected.begin(), cell->voObj()->messageId);
  }
  keepScreen("messages-list-editing.png");
  ASSERT_TRUE(driver.tap(list->bottomPanel()->viewWithTag(MessAgeViewController::kDeleteTag)));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"确认是否删除"});
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  answer();
  const auto bodies = receivedBodies("5038");
  ASSERT_EQ(bodies.size(), 1u);
  // The ids are numbers in the message but go out as an array of strings.
  EXPECT_EQ(bodies[0]["messageIds"],
            (nlohmann::json{std::to_string(expected[0]), std::to_string(expected[1])}));
  // Two messages gone take four rows with them, from 20 to 16.
  EXPECT_EQ(table->numberOfRowsInSection(0), 16);
  EXPECT_FALSE(list->editBool());
  EXPECT_TRUE(list->bottomPanel()->isHidden());
  EXPECT_TRUE(alertMessages().empty());
  // The selection has to be emptied with the deletion, or ids of messages that no longer exist
  // could go out with the next edit.
  EXPECT_TRUE(list->getSelectMessageIds().empty());
}

// A deletion or a collection whose answer does not come says why; the
// messages stay as they were, ticked, in edit mode.
TEST_F(MessageEditing, ADroppedDeletionOrCollectionSaysWhyAndChangesNothing) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "003"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  const int rows = table->numberOfRowsInSection(0);
  ASSERT_TRUE(tapBarItem());
  auto first =
      std::dynamic_pointer_cast<MessTableViewCell>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
  ASSERT_TRUE(first && driver.tap(first->Isselect()));
  // Both actions work on the same single tick, so the second round also relies on the first having
  // left the message ticked and the list in edit mode.
  for (const auto& [tag, code] : {std::pair{MessAgeViewController::kDeleteTag, "5038"},
                                  std::pair{MessAgeViewController::kCollectTag, "5039"}}) {
    SCOPED_TRACE(code);
    ASSERT_TRUE(sim().setFault({{"serviceCode", code}, {"fault", "drop"}, {"times", 1}}));
    ASSERT_TRUE(driver.tap(list->bottomPanel()->viewWithTag(tag)));
    // Deleting is confirmed in an alert before it is sent, while collecting goes out at once.
    if (tag == MessAgeViewController::kDeleteTag) ASSERT_TRUE(driver.tapAlertButton("确定"));
    answer();
    EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
    dismissAlerts();
    EXPECT_EQ(table->numberOfRowsInSection(0), rows);
    EXPECT_TRUE(list->editBool());
    EXPECT_EQ(list->getSelectMessageIds().size(), 1u);
  }
}

TEST_F(MessageEditing, CollectedMessagesAreListedInTheFavouritesAndCanBeRemoved) {
  auto list = open<MessAgeViewController>("MessAgeViewController", {{"messageType", "003"}});
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  ASSERT_TRUE(tapBarItem());
  auto first =
      std::dynamic_pointer_cast<MessTableViewCell>(table->cellForRowAtIndexPath(IndexPath{0, 0}));
  ASSERT_TRUE(first && driver.tap(first->Isselect()));
  ASSERT_TRUE(driver.tap(list->bottomPanel()->viewWithTag(MessAgeViewController::kCollectTag)));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"收藏成功"});
  dismissAlerts();
  // The type "003" list has three messages, six rows, and collecting takes none away.
  EXPECT_EQ(table->numberOfRowsInSection(0), 6) << "collected messages stay";
  EXPECT_FALSE(list->editBool());

  auto favourites = open<CollectViewController>("CollectViewController");
  ASSERT_TRUE(favourites);
  const auto& favouriteTable = favourites->messObj()->tableClass()->tableObj();
  // The one collected message makes two rows here as well.
  ASSERT_EQ(favouriteTable->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(driver.findByTextContaining("金秋感恩季"));
  keepScreen("messages-favourites.png");

  ASSERT_TRUE(tapBarItem());
  auto card = std::dynamic_pointer_cast<CollectCell>(
      favouriteTable->cellForRowAtIndexPath(IndexPath{0, 0}));
  ASSERT_TRUE(card);
  // The tick box stands under the text, inside the card.
  EXPECT_FALSE(card->Isselect()->frame().intersects(card->contentValue()->frame()));
  EXPECT_LE(card->Isselect()->frame().maxY(), card->bounds().height());
  // In the favourites a tap on the card itself ticks it, whereas in the message list the tests tap
  // the box.
  ASSERT_TRUE(driver.tap(favouriteTable->cellForRowAtIndexPath(IndexPath{0, 0})));
  ASSERT_TRUE(
      driver.tap(favourites->bottomPanel()->viewWithTag(CollectViewController::kRemoveTag)));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"取消收藏成功"});
  const auto bodies = receivedBodies("5040");
  ASSERT_EQ(bodies.size(), 1u);
  // The braces build an array with one string in it, which is the form the request has even for a
  // single id.
  EXPECT_EQ(bodies[0]["messageIds"], nlohmann::json{std::to_string(first->voObj()->messageId)});
  EXPECT_EQ(favouriteTable->numberOfRowsInSection(0), 0);
  // Unlike a deletion in the message list, which ends edit mode, removing a favourite leaves it
  // on, and the no-data view stays hidden even though the table is now empty.
  EXPECT_TRUE(favourites->editBool()) << "edit mode stays";
  EXPECT_TRUE(favourites->noDataView()->isHidden());
}

}  // namespace
}  // namespace messagetest
