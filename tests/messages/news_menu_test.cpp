// The news and greeting-card menu and its lists, against agentsim.
#include "message_test_support.h"
#include "messages/information_list_view_controllers.h"
#include "messages/my_information_view_controller.h"

namespace messagetest {
namespace {

class NewsMenuTest : public MessageCentreTest {
 protected:
  std::shared_ptr<MyInformationViewController> openMenu() {
    startServer();
    launchSignedIn("agent01", "123456");
    if (!driver.tap(driver.findByOutlet("我的资讯"))) return nullptr;
    answer();
    return top<MyInformationViewController>();
  }
  template <class T>
  std::shared_ptr<T> tapTag(const std::shared_ptr<MyInformationViewController>& menu, int64_t tag) {
    if (!driver.tap(menu->view()->viewWithTag(tag))) return nullptr;
    answer();
    return top<T>();
  }
};

TEST_F(NewsMenuTest, TheHomeTileOpensTheMenuAndItsPanelsFollowTheScreenWidth) {
  auto menu = openMenu();
  ASSERT_TRUE(menu);
  EXPECT_EQ(menu->title(), "我的资讯");
  EXPECT_DOUBLE_EQ(menu->newsPanel()->frame().height(), 251);
  EXPECT_DOUBLE_EQ(menu->cardPanel()->frame().y(), 271);
  keepScreen("news-menu.png");

  auto news = tapTag<MyInformationListViewController>(menu, 54);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->title(), "养老/子女教育");
  EXPECT_EQ(receivedBodies("5087").back().value("type", ""), "54");
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 6);
  EXPECT_FALSE(news->refreshControl()->bottomEnabled());
}

TEST_F(NewsMenuTest, HealthNewsPagesToTwentyFiveAndStops) {
  auto menu = openMenu();
  ASSERT_TRUE(menu);
  auto news = tapTag<MyInformationListViewController>(menu, 52);
  ASSERT_TRUE(news);
  EXPECT_EQ(news->pageNo(), 2);
  EXPECT_TRUE(news->refreshControl()->bottomEnabled());
  pullUp(news->tableV());
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 20);
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5087"}, {"fault", "drop"}, {"times", 1}}));
  pullUp(news->tableV());
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 20) << "a failed page 3 keeps pages 1-2";
  EXPECT_EQ(news->pageNo(), 3);
  EXPECT_TRUE(news->noDataView()->isHidden());
  dismissAlerts();
  pullUp(news->tableV());
  EXPECT_EQ(news->tableV()->numberOfRowsInSection(0), 25);
  EXPECT_EQ(news->pageNo(), 3);
  EXPECT_FALSE(news->refreshControl()->bottomEnabled());
  keepScreen("news-list.png");
}

TEST_F(NewsMenuTest, AnEmptyCategoryShowsTheNoDataPictureAndCardsSendTheirCategory) {
  auto menu = openMenu();
  ASSERT_TRUE(menu);
  auto empty = tapTag<MyInformationListViewController>(menu, 55);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->noDataView()->isHidden());
  stack()->popViewControllerAnimated(false);
  driver.settle();
  auto cards = tapTag<MyGreetingCardListViewController>(menu, 2);
  ASSERT_TRUE(cards);
  EXPECT_EQ(cards->title(), "节日贺卡");
  EXPECT_EQ(receivedBodies("5087").back().value("type", ""), "02");
  EXPECT_EQ(cards->tableV()->numberOfRowsInSection(0), 2);
  keepScreen("card-list.png");
}

}  // namespace
}  // namespace messagetest
