// The message centre as a signed-in agent uses it, against agentsim.
#include <algorithm>

#include "manage/knowledge_download_view_controller.h"
#include "message_test_support.h"
#include "messages/collect_view_controller.h"
#include "messages/mess_age_detail_view_controller.h"
#include "messages/mess_age_view_controller.h"
#include "messages/mess_table_view_cell.h"
#include "messages/message_category_view_controllers.h"
#include "messages/push_message_view_controller.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_item.h"
#include "service/data/resouce.h"

namespace messagetest {
namespace {

using platform::ui::IndexPath;

struct ModuleCase {
  const char* user;
  const char* password;
  std::vector<std::string> tiles;
};

class HubTiles : public MessageCentreTest, public ::testing::WithParamInterface<ModuleCase> {};

TEST_P(HubTiles, FollowTheAgentsModuleList) {
  signInAndOpenHub(GetParam().user, GetParam().password);
  EXPECT_EQ(tileTitles(), GetParam().tiles);
  EXPECT_EQ(hub->title(), "消息");
  const auto bodies = receivedBodies("5035");
  ASSERT_FALSE(bodies.empty());
  EXPECT_EQ(bodies.back().value("messageTypeId", ""), "001");
}

INSTANTIATE_TEST_SUITE_P(Agents, HubTiles,
                         ::testing::Values(ModuleCase{"agent01",
                                                      "123456",
                                                      {"业绩战报", "活动通知", "会议通知",
                                                       "生日祝福", "我的客户", "保全信息",
                                                       "续期信息", "其它信息", "我的收藏"}},
                                           ModuleCase{"agent02", "654321", {"我的客户"}},
                                           ModuleCase{"agent04", "222222", {}}),
                         [](const auto& info) { return std::string(info.param.user); });

TEST_F(MessageCentreTest, BadgesLandOnTheTilesOfTheirTypesAndSurviveARefusal) {
  signInAndOpenHub();
  // The answer lists the types in another order and leaves "005" out.
  const std::vector<std::string> badges = {"5", "2", "1", "", "2", "1", "2", "1", ""};
  for (size_t i = 0; i < badges.size(); ++i) EXPECT_EQ(badgeAt(i + 1), badges[i]) << i + 1;
  keepScreen("messages-hub.png");

  ASSERT_TRUE(sim->setFault({{"serviceCode", "5035"}, {"fault", "refuse"}, {"times", 1}}));
  ASSERT_TRUE(tapTile("会议通知"));
  ASSERT_TRUE(top<MessAgeViewController>());
  stack()->popViewControllerAnimated(false);
  answer();
  EXPECT_EQ(badgeAt(1), "5") << "a refused count keeps the badges";
  EXPECT_GE(receivedBodies("5035").size(), 2u);
}

TEST_F(MessageCentreTest, AchievementReportsPageToTwentyThreeAndARefusedPageIsAskedAgain) {
  auto list = openList("业绩战报");
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "业绩战报");
  EXPECT_EQ(list->messageType(), "002");
  const auto& table = list->messObj()->tableClass()->tableObj();
  EXPECT_EQ(table->numberOfRowsInSection(0), 20);
  EXPECT_TRUE(list->navigationItem()->rightBarButtonItem());

  pullUp(table);
  EXPECT_EQ(table->numberOfRowsInSection(0), 40);
  ASSERT_TRUE(sim->setFault(
      {{"serviceCode", "5036"}, {"fault", "refuse"}, {"message", "查询失败"}, {"times", 1}}));
  pullUp(table);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"查询失败"});
  dismissAlerts();
  EXPECT_EQ(table->numberOfRowsInSection(0), 40);
  pullUp(table);
  EXPECT_EQ(table->numberOfRowsInSection(0), 46);
  EXPECT_FALSE(list->messObj()->hasLoadMoreFooter());

  std::vector<std::string> pages;
  for (const auto& body : receivedBodies("5036")) {
    pages.push_back(body.value("pageNo", ""));
    EXPECT_EQ(body.value("messageType", ""), "002");
  }
  EXPECT_EQ(pages, (std::vector<std::string>{"1", "2", "3", "3"}));
}

TEST_F(MessageCentreTest, DeletingTickedMessagesSendsTheirIdsInListOrder) {
  auto list = openList("业绩战报");
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  ASSERT_TRUE(tapBarItem());
  EXPECT_TRUE(list->editBool());
  EXPECT_FALSE(list->bottomPanel()->isHidden());

  ASSERT_TRUE(driver.tap(list->bottomPanel()->viewWithTag(MessAgeViewController::kDeleteTag)));
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"请选择数据"});
  dismissAlerts();

  std::vector<int64_t> expected;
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
  EXPECT_EQ(bodies[0]["messageIds"],
            (nlohmann::json{std::to_string(expected[0]), std::to_string(expected[1])}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 16);
  EXPECT_FALSE(list->editBool());
  EXPECT_TRUE(list->bottomPanel()->isHidden());
  EXPECT_TRUE(alertMessages().empty());
  EXPECT_TRUE(list->getSelectMessageIds().empty());
}

TEST_F(MessageCentreTest, CollectedMessagesAreListedInTheFavouritesAndCanBeRemoved) {
  auto list = openList("活动通知");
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
  EXPECT_EQ(table->numberOfRowsInSection(0), 6) << "collected messages stay";
  EXPECT_FALSE(list->editBool());

  stack()->popViewControllerAnimated(false);
  answer();
  ASSERT_TRUE(tapTile("我的收藏"));
  auto favourites = top<CollectViewController>();
  ASSERT_TRUE(favourites);
  EXPECT_EQ(favourites->title(), "我的收藏");
  const auto& favouriteTable = favourites->messObj()->tableClass()->tableObj();
  ASSERT_EQ(favouriteTable->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(driver.findByTextContaining("金秋感恩季"));
  keepScreen("messages-favourites.png");

  ASSERT_TRUE(tapBarItem());
  ASSERT_TRUE(driver.tap(favouriteTable->cellForRowAtIndexPath(IndexPath{0, 0})));
  ASSERT_TRUE(
      driver.tap(favourites->bottomPanel()->viewWithTag(CollectViewController::kRemoveTag)));
  answer();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"取消收藏成功"});
  const auto bodies = receivedBodies("5040");
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_EQ(bodies[0]["messageIds"], nlohmann::json{std::to_string(first->voObj()->messageId)});
  EXPECT_EQ(favouriteTable->numberOfRowsInSection(0), 0);
  EXPECT_TRUE(favourites->editBool()) << "edit mode stays";
  EXPECT_TRUE(favourites->noDataView()->isHidden());
}

TEST_F(MessageCentreTest, ACategoryShowsItsDotUntilItsListIsOpened) {
  signInAndOpenHub();
  ASSERT_TRUE(tapTile("我的客户"));
  auto menu = top<MyCustomerViewController>();
  ASSERT_TRUE(menu);
  EXPECT_EQ(receivedBodies("5035").back().value("messageTypeId", ""), "006");
  const auto& table = menu->tableObj();
  ASSERT_EQ(table->numberOfRowsInSection(0), 3);
  std::vector<bool> dots;
  for (int row = 0; row < 3; ++row)
    dots.push_back(!table->cellForRowAtIndexPath(IndexPath{0, row})
                        ->viewWithTag(MessageCategoryMenu::kDotTag)
                        ->isHidden());
  EXPECT_EQ(dots, (std::vector<bool>{false, true, false}));

  ASSERT_TRUE(driver.tapText("新增客户"));
  answer();
  auto list = top<MessAgeViewController>();
  ASSERT_TRUE(list);
  EXPECT_EQ(list->title(), "新增客户");
  EXPECT_EQ(list->messageType(), "00602");
  EXPECT_EQ(list->messObj()->tableClass()->tableObj()->numberOfRowsInSection(0), 4);
  stack()->popViewControllerAnimated(false);
  driver.settle();
  EXPECT_TRUE(table->cellForRowAtIndexPath(IndexPath{0, 1})
                  ->viewWithTag(MessageCategoryMenu::kDotTag)
                  ->isHidden());
}

TEST_F(MessageCentreTest, ADetailsAttachmentDownloadsInTheManager) {
  auto list = openList("业绩战报");
  ASSERT_TRUE(list);
  const auto& table = list->messObj()->tableClass()->tableObj();
  const int64_t id = list->messObj() ? std::dynamic_pointer_cast<MessTableViewCell>(
                                           table->cellForRowAtIndexPath(IndexPath{0, 2}))
                                           ->voObj()
                                           ->messageId
                                     : 0;
  list->didSelectRowAtIndexPath(*table, IndexPath{0, 2});
  answer();
  auto detail = top<MessAgeDetailViewController>();
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), "消息详情");
  EXPECT_EQ(receivedBodies("5041").back()["messageId"], id);
  ASSERT_TRUE(driver.findByText("附件下载"));
  ASSERT_TRUE(driver.findByText("晨会录音.wav"));
  keepScreen("messages-detail.png");

  ASSERT_TRUE(driver.tapText("产品说明书.pdf"));
  answer();
  EXPECT_EQ(topOfStack(), KnowledgeDownloadViewController::sharedInstance());
  auto stored = Resouce::findAllResouce().value_or(Resouce::List());
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0]->resouceID, "1001");
  EXPECT_EQ(stored[0]->resouceName, "产品说明书.pdf");
  EXPECT_EQ(stored[0]->resouceType, "01");
  EXPECT_TRUE(waitFor([&] {
    for (const auto& entry : sim->requests())
      if (entry.value("servlet", "") == "getAttachment") return true;
    return false;
  })) << "the download went to the attachment servlet";

  stack()->popViewControllerAnimated(false);
  driver.settle();
  ASSERT_TRUE(driver.tapText("产品说明书.pdf"));
  answer();
  EXPECT_EQ(Resouce::findAllResouce().value_or(Resouce::List()).size(), 1u)
      << "a second tap adds nothing";
  EXPECT_EQ(topOfStack(), KnowledgeDownloadViewController::sharedInstance());
}

TEST_F(MessageCentreTest, NotificationsOpenAndReloadThePushedMessage) {
  signInAndOpenHub();
  using platform::ui::Application;
  Application::shared().setApplicationState(platform::ui::ApplicationState::Inactive);
  app->didReceiveRemoteNotification(Application::shared(), {{"id", 30024}});
  answer();
  auto pushed = top<PushMessageViewController>();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->messObj()->tableClass()->tableObj()->numberOfRowsInSection(0), 2);
  EXPECT_TRUE(driver.findByTextContaining("金秋感恩季"));

  app->didReceiveRemoteNotification(Application::shared(), {{"id", 30025}});
  answer();
  EXPECT_EQ(top<PushMessageViewController>(), pushed);
  EXPECT_TRUE(driver.findByTextContaining("海南五日游"));
  EXPECT_FALSE(driver.findByTextContaining("金秋感恩季"));
  const auto bodies = receivedBodies("5041");
  ASSERT_EQ(bodies.size(), 2u);
  EXPECT_EQ(bodies[1].value("messageId", ""), "30025");
  EXPECT_EQ(bodies[1].value("pageNo", ""), "1");
}

TEST_F(MessageCentreTest, AnotherAgentsMessageIsRefused) {
  signInAndOpenHub("agent02", "654321");
  using platform::ui::Application;
  Application::shared().setApplicationState(platform::ui::ApplicationState::Inactive);
  app->didReceiveRemoteNotification(Application::shared(), {{"id", 30024}});
  answer();
  auto pushed = top<PushMessageViewController>();
  ASSERT_TRUE(pushed);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"该消息不存在"});
  EXPECT_EQ(pushed->messObj()->tableClass()->tableObj()->numberOfRowsInSection(0), 0);
  dismissAlerts();
  // A later notification asks for the first page again, not page 0.
  app->didReceiveRemoteNotification(Application::shared(), {{"id", 30025}});
  answer();
  EXPECT_EQ(receivedBodies("5041").back().value("pageNo", ""), "1");
}

}  // namespace
}  // namespace messagetest
