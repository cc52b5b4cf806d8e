// The paged list container: defaults, forwarding to the screen, the load-more
// path with its 1.5-second wait, the footer rules and the empty-state swap.
#include <gtest/gtest.h>

#include "kit/uiview_class.h"
#include "list_test_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/host_input.h"

namespace {

using namespace platform::ui;
using kittest::TextListScreen;

class PagedListTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<TextListScreen>();
    showWindow(screen);
  }
  std::shared_ptr<DragRefreshTableView> tableOf(const UIViewClass& list) {
    return list.tableClass()->tableObj();
  }

  std::shared_ptr<TextListScreen> screen;
};

TEST_F(PagedListTest, StartsOnPageOneWithTheFirstRequestFlagAndFixedHeights) {
  auto list = screen->addList(TableViewStyle::Grouped);
  EXPECT_EQ(list->pageNo(), 1);
  EXPECT_TRUE(list->oneRequest());
  EXPECT_TRUE(list->ObjectArray().empty());
  EXPECT_EQ(list->pageSize(), 0);
  EXPECT_TRUE(list->backgroundColor().isClear());
  EXPECT_TRUE(list->hasLoadMoreFooter());

  TextListScreen::appendRows(*list, 2);
  auto table = tableOf(*list);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 70);
  EXPECT_EQ(table->rectForHeaderInSection(0).height(), 10);
  EXPECT_DOUBLE_EQ(table->rectForFooterInSection(0).height(), 0.1);
  // A grouped table gets no header view unless the screen gives one.
  EXPECT_EQ(list->viewForHeaderInSection(*table, 0), nullptr);

  // The screen's own answers win over the defaults.
  screen->rowHeight = 44;
  table->reloadData();
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 44);
  EXPECT_DOUBLE_EQ(table->rectForFooterInSection(0).height(), 0.1);
}

TEST_F(PagedListTest, APlainTableGetsEmptyWhiteHeadersAndAListWithoutScreenHasNoSections) {
  auto list = screen->addList(TableViewStyle::Plain);
  auto header = list->viewForHeaderInSection(*tableOf(*list), 0);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->backgroundColor(), Color::whiteColor());

  list->setDelegate({});
  EXPECT_EQ(list->numberOfSectionsInTableView(*tableOf(*list)), 0);
  // Selection and a load-more without a screen reach nobody and do no harm.
  list->didSelectRowAtIndexPath(*tableOf(*list), {0, 0});
  list->HttpRequest();
  EXPECT_TRUE(screen->requests.empty());
}

TEST_F(PagedListTest, SelectionAndCellsComeFromTheScreen) {
  auto list = screen->addList();
  TextListScreen::appendRows(*list, 3);
  Application::shared().layoutIfNeeded();
  ASSERT_TRUE(driver.tapText("第2条"));
  ASSERT_EQ(screen->selected.size(), 1u);
  EXPECT_EQ(screen->selected[0], (IndexPath{0, 1}));
}

// One screen serving two containers: the variant questions carry the
// container along, so each list shows its own rows.
class TwoListScreen : public ViewController, public tableSectionClassDelegate {
 public:
  int numberOfSectionsInTableViewWithViewClassObj(TableView&, UIViewClass&) override { return 1; }
  int numberOfRowsInSectionClassObj(TableView&, int, UIViewClass& container) override {
    asked.push_back(container.tag());
    return static_cast<int>(container.ObjectArray().size());
  }
  TableViewCellPtr cellForRowAtIndexPathClassObj(TableView&, const IndexPath& path,
                                                 UIViewClass& container) override {
    auto cell = std::make_shared<TableViewCell>();
    cell->textLabel()->setText(*container.objectAt<std::string>(static_cast<size_t>(path.row)));
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath&) override {}
  void HttpRequest(UIViewClass&) override {}
  std::vector<int64_t> asked;
};

TEST_F(PagedListTest, AScreenOfSeveralListsIsAskedTheVariantsWithTheContainer) {
  auto two = std::make_shared<TwoListScreen>();
  showWindow(two);
  std::vector<std::shared_ptr<UIViewClass>> lists;
  for (int tag : {1, 2}) {
    auto list = UIViewClass::make({0, (tag - 1) * 200.0, 320, 200});
    list->addTableClass(list->bounds(), TableViewStyle::Plain);
    list->setTag(tag);
    list->setDelegate(two);
    list->ObjectArray().push_back(std::string(tag == 1 ? "保单" : "客户"));
    two->view()->addSubview(list);
    lists.push_back(list);
  }
  Application::shared().layoutIfNeeded();
  EXPECT_TRUE(driver.isShowingText("保单"));
  EXPECT_TRUE(driver.isShowingText("客户"));
  EXPECT_NE(std::find(two->asked.begin(), two->asked.end(), 1), two->asked.end());
  EXPECT_NE(std::find(two->asked.begin(), two->asked.end(), 2), two->asked.end());
  // The plain forms, which such a screen never answers, are not asked.
  EXPECT_EQ(lists[0]->numberOfRowsInSection(*lists[0]->tableClass()->tableObj(), 0), 1);
}

TEST_F(PagedListTest, APullUpPastTheThresholdAsksForTheNextPageAfterOnePointFiveSeconds) {
  auto list = screen->addList();
  TextListScreen::appendRows(*list, 10);
  auto table = tableOf(*list);
  kittest::pullUp(driver, table, 80);
  EXPECT_EQ(table->loadMoreView()->statusLabel()->text(), "加载中...");
  EXPECT_TRUE(table->pullTableIsLoadingMore());

  driver.wait(1.4);
  EXPECT_TRUE(screen->requests.empty());
  EXPECT_EQ(list->pageNo(), 1);
  driver.wait(0.2);
  EXPECT_EQ(screen->requests, (std::vector<int64_t>{2}));
  EXPECT_EQ(list->pageNo(), 2);
  // The footer is back to normal while the request is still under way.
  EXPECT_FALSE(table->pullTableIsLoadingMore());
  EXPECT_EQ(table->loadMoreView()->state(), DragPullView::kNormal);
  driver.settle();

  // A second pull before that answer asks for the page after it.
  kittest::pullUp(driver, table, 80);
  driver.wait(1.5);
  EXPECT_EQ(screen->requests, (std::vector<int64_t>{2, 3}));
}

// The short-page rule judges the page the answer brought: a later page
// short of ten rows, or one that brought none, is the last, and no pull
// asks past it.
TEST_F(PagedListTest, AShortOrEmptyLaterPageEndsTheList) {
  struct Case {
    const char* what;
    std::vector<int> pages;  // the rows each answered page brings
    bool ended;              // after the last of them
  };
  const Case cases[] = {
      {"a full first page", {10}, false},        {"a short second page", {10, 3}, true},
      {"a full second page", {10, 10}, false},   {"an empty third page", {10, 10, 0}, true},
      {"a short third page", {10, 10, 9}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    screen->requests.clear();
    auto list = screen->addList();
    auto table = tableOf(*list);
    for (size_t i = 0; i < c.pages.size(); ++i) {
      if (i > 0) {
        // Each later page is asked for by a pull.
        ASSERT_TRUE(list->hasLoadMoreFooter()) << "page " << i + 1;
        kittest::pullUp(driver, table, 80);
        driver.wait(2);
        ASSERT_EQ(list->pageNo(), static_cast<int64_t>(i + 1));
      }
      TextListScreen::appendRows(*list, c.pages[i], "页" + std::to_string(i + 1) + "第");
      list->isRemoveloadMoreViewCancelDelegate();
      table->reloadData();
      driver.settle();
    }
    EXPECT_EQ(!list->hasLoadMoreFooter(), c.ended);
    if (c.ended) {
      const size_t asked = screen->requests.size();
      kittest::pullUp(driver, table, 100);
      driver.wait(2);
      EXPECT_EQ(screen->requests.size(), asked) << "nothing asked past the end";
    }
    list->removeFromSuperview();
    screen->lists.clear();
  }
}

TEST_F(PagedListTest, ASecondPullDuringTheWaitAsksForNothingMore) {
  auto list = screen->addList();
  TextListScreen::appendRows(*list, 10);
  auto table = tableOf(*list);
  kittest::pullUp(driver, table, 80);
  driver.wait(0.5);
  kittest::pullUp(driver, table, 100);
  driver.wait(0.5);
  kittest::pullUp(driver, table, 100);
  driver.wait(2);
  EXPECT_EQ(screen->requests, (std::vector<int64_t>{2}));
  EXPECT_EQ(list->pageNo(), 2);
}

// A server of `total` rows in pages of ten: each page asked for is answered
// on a later turn of the run loop, as the request layer answers, and taken
// in as a list screen takes it (the short-page rule; a page with no rows
// ends the list).
class PagedServerScreen : public TextListScreen {
 public:
  int total = 20;

  void HttpRequest(UIViewClass& list) override {
    TextListScreen::HttpRequest(list);
    const int64_t page = list.pageNo();
    std::weak_ptr<UIViewClass> weak = list.sharedAs<UIViewClass>();
    platform::RunLoop::main().post([this, weak, page] {
      auto answered = weak.lock();
      if (!answered) return;
      const int first = static_cast<int>((page - 1) * 10);
      const int rows = std::clamp(total - first, 0, 10);
      for (int i = first + 1; i <= first + rows; ++i)
        answered->ObjectArray().push_back("第" + std::to_string(i) + "条");
      answered->setPageSize(10);
      answered->isRemoveloadMoreViewCancelDelegate();
      answered->tableClass()->tableObj()->reloadData();
      answered->setIsShow(true);
    });
  }
};

// The desktop's wheel turned on and on over a paged list: each notch that
// finds the list resting at its end asks for the next page as a pull past
// the end does, once however many notches follow while it loads; the rows
// come in order, none twice or left out; the content never moves past its
// end into blank space; and after a page with no rows, notches ask for
// nothing more.
TEST_F(PagedListTest, TheWheelAtTheEndAsksForEachPageOnceAndAnEmptyPageEndsIt) {
  auto server = std::make_shared<PagedServerScreen>();
  showWindow(server);
  auto list = server->addList();
  list->HttpRequest();  // page 1, as the screen asks when it loads
  driver.settle();
  auto table = tableOf(*list);
  ASSERT_EQ(table->numberOfRowsInSection(0), 10);

  platform::render::HostInput desktop;
  const auto middle = table->convertPoint(table->bounds().center(), nullptr);
  size_t pushesAtTheEnd = 0;
  for (int notch = 0; notch < 150; ++notch) {
    const bool atEnd = table->contentOffset().y >= table->maximumContentOffset().y;
    const size_t asked = server->requests.size();
    desktop.wheel(middle, 0, -1, false);
    driver.wait(0.05);  // a person's turn of the wheel, notch by notch
    if (atEnd && list->hasLoadMoreFooter()) ++pushesAtTheEnd;
    ASSERT_LE(table->contentOffset().y, table->maximumContentOffset().y)
        << "past the end into blank space at notch " << notch;
    ASSERT_LE(server->requests.size(), asked + 1) << "two pages at once at notch " << notch;
  }
  driver.wait(2);
  EXPECT_GT(pushesAtTheEnd, 10u) << "the wheel went on at the end while pages loaded";
  EXPECT_EQ(server->requests, (std::vector<int64_t>{1, 2, 3})) << "each page asked for once";
  EXPECT_FALSE(list->hasLoadMoreFooter()) << "the empty third page ends the list";
  std::vector<std::string> expected;
  for (int i = 1; i <= 20; ++i) expected.push_back("第" + std::to_string(i) + "条");
  std::vector<std::string> shown;
  for (size_t i = 0; i < list->ObjectArray().size(); ++i)
    shown.push_back(*list->objectAt<std::string>(i));
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(table->numberOfRowsInSection(0), 20);

  // Past the end of the list, the wheel asks for nothing more.
  for (int notch = 0; notch < 10; ++notch) desktop.wheel(middle, 0, -1, false);
  driver.wait(2);
  EXPECT_EQ(server->requests.size(), 3u);
  EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y);
}

TEST_F(PagedListTest, APullDownMovesTheListWithoutAnyRequest) {
  auto list = screen->addList();
  TextListScreen::appendRows(*list, 10);
  auto table = tableOf(*list);
  table->setContentOffset({0, 0});
  auto drag = driver.beginDrag(table);
  drag.moveBy(0, 120);
  EXPECT_LT(table->contentOffset().y, -100);
  drag.release();
  driver.wait(3);
  EXPECT_EQ(table->contentOffset().y, 0);
  EXPECT_TRUE(screen->requests.empty());
  EXPECT_EQ(list->pageNo(), 1);
}

TEST_F(PagedListTest, APendingLoadMoreNeverReachesAFreedContainerOrScreen) {
  // The container (and so its table holder) goes during the wait.
  std::weak_ptr<TableViewClass> goneHolder;
  {
    auto list = screen->addList();
    TextListScreen::appendRows(*list, 10);
    kittest::pullUp(driver, tableOf(*list), 80);
    ASSERT_TRUE(list->tableClass()->isLoadMorePending());
    goneHolder = list->tableClass();
    list->removeFromSuperview();
    screen->lists.clear();
  }
  ASSERT_TRUE(goneHolder.expired());
  driver.wait(2);
  EXPECT_TRUE(screen->requests.empty());

  // The screen goes while its container lives on.
  auto other = std::make_shared<TextListScreen>();
  showWindow(other);
  auto list = other->addList();
  TextListScreen::appendRows(*list, 10);
  kittest::pullUp(driver, tableOf(*list), 80);
  std::weak_ptr<TextListScreen> gone = other;
  list->removeFromSuperview();
  other->lists.clear();
  window_.reset();
  resetUiForTest();
  other.reset();
  ASSERT_TRUE(gone.expired());
  driver.wait(2);
  EXPECT_EQ(list->pageNo(), 2);  // the holder still ends its step; nobody is asked
  EXPECT_FALSE(tableOf(*list)->pullTableIsLoadingMore());
}

struct FooterRuleCase {
  const char* name;
  int rule;  // 0 isRemove, 1 isRemoveloadMoreView, 2 ...CancelDelegate, 3 removeloadMore...
  int64_t pageSize;
  int rows;
  int64_t total;
  bool removed;
};

TEST_F(PagedListTest, FooterRules) {
  const std::vector<FooterRuleCase> cases = {
      {"isRemove: first page of 20", 0, 10, 10, 20, false},
      {"isRemove: second page of 20", 0, 10, 20, 20, true},
      {"isRemove: page size above a total of 7", 0, 10, 7, 7, true},
      {"isRemove: page size above the total, no rows yet", 0, 10, 0, 7, true},
      {"isRemove: no page size, below the total", 0, 0, 10, 20, false},
      {"isRemove: no page size, total reached", 0, 0, 20, 20, true},
      {"isRemove: beyond the total", 0, 0, 25, 20, true},
      {"isRemoveloadMoreView: empty first answer", 1, 10, 0, 0, true},
      {"isRemoveloadMoreView: empty with a total", 1, 10, 0, 23, true},
      {"isRemoveloadMoreView: below the total", 1, 10, 20, 23, false},
      {"isRemoveloadMoreView: exactly the total", 1, 10, 23, 23, true},
      {"isRemoveloadMoreView: above the total keeps it", 1, 10, 25, 20, false},
      {"CancelDelegate: 10 rows keep it", 2, 0, 10, 0, false},
      {"CancelDelegate: 9 rows", 2, 0, 9, 0, true},
      {"CancelDelegate: none", 2, 0, 0, 0, true},
      {"removeloadMoreViewcancelDelegate: always", 3, 0, 30, 100, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = screen->addList();
    list->setPageSize(c.pageSize);
    TextListScreen::appendRows(*list, c.rows);
    switch (c.rule) {
      case 0:
        list->isRemove(c.total);
        break;
      case 1:
        list->isRemoveloadMoreView(nlohmann::json::array(), c.total);
        break;
      case 2:
        list->isRemoveloadMoreViewCancelDelegate();
        break;
      default:
        list->removeloadMoreViewcancelDelegate();
        break;
    }
    auto table = tableOf(*list);
    EXPECT_EQ(!list->hasLoadMoreFooter(), c.removed);
    EXPECT_EQ(table->pullDelegate() == nullptr, c.removed);
    if (c.removed) {
      EXPECT_EQ(driver.findByText("上拉加载更多..."), nullptr);
      // No later pull loads more, whatever pageNo becomes.
      list->setPageNo(1);
      kittest::pullUp(driver, table, 100);
      driver.wait(2);
      EXPECT_TRUE(screen->requests.empty());
    }
    list->removeFromSuperview();
    screen->lists.clear();
    screen->requests.clear();
  }
}

TEST_F(PagedListTest, IsShowSwapsTableAndEmptyStateOnEveryAssignment) {
  auto list = screen->addList();
  auto table = list->tableClass();
  auto empty = list->showView();
  ASSERT_NE(empty, nullptr);
  // Before the first answer the table lies there and no empty state shows:
  // nothing has said the list is empty yet.
  EXPECT_FALSE(table->isHidden());
  EXPECT_TRUE(empty->isHidden());
  EXPECT_EQ(list->subviews().front(), empty);
  auto extra = std::make_shared<View>(Rect{0, 0, 320, 40});
  list->setAddViewClass(extra);

  list->setIsShow(true);  // an empty first answer
  EXPECT_TRUE(table->isHidden());
  EXPECT_FALSE(empty->isHidden());
  EXPECT_TRUE(extra->isHidden());
  EXPECT_FALSE(list->oneRequest());
  EXPECT_TRUE(driver.isShowingText("没有此类信息"));

  TextListScreen::appendRows(*list, 3);
  EXPECT_TRUE(table->isHidden());  // rows without a signal leave it as it was
  list->setIsShow(true);           // the same value again still swaps
  EXPECT_FALSE(table->isHidden());
  EXPECT_TRUE(empty->isHidden());
  EXPECT_FALSE(extra->isHidden());

  list->ObjectArray().clear();
  list->setIsShow(true);
  EXPECT_TRUE(table->isHidden());
  EXPECT_FALSE(empty->isHidden());

  // A screen asking its list anew shows its overlay once more.
  list->setOneRequest(true);
  list->setIsShow(false);
  EXPECT_FALSE(list->oneRequest());
}

TEST_F(PagedListTest, EmptyStateLooks) {
  const double width = Screen::main().bounds().width();
  auto list = UIViewClass::make({0, 64, 320, 400});
  list->addObjAlertobjView(AlertObject::showImagetitle("暂无赠险", "快去领取吧"));
  auto view = list->showView();
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->frame(), (Rect{0, 0, width, 400}));
  ASSERT_EQ(view->subviews().size(), 3u);
  auto picture = std::dynamic_pointer_cast<ImageView>(view->subviews()[0]);
  ASSERT_NE(picture, nullptr);
  ASSERT_NE(picture->image(), nullptr);
  EXPECT_EQ(picture->image()->name().find("newnodata") != std::string::npos, true);
  EXPECT_EQ(picture->frame(), (Rect{width / 2 - 50, 150, 100, 100}));
  auto title = std::dynamic_pointer_cast<Label>(view->subviews()[1]);
  auto context = std::dynamic_pointer_cast<Label>(view->subviews()[2]);
  ASSERT_TRUE(title && context);
  EXPECT_EQ(title->text(), "暂无赠险");
  EXPECT_EQ(title->frame(), (Rect{0, 270, width, 15}));
  EXPECT_EQ(context->text(), "快去领取吧");
  EXPECT_EQ(context->frame(), (Rect{0, 285, width, 20}));
  for (auto& label : {title, context}) {
    EXPECT_EQ(label->font(), Font::systemFont(13));
    EXPECT_EQ(label->textColor(), Color::blackColor());
    EXPECT_EQ(label->textAlignment(), TextAlignment::Center);
  }

  auto textList = UIViewClass::make({0, 0, 320, 300});
  textList->addObjAlertobjView(AlertObject::showlabelContext("没有此类信息"));
  auto label = std::dynamic_pointer_cast<Label>(textList->showView());
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->frame(), (Rect{0, 0, width, 300}));
  EXPECT_EQ(label->font(), Font::systemFont(15));
  EXPECT_EQ(label->textColor(), Color::rgb(128, 132, 118));
  EXPECT_EQ(textList->subviews().front(), label);

  // Neither look: no empty-state view; an empty list then shows nothing.
  auto none = UIViewClass::make({0, 0, 320, 300});
  none->addTableClass(none->bounds());
  none->addObjAlertobjView(AlertObject::defaultObj());
  EXPECT_EQ(none->showView(), nullptr);
  none->setIsShow(true);
  EXPECT_TRUE(none->tableClass()->isHidden());
}

TEST_F(PagedListTest, AFurtherTableReplacesTheHolderAndTheHolderFollowsItsFrame) {
  auto list = screen->addList();
  auto first = list->tableClass();
  auto second = list->addTableClass({0, 0, 320, 200}, TableViewStyle::Plain);
  EXPECT_EQ(list->tableClass(), second);
  EXPECT_EQ(first->superviewPtr(), list.get());
  EXPECT_EQ(second->tableObj()->style(), TableViewStyle::Plain);
  second->setFrame({0, 10, 300, 150});
  EXPECT_EQ(second->tableObj()->frame(), (Rect{0, 0, 300, 150}));
  // The holder's table: black arrow, clear pull background, black texts.
  const auto& footer = second->tableObj()->loadMoreView();
  ASSERT_NE(footer->arrowImage()->image(), nullptr);
  EXPECT_NE(footer->arrowImage()->image()->name().find("blackArrow"), std::string::npos);
  EXPECT_TRUE(footer->backgroundColor().isClear());
  EXPECT_EQ(footer->statusLabel()->textColor(), Color::blackColor());
  EXPECT_EQ(second->tableObj()->refreshView(), nullptr);
}

TEST_F(PagedListTest, KeyValueAccessToTheRowsStaysInRange) {
  auto list = UIViewClass::make({0, 0, 320, 300});
  list->insertObject(std::string("a"), 0);
  list->insertObject(std::string("c"), 1);
  list->insertObject(std::string("b"), 1);
  list->insertObject(std::string("x"), 9);  // out of range: nothing
  list->replaceObjectInObjectArrayAtIndex(2, std::string("d"));
  list->removeObjectFromObjectArrayAtIndex(7);
  ASSERT_EQ(list->countOfObjectArray(), 3u);
  EXPECT_EQ(*list->objectAt<std::string>(1), "b");
  EXPECT_EQ(*list->objectAt<std::string>(2), "d");
  EXPECT_EQ(list->objectAt<int>(0), nullptr);
  EXPECT_EQ(list->objectInObjectArrayAtIndex(3), nullptr);
  list->removeObjectFromObjectArrayAtIndex(0);
  EXPECT_EQ(*list->objectAt<std::string>(0), "b");
}

}  // namespace
