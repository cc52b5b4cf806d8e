// The home grid (built at every "Login_Success" from the module list) and
// the manage grid (built once when its view loads).
#include "account/more_view_controller.h"
#include "kit/home_cell.h"
#include "kit/no_modules_note.h"
#include "messages/virelan_pen_view_controller.h"
#include "platform/foundation/notification_center.h"
#include "platform/ui/image.h"
#include "platform/ui/label.h"
#include "shell/home_view_controller.h"
#include "shell/manage_view_controller.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

using platform::ui::Rect;

// The title is the button's incidentalValue, since a tile draws no title of its own, and the frame
// is in the coordinates of the grid's content view.
struct Tile {
  std::string title;
  Rect frame;
};

// Walks the direct subviews in the order they were added and keeps only the buttons, so the
// caption labels between them drop out. A null content view also gives an empty list: a test that
// must tell a missing grid from an empty one has to check the scroll view itself.
std::vector<Tile> tilesIn(const platform::ui::View* content) {
  std::vector<Tile> tiles;
  if (!content) return tiles;
  for (const auto& view : content->subviews())
    if (auto tile = std::dynamic_pointer_cast<QRN_Button>(view))
      tiles.push_back({tile->incidentalValue().value_or(""), tile->frame()});
  return tiles;
}

std::vector<std::string> titlesOf(const std::vector<Tile>& tiles) {
  std::vector<std::string> titles;
  for (const auto& t : tiles) titles.push_back(t.title);
  return titles;
}

// Starts every test at the home screen with the sign-in view taken away but no "Login_Success"
// posted, so the home grid does not exist until signInWith runs.
class ModuleGrid : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    launchAndSettle();
    app->removeSignInView();
  }
  // Takes the front of the first tab's stack, which is its root, so this still finds the home
  // screen while other screens are pushed over it.
  std::shared_ptr<HomeViewController> home() const {
    return std::dynamic_pointer_cast<HomeViewController>(
        tabs()->arrayViewcontrollers()[0].viewController->viewControllers().front());
  }
  // A sign-in with that module list (no value: the answer had none).
  void signInWith(std::optional<std::string> modules) {
    // The session is filled before the notification goes out, because the grid is built from the
    // stored list when "Login_Success" arrives. Posted first, it would build from the previous
    // list.
    session().setAlreadyLanded(true);
    session().setShowModule(std::make_shared<ShowModule>(modules));
    platform::NotificationCenter::defaultCenter().post("Login_Success");
    dismissAlerts();
  }
  std::vector<Tile> homeTiles() const { return tilesIn(home()->scrollview().get()); }
  // The list has to be in the session before the tab is tapped: the manage grid is built once,
  // when its view loads, so a second call on the same screen changes no tile. Gives null if
  // another kind of screen ends up on top.
  std::shared_ptr<ManageViewController> openManage(std::optional<std::string> modules) {
    session().setShowModule(std::make_shared<ShowModule>(modules));
    driver.tap(tabs()->tabbar()->button(3));
    driver.settle();
    return std::dynamic_pointer_cast<ManageViewController>(topOfStack());
  }
};

TEST_F(ModuleGrid, NoTileBeforeTheFirstSignIn) {
  ASSERT_TRUE(home());
  EXPECT_FALSE(home()->scrollview());
  EXPECT_EQ(home()->title(), "苇澜人寿");
}

// A missing list means no restriction, so all six modules show. Three tiles fit in a row and each
// row counts 100 points, so six tiles give a height of 200; the scrolled content adds 10 below
// that, giving 210.
TEST_F(ModuleGrid, WithoutAModuleListAllSixTilesInTwoRows) {
  signInWith(std::nullopt);
  const auto tiles = homeTiles();
  EXPECT_EQ(titlesOf(tiles), (std::vector<std::string>{"我的客户", "我的资讯", "我的工具", "闪购",
                                                       "投保管理", "保费测算"}));
  EXPECT_EQ(home()->scrollview()->frame().height(), 200);
  EXPECT_EQ(home()->scroObj()->contentSize(), (platform::ui::Size{320, 210}));
  // The grid begins below the header's 150 points and ends above the bars.
  EXPECT_EQ(home()->scroObj()->frame(), Rect(0, 150, 320, 568 - 108 - 150));
  // 57.6-point tiles at x = 16, 131.2 and 246.4, rows at y = 0 and 87.6.
  const double xs[] = {16, 131.2, 246.4};
  // Tile k stands in column k % 3, and the first three make up the first row. Tile 4, for example,
  // is at x = 131.2 and y = 87.6. Columns are 115.2 apart (a 57.6 tile and a 57.6 gap), rows 87.6
  // (a tile and 30 points for the caption).
  for (size_t k = 0; k < tiles.size(); ++k) {
    // Values such as 131.2 have no exact binary form, hence the tolerance instead of equality.
    EXPECT_NEAR(tiles[k].frame.x(), xs[k % 3], 1e-4) << k;
    EXPECT_NEAR(tiles[k].frame.y(), k < 3 ? 0 : 87.6, 1e-4) << k;
    EXPECT_NEAR(tiles[k].frame.width(), 57.6, 1e-4);
    EXPECT_NEAR(tiles[k].frame.height(), 57.6, 1e-4);
  }
}

TEST_F(ModuleGrid, TheLabelLiesUnderItsTile) {
  signInWith(std::nullopt);
  // Relies on each caption being added just before its tile: subview 0 is the first label and
  // subview 1 its button. Adding them the other way round makes both casts fail.
  const auto& subviews = home()->scrollview()->subviews();
  ASSERT_GE(subviews.size(), 2u);
  auto label = std::dynamic_pointer_cast<platform::ui::Label>(subviews[0]);
  auto tile = std::dynamic_pointer_cast<QRN_Button>(subviews[1]);
  ASSERT_TRUE(label && tile);
  EXPECT_EQ(label->text(), "我的客户");
  // The caption's centre is 15 points below the tile, halfway down the 30 points between rows:
  // 57.6 + 15 = 72.6 in the first row, with the next row starting at 87.6.
  EXPECT_NEAR(label->center().y - tile->frame().maxY(), 15, 1e-4);
  EXPECT_NEAR(label->center().x, tile->center().x, 1e-4);
  EXPECT_EQ(label->font().pointSize(), 14);
  EXPECT_EQ(tile->backgroundImageForState(platform::ui::kControlStateNormal)->name(),
            "homePage_3.png");
  // The button must stay untitled because the separate label carries the text; a title here would
  // show the name a second time, on the picture.
  EXPECT_TRUE(tile->currentTitle().empty());
}

TEST_F(ModuleGrid, APartialListShowsItsModulesInOrder) {
  // Modules are two-digit codes joined by underscores. The ones left out leave no hole: 01, 03 and
  // 05 take the three places of a single row, so the height is 100.
  signInWith("01_03_05");
  auto tiles = homeTiles();
  EXPECT_EQ(titlesOf(tiles), (std::vector<std::string>{"我的客户", "我的工具", "投保管理"}));
  EXPECT_EQ(home()->scrollview()->frame().height(), 100);

  // Four modules wrap: the tile with index 3 goes to column 0 of the second row, at x = 16 and y =
  // 87.6, and the height grows to 200. The tiles are read again because this sign-in built a new
  // grid.
  signInWith("01_02_03_06");
  tiles = homeTiles();
  ASSERT_EQ(tiles.size(), 4u);
  EXPECT_EQ(tiles[3].title, "保费测算");
  EXPECT_NEAR(tiles[3].frame.x(), 16, 1e-4);
  EXPECT_NEAR(tiles[3].frame.y(), 87.6, 1e-4);
  EXPECT_EQ(home()->scrollview()->frame().height(), 200);
}

TEST_F(ModuleGrid, AnEmptyListShowsNoTileButSaysSo) {
  // An empty string is not the same as no value: it grants no module, while std::nullopt shows all
  // six. The grid still exists, with no rows, so its height is 0 and only the 10 extra points of
  // content remain.
  signInWith("");
  EXPECT_TRUE(homeTiles().empty());
  EXPECT_TRUE(driver.isShowingText(kit::kNoModulesText));
  EXPECT_EQ(home()->scrollview()->frame().height(), 0);
  EXPECT_EQ(home()->scroObj()->contentSize().height, 10);
}

// Every tab of gated modules says so to an agent with none: the messages
// hub as the home and manage grids, never a blank band.
TEST_F(ModuleGrid, AnEmptyListSaysSoOnTheMessagesTabToo) {
  signInWith("");
  ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(4)));
  dismissAlerts();  // its counts ask the server, which is off
  driver.settle();
  // Checked before the text, so that the note found next belongs to the messages tab and not to
  // the home grid, which shows the same words.
  ASSERT_TRUE(std::dynamic_pointer_cast<VirelanPenViewController>(topOfStack()));
  EXPECT_TRUE(driver.isShowingText(kit::kNoModulesText));
}

// Signing in again must replace the grid, not lay a second one over it, so the test counts the
// scroll views directly under the home view as well as reading the tiles.
TEST_F(ModuleGrid, EverySignInLeavesOneGridFromTheLastList) {
  signInWith(std::nullopt);
  signInWith("02");
  std::vector<std::string> grids;
  for (const auto& view : home()->view()->subviews())
    if (std::dynamic_pointer_cast<platform::ui::ScrollView>(view)) grids.push_back("grid");
  EXPECT_EQ(grids.size(), 1u);
  EXPECT_EQ(titlesOf(homeTiles()), std::vector<std::string>{"我的资讯"});
  // An empty list's word goes with its grid.
  signInWith("");
  EXPECT_TRUE(driver.isShowingText(kit::kNoModulesText));
  signInWith("02");
  EXPECT_FALSE(driver.findByText(kit::kNoModulesText));
}

TEST_F(ModuleGrid, ATileOpensItsScreenOnTheHomeStack) {
  signInWith(std::nullopt);
  // Pairs a tile with the title of the screen it opens. They are not always equal: "我的工具" opens
  // "利益对比工具" and "保费测算" opens "险种列表".
  const std::pair<const char*, const char*> opens[] = {
      {"我的客户", "我的客户"}, {"我的资讯", "我的资讯"}, {"我的工具", "利益对比工具"},
      {"闪购", "闪购"},         {"投保管理", "投保管理"}, {"保费测算", "险种列表"}};
  for (const auto& [tile, title] : opens) {
    ASSERT_TRUE(driver.tap(driver.findByOutlet(tile))) << tile;
    driver.settle();
    dismissAlerts();  // offline, a screen that asks the server meets the layer's alert
    EXPECT_EQ(topOfStack()->title(), title);
    EXPECT_FALSE(tabbarVisible());
    // Going back to the root puts the grid on top again for the next tile. The pop is not
    // animated, so the tab bar can be checked at once, without settling.
    stack()->popToRootViewControllerAnimated(false);
    EXPECT_TRUE(tabbarVisible());
  }
}

// A tile and its caption are one target: a tap on the title under the
// picture opens the module as a tap on the picture does.
TEST_F(ModuleGrid, ATapOnATilesCaptionOpensItsScreen) {
  // The missing list serves both tabs: the manage view first loads at the first case with tab 3,
  // and then finds no restriction either, so its three captions are there.
  signInWith(std::nullopt);
  struct Case {
    int tab;  // the tab bar's button: 1 home, 3 manage
    const char* caption;
    const char* title;
  };
  const Case cases[] = {
      {1, "我的客户", "我的客户"}, {1, "我的资讯", "我的资讯"}, {1, "我的工具", "利益对比工具"},
      {1, "闪购", "闪购"},         {1, "投保管理", "投保管理"}, {1, "保费测算", "险种列表"},
      {3, "佣金管理", "我的佣金"}, {3, "我的团队", "我的团队"}, {3, "学习成长", "知识库"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ASSERT_TRUE(driver.tap(tabs()->tabbar()->button(c.tab)));
    driver.settle();
    dismissAlerts();  // offline, the tab's count request meets the layer's alert
    auto caption = driver.find<platform::ui::Label>(
        [&](const platform::ui::Label& l) { return l.text() == c.caption; });
    ASSERT_TRUE(caption) << driver.dump();
    // The tap is aimed at a point and not at the label, so whichever view lies there must handle
    // it. The centre is therefore converted from the label's own coordinates to the window's.
    const auto middle = caption->convertPoint(caption->bounds().center(), nullptr);
    ASSERT_TRUE(driver.tapAt(middle));
    driver.settle();
    dismissAlerts();  // offline, a screen that asks the server meets the layer's alert
    EXPECT_EQ(topOfStack()->title(), c.title);
    EXPECT_FALSE(tabbarVisible());
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(ModuleGrid, TheRightBarButtonOpensTheMoreScreen) {
  auto item = home()->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(item);
  auto button = std::dynamic_pointer_cast<platform::ui::Button>(item->customView());
  ASSERT_TRUE(button);
  auto picture = platform::ui::Image::named("rightMore.png");
  // The button is half the picture's size each way. Working it out from the picture keeps the test
  // valid if the image is replaced by one of another size.
  EXPECT_EQ(button->frame().size,
            (platform::ui::Size{picture->size().width / 2, picture->size().height / 2}));
  ASSERT_TRUE(driver.tap(button));
  driver.settle();
  EXPECT_TRUE(std::dynamic_pointer_cast<MoreViewController>(topOfStack()));
  EXPECT_EQ(topOfStack()->title(), "更多");
  EXPECT_FALSE(tabbarVisible());
}

// Three tiles have gaps of 57.6 points; two have 160 - 16 - 57.6 = 86.4. The manage screen takes
// only its own codes, 11 to 13, so "01_02" leaves it empty and brings up the note.
TEST_F(ModuleGrid, ManageTilesWidenTheirGapWhenFewerShow) {
  struct Case {
    std::optional<std::string> modules;
    std::vector<std::string> titles;
    // Needs one entry for each title, because the loop below indexes it by tile.
    std::vector<double> xs;
  };
  const Case cases[] = {
      {std::nullopt, {"佣金管理", "我的团队", "学习成长"}, {16, 131.2, 246.4}},
      {"12", {"我的团队"}, {16}},
      {"11_13", {"佣金管理", "学习成长"}, {16, 160}},
      {"01_02", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.modules.value_or("(none)"));
    app->createTabrObj();  // a fresh manage screen
    auto manage = openManage(c.modules);
    ASSERT_TRUE(manage);
    EXPECT_EQ(manage->title(), "管理");
    const auto tiles = tilesIn(manage->gridContent().get());
    EXPECT_EQ(titlesOf(tiles), c.titles);
    for (size_t k = 0; k < tiles.size(); ++k) {
      EXPECT_NEAR(tiles[k].frame.x(), c.xs[k], 1e-4);
      EXPECT_NEAR(tiles[k].frame.y(), 10, 1e-4);
    }
    // The grid fills the same band as on the home screen, from y = 150 for 310 points. A row of
    // tiles makes the content 110 high, and without tiles 10 points remain.
    EXPECT_EQ(manage->gridScrollView()->frame(), Rect(0, 150, 320, 568 - 258));
    EXPECT_EQ(manage->gridScrollView()->contentSize().height, c.titles.empty() ? 10 : 110);
    EXPECT_EQ(driver.isShowingText(kit::kNoModulesText), c.titles.empty());
  }
}

TEST_F(ModuleGrid, TheManageGridIsBuiltOnceAndItsTilesOpenTheirScreens) {
  auto manage = openManage(std::nullopt);
  ASSERT_TRUE(manage);
  // A sign-in with "12" would leave a single tile if this grid followed "Login_Success" as the
  // home grid does; the count of three shows that it keeps what it was built with.
  signInWith("12");
  EXPECT_EQ(tilesIn(manage->gridContent().get()).size(), 3u);
  const std::pair<const char*, const char*> opens[] = {
      {"佣金管理", "我的佣金"}, {"我的团队", "我的团队"}, {"学习成长", "知识库"}};
  for (const auto& [tile, title] : opens) {
    ASSERT_TRUE(driver.tap(driver.findByOutlet(tile))) << tile;
    driver.settle();
    dismissAlerts();  // offline, a screen that asks the server meets the layer's alert
    EXPECT_EQ(topOfStack()->title(), title);
    EXPECT_FALSE(tabbarVisible());
    dismissAlerts();  // the screens ask the server, which is off
    stack()->popViewControllerAnimated(false);
    EXPECT_TRUE(tabbarVisible());
  }
}

// The three module lists of the demo agents, through the real sign-in.
TEST_F(ShellTest, TheHomeGridFollowsTheSignInAnswer) {
  startServer();
  // The number is the count of tiles expected. The zero stands for a list that came back empty,
  // since a missing one would give six. The passwords below are matched to the agents by index, so
  // both arrays must keep the same order.
  const std::pair<const char*, size_t> agents[] = {{"agent03", 6}, {"agent04", 0}, {"agent02", 3}};
  const char* passwords[] = {"111111", "222222", "654321"};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(agents[i].first);
    // Each agent needs a fresh application while the server started above goes on running, so only
    // the UiTest part of the fixture is torn down and set up again, by its qualified name.
    // Resetting SharedInstance keeps one agent's session from reaching the next launch.
    UiTest::TearDown();
    UiTest::SetUp();
    SharedInstance::resetForTesting();
    launchSignedIn(agents[i].first, passwords[i]);
    auto home = std::dynamic_pointer_cast<HomeViewController>(
        tabs()->arrayViewcontrollers()[0].viewController->viewControllers().front());
    // Without this check a grid that was never built would pass for the agent with no modules, as
    // tilesIn gives an empty list for null too.
    ASSERT_TRUE(home && home->scrollview());
    EXPECT_EQ(tilesIn(home->scrollview().get()).size(), agents[i].second);
    EXPECT_EQ(driver.isShowingText(kit::kNoModulesText), agents[i].second == 0);
  }
}

TEST(HomeCell, MenuScreensFindItsThreeOutletsAndRowsDoNotHighlight) {
  auto cell = HomeCell::fromInterfaceFile();
  EXPECT_EQ(cell->reuseIdentifier(), "HomeCell");
  EXPECT_EQ(cell->selectionStyle(), platform::ui::TableViewCellSelectionStyle::None);
  // The outlets are compared as strings, so the spellings "titelLable" and "contentLable" have to
  // stay the same here and in the cell.
  for (const char* outlet : {"image", "titelLable", "contentLable"}) {
    auto found = cell->contentView()->subviews();
    EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const auto& v) {
      return v->outletName() == outlet;
    })) << outlet;
  }
  cell->titelLable()->setText("产品资料");
  cell->contentLable()->setText("本季度主推产品的说明");
  // The lower label must end within the fixed row height, or its text would run past the bottom of
  // the row.
  EXPECT_LE(cell->contentLable()->frame().maxY(), HomeCell::kHeight);
}

}  // namespace
}  // namespace shelltest
