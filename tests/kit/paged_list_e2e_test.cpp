// A list screen built on the paged list container, paging through a list
// that agentsim answers page by page, driven by drags as a person pulls.
#include <gtest/gtest.h>

#include "kit/net_activity.h"
#include "kit/uiview_class.h"
#include "list_test_support.h"
#include "platform/render/renderer.h"
#include "service/request/server_address.h"
#include "support/request_fixture.h"

namespace {

using namespace platform::ui;

constexpr const char* kListCode = "9001";

// A list screen as the feature screens build theirs: page 1 on load, the
// loading overlay for the first request only, the rows of each answer
// appended, the footer rule with the server's total, isShow after every
// answer or failure, and the page stepped back after a failure.
class PagedListScreen : public ViewController, public TableObjDelegate {
 public:
  void viewDidLoad() override {
    view()->setBackgroundColor(Color::whiteColor());
    list = UIViewClass::make(view()->bounds());
    list->addTableClass(list->bounds(), TableViewStyle::Plain);
    list->addObjAlertobjView(AlertObject::showlabelContext("没有此类信息"));
    list->setDelegate(sharedAs<PagedListScreen>());
    view()->addSubview(list);
    HttpRequest(*list);
  }

  void HttpRequest(UIViewClass& container) override {
    ++asked;
    if (container.oneRequest())
      SharedInstance::sharedInstance().setNetTip(NetActivity::initWithText("正在获取,请稍候"));
    std::weak_ptr<PagedListScreen> weakSelf = sharedAs<PagedListScreen>();
    std::weak_ptr<UIViewClass> weakList = container.sharedAs<UIViewClass>();
    NetWorkSharedInstance::sharedInstance().networkWithRequestUrlStr(
        mainRequestUrl(), kListCode, false, false, {{"pageNo", container.pageNo()}},
        [weakList](const nlohmann::json& result, bool ok) {
          auto list = weakList.lock();
          if (!list) return;
          if (!ok) {
            list->setPageNo(list->pageNo() - 1);
            return;
          }
          const auto& rows = result["list"];
          for (const auto& row : rows)
            list->ObjectArray().push_back(row["title"].get<std::string>());
          list->setPageSize(result["pageSize"].get<int64_t>());
          list->isRemoveloadMoreView(rows, result["totalCount"].get<int64_t>());
          list->tableClass()->tableObj()->reloadData();
        },
        [weakList](const std::string&, bool) {
          if (auto list = weakList.lock()) list->setPageNo(list->pageNo() - 1);
        },
        [weakSelf, weakList] {
          if (auto list = weakList.lock()) list->setIsShow(true);
          if (auto self = weakSelf.lock()) ++self->answered;
        });
  }

  int numberOfSectionsInTableView(TableView&) override { return 1; }
  int numberOfRowsInSection(TableView&, int) override {
    return static_cast<int>(list->ObjectArray().size());
  }
  TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCell("row");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(*list->objectAt<std::string>(static_cast<size_t>(path.row)));
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath&) override {}
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath&) override {
    return 60.0;
  }

  std::shared_ptr<UIViewClass> list;
  int asked = 0;
  int answered = 0;
};

class PagedListE2eTest : public requesttest::RequestTest {
 protected:
  void SetUp() override {
    RequestTest::SetUp();
    if (HasFatalFailure()) return;
    authenticate();
    app->removeSignInView();
  }
  void scriptList(int total) {
    ASSERT_TRUE(
        sim->setList({{"serviceCode", kListCode}, {"pageSize", 10}, {"totalCount", total}}));
  }
  std::shared_ptr<PagedListScreen> openScreen() {
    auto screen = std::make_shared<PagedListScreen>();
    app->window_->setRootViewController(screen);
    Application::shared().layoutIfNeeded();
    return screen;
  }
  // The pages the server was asked for, in order.
  std::vector<int64_t> pagesAsked() {
    std::vector<int64_t> pages;
    for (const auto& entry : sim->requests())
      if (entry.value("serviceCode", "") == kListCode)
        pages.push_back(entry["body"].value("pageNo", int64_t{0}));
    return pages;
  }
  bool answeredTimes(const PagedListScreen& screen, int times) {
    return waitFor([&] { return screen.answered >= times; });
  }
  // A person pulls the list up past the threshold and lets go; 1.5 seconds
  // later the next page is asked for.
  void pullForNextPage(PagedListScreen& screen) {
    kittest::pullUp(driver, screen.list->tableClass()->tableObj(), 80);
  }
  std::vector<std::string> rows(const PagedListScreen& screen) {
    std::vector<std::string> texts;
    for (const auto& row : screen.list->ObjectArray())
      texts.push_back(std::any_cast<std::string>(row));
    return texts;
  }
};

TEST_F(PagedListE2eTest, PagesThroughTwentyThreeRowsInThreeRequestsAndLosesTheFooterForGood) {
  scriptList(23);
  auto screen = openScreen();
  ASSERT_TRUE(answeredTimes(*screen, 1));
  EXPECT_FALSE(screen->list->oneRequest());
  EXPECT_EQ(rows(*screen).size(), 10u);
  EXPECT_TRUE(screen->list->hasLoadMoreFooter());

  pullForNextPage(*screen);
  driver.wait(1.5);
  ASSERT_TRUE(answeredTimes(*screen, 2));
  EXPECT_EQ(rows(*screen).size(), 20u);
  EXPECT_TRUE(screen->list->hasLoadMoreFooter());

  pullForNextPage(*screen);
  driver.wait(1.5);
  ASSERT_TRUE(answeredTimes(*screen, 3));
  EXPECT_FALSE(screen->list->hasLoadMoreFooter());

  // Nothing more is asked, however often the list is pulled.
  for (int i = 0; i < 2; ++i) {
    pullForNextPage(*screen);
    driver.wait(2);
  }
  EXPECT_EQ(pagesAsked(), (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(screen->asked, 3);

  std::vector<std::string> expected;
  for (int i = 1; i <= 23; ++i) expected.push_back("第" + std::to_string(i) + "条");
  EXPECT_EQ(rows(*screen), expected);
  // The table shows them in that order, the last at the end.
  driver.settle();
  auto table = screen->list->tableClass()->tableObj();
  EXPECT_EQ(table->numberOfRowsInSection(0), 23);
  auto last = table->cellForRowAtIndexPath({0, 22});
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->textLabel()->text(), "第23条");
  EXPECT_FALSE(screen->list->tableClass()->isHidden());
  EXPECT_TRUE(screen->list->showView()->isHidden());
}

TEST_F(PagedListE2eTest, AnEmptyAnswerShowsTheEmptyState) {
  scriptList(0);
  auto screen = openScreen();
  ASSERT_TRUE(answeredTimes(*screen, 1));
  EXPECT_TRUE(screen->list->tableClass()->isHidden());
  EXPECT_FALSE(screen->list->showView()->isHidden());
  EXPECT_TRUE(driver.isShowingText("没有此类信息"));
  EXPECT_FALSE(screen->list->hasLoadMoreFooter());
  auto picture = platform::render::snapshotScreen();
  ASSERT_NE(picture, nullptr);
  kittest::keepSnapshot(*picture, "kit-list-empty.png");
}

TEST_F(PagedListE2eTest, ASecondPullWhileAPageIsLoadingAsksForNothingMore) {
  scriptList(23);
  auto screen = openScreen();
  ASSERT_TRUE(answeredTimes(*screen, 1));
  pullForNextPage(*screen);
  driver.wait(0.6);
  pullForNextPage(*screen);
  driver.wait(1.5);
  ASSERT_TRUE(answeredTimes(*screen, 2));
  driver.wait(2);
  EXPECT_EQ(pagesAsked(), (std::vector<int64_t>{1, 2}));
  EXPECT_EQ(rows(*screen).size(), 20u);
}

TEST_F(PagedListE2eTest, AScreenFreedDuringTheWaitReceivesNothing) {
  scriptList(23);
  std::weak_ptr<PagedListScreen> gone;
  {
    auto screen = openScreen();
    ASSERT_TRUE(answeredTimes(*screen, 1));
    pullForNextPage(*screen);
    driver.wait(0.5);
    gone = screen;
    app->window_->setRootViewController(std::make_shared<kittest::HostScreen>());
  }
  ASSERT_TRUE(gone.expired());
  driver.wait(2);
  // A request that should not come would be on its way by now: let it end.
  ASSERT_TRUE(waitFor([this] { return layer().pendingRequestCount() == 0; }));
  EXPECT_EQ(pagesAsked(), (std::vector<int64_t>{1}));
}

// A page refused, or answered with what cannot be read, is asked again by
// the next pull: no page is skipped.
TEST_F(PagedListE2eTest, AFailedPageStepsBackSoThePullAsksForItAgain) {
  for (const char* fault : {"refuse", "html", "garbage"}) {
    SCOPED_TRACE(fault);
    sim->clearRequests();
    scriptList(23);
    auto screen = openScreen();
    ASSERT_TRUE(answeredTimes(*screen, 1));
    ASSERT_TRUE(sim->setFault({{"serviceCode", kListCode}, {"fault", fault}, {"times", 1}}));
    pullForNextPage(*screen);
    driver.wait(1.5);
    ASSERT_TRUE(answeredTimes(*screen, 2));
    EXPECT_EQ(screen->list->pageNo(), 1);
    for (auto& alert : driver.alerts()) alert->dismissWithClickedButtonIndex(0, false);
    driver.settle();
    pullForNextPage(*screen);
    driver.wait(1.5);
    ASSERT_TRUE(answeredTimes(*screen, 3));
    EXPECT_EQ(pagesAsked(), (std::vector<int64_t>{1, 2, 2}));
    EXPECT_EQ(rows(*screen).size(), 20u);
  }
}

}  // namespace
