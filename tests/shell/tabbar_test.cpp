// The custom tab bar and the tab controller: icons, marker, switching, the
// user header on the shown root, and the unread count.
#include <functional>
#include <vector>

#include "account/more_view_controller.h"
#include "account/top_user_info_view.h"
#include "platform/foundation/notification_center.h"
#include "platform/render/host_input.h"
#include "platform/render/renderer.h"
#include "platform/ui/image.h"
#include "shell/image_obj_exetend.h"
#include "shell/manage_view_controller.h"
#include "shell/tabbar_view.h"
#include "support/shell_fixture.h"

namespace shelltest {
namespace {

class TabBar : public ShellTest {
 protected:
  std::shared_ptr<ImageObjExetend> icon(int tag) const {
    return std::dynamic_pointer_cast<ImageObjExetend>(tabs()->tabbar()->viewWithTag(tag));
  }
  std::string iconPicture(int tag) const {
    auto item = icon(tag);
    return item && item->image() ? item->image()->name() : std::string();
  }
  // Launches with nobody signed in and the sign-in view taken away, so that
  // the tabs can be tapped.
  void launchUncovered() {
    launchAndSettle();
    app->removeSignInView();
  }
  void tapTab(int k, bool settle = true) {
    driver.tap(tabs()->tabbar()->button(k));
    if (settle) driver.settle();
  }
  long count5065() {
    settleRequests();
    const auto codes = receivedCodes();
    return std::count(codes.begin(), codes.end(), "5065");
  }
};

TEST_F(TabBar, FourIconsOnTheGridWithTheMarkerOverTheFirst) {
  launchAndSettle();
  auto bar = tabs()->tabbar();
  EXPECT_EQ(bar->frame(), platform::ui::Rect(0, 568 - 44, 320, 44));
  const double centres[] = {40, 120, 200, 280};
  for (int k = 1; k <= 4; ++k) {
    ASSERT_TRUE(icon(k)) << k;
    EXPECT_DOUBLE_EQ(icon(k)->center().x, centres[k - 1]);
    EXPECT_EQ(icon(k)->frame().width(), 80);
    auto button = bar->button(k);
    EXPECT_EQ(button->tag(), 100 + k);
    EXPECT_EQ(button->frame(), platform::ui::Rect(centres[k - 1] - 40, 0, 80, 60));
  }
  EXPECT_EQ(iconPicture(1), "homePage_salePass.png");
  EXPECT_EQ(iconPicture(2), "homePage_serviceUnpass.png");
  EXPECT_EQ(iconPicture(3), "homePage_controlUnpass.png");
  EXPECT_EQ(iconPicture(4), "homePage_newsUnpass.png");
  EXPECT_EQ(bar->sanjiao()->center(), (platform::ui::Point{40, tabbarView::kMarkerY}));
  EXPECT_EQ(bar->panel()->subviews().back(), bar->button(4));
}

// The marker over the chosen icon reads as a band along the bar's top edge,
// clear of the icon below it: a triangle pointing down at the house's roof
// formed an hourglass with it.
TEST_F(TabBar, TheMarkerIsABandClearOfTheIconOnEveryTab) {
  launchUncovered();
  for (int k = 1; k <= 4; ++k) {
    tapTab(k);
    driver.wait(tabbarView::kMarkerSlideSeconds + 0.1);
    driver.settle();
    // The bar as drawn, alone (what a tab's screen lays over the window
    // does not count here).
    auto bar = tabs()->tabbar();
    const auto png = platform::render::snapshotPng(*bar, 2);
    auto shot = platform::ui::Image::fromPngData(std::string(png.begin(), png.end()));
    ASSERT_TRUE(shot);
    const double scale = 2;
    const double middle = 40 + 80 * (k - 1);
    // The dark pixels of each row over the icon's column, from the bar's top.
    std::vector<int> dark;
    for (int y = 0; y < shot->pixelHeight(); ++y) {
      int n = 0;
      for (int x = static_cast<int>((middle - 30) * scale); x < (middle + 30) * scale; ++x) {
        const auto p = shot->pixelAt(x, y);
        if (p.alpha > 0.5 && p.red + p.green + p.blue < 1.0) ++n;
      }
      dark.push_back(n);
    }
    size_t band = 0;
    while (band < dark.size() && dark[band] > 0) ++band;
    ASSERT_GT(band, 0u) << "no marker over tab " << k;
    for (size_t y = 0; y < band; ++y)
      EXPECT_NEAR(dark[y], dark[0], 1) << "tab " << k << ": the marker narrows at row " << y;
    size_t gap = band;
    while (gap < dark.size() && dark[gap] == 0) ++gap;
    EXPECT_GE((gap - band) / scale, 2) << "tab " << k << ": the marker touches the icon";
  }
}

TEST_F(TabBar, SwitchingShowsTheStackWhenTheMarkerHasArrived) {
  launchUncovered();
  tapTab(3, false);
  // The icons switch at the tap; the stack follows after the 0.4-second slide.
  EXPECT_EQ(tabs()->tabbar()->sectionValue(), 3);
  EXPECT_EQ(iconPicture(1), "homePage_saleUnpass.png");
  EXPECT_EQ(iconPicture(3), "homePage_controlPass.png");
  EXPECT_EQ(tabs()->selection(), 0);
  driver.wait(0.5);
  EXPECT_EQ(tabs()->selection(), 2);
  EXPECT_EQ(tabs()->tabbar()->sanjiao()->center().x, 200);
  auto manage = std::dynamic_pointer_cast<ManageViewController>(topOfStack());
  ASSERT_TRUE(manage);
  // Exactly one stack view lies in the controller's view, just below the bar.
  auto root = tabs()->view();
  EXPECT_EQ(root->viewWithTag(tabbarViewController::kShownStackTag), stack()->view());
  const auto& subs = root->subviews();
  ASSERT_GE(subs.size(), 2u);
  EXPECT_EQ(subs[subs.size() - 2], stack()->view());
  EXPECT_EQ(
      std::count_if(subs.begin(), subs.end(),
                    [](const auto& v) { return v->tag() == tabbarViewController::kShownStackTag; }),
      1);
  // The header moved onto the manage root.
  EXPECT_EQ(app->topDescView()->superviewPtr(), manage->viewIfLoaded());
  EXPECT_TRUE(driver.isShowingText("管理"));
}

// A desk person moves along the bar once they have clicked it, as along
// every tab strip: Right and Left by one tab, stopping at either end, and a
// sideways wheel by a tab a notch. Each move switches the stack as a tap.
// (Nobody is signed in here: the messages tab would ask for a sign-in.)
TEST_F(TabBar, LeftRightAndASidewaysWheelMoveAlongTheClickedBar) {
  launchUncovered();
  platform::render::HostInput desk;
  auto bar = tabs()->tabbar();
  const auto middleOf = [](const platform::ui::View& view) {
    return view.convertPoint(view.bounds().center(), nullptr);
  };
  desk.pointerDown(middleOf(*bar->button(1)));
  desk.pointerUp(middleOf(*bar->button(1)));
  driver.settle();
  ASSERT_EQ(tabs()->selection(), 0);
  using platform::render::HostKey;
  struct Step {
    const char* what;
    std::function<void()> move;
    int selection;  // the tab shown after it, from 0
  };
  const Step steps[] = {
      {"Left at the first", [&] { desk.key(HostKey::Left); }, 0},
      {"Right", [&] { desk.key(HostKey::Right); }, 1},
      {"Right again", [&] { desk.key(HostKey::Right); }, 2},
      {"Left", [&] { desk.key(HostKey::Left); }, 1},
      {"a sideways notch right", [&] { desk.wheel(middleOf(*bar), 1, 0, false); }, 2},
      {"a sideways notch left", [&] { desk.wheel(middleOf(*bar), -1, 0, false); }, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.move();
    driver.settle();
    EXPECT_EQ(bar->currentTab(), step.selection);
    EXPECT_EQ(tabs()->selection(), step.selection);
    EXPECT_EQ(tabs()->tabbar()->sanjiao()->center().x, 40 + 80 * step.selection);
  }
}

TEST_F(TabBar, TappingTheSelectedTabChangesNothing) {
  launchUncovered();
  auto home = topOfStack();
  tapTab(1);
  EXPECT_EQ(tabs()->selection(), 0);
  EXPECT_EQ(iconPicture(1), "homePage_salePass.png");
  EXPECT_EQ(topOfStack(), home);
}

TEST_F(TabBar, TwoQuickTapsEndOnTheLastTab) {
  launchUncovered();
  tapTab(2, false);
  driver.wait(0.1);
  tapTab(3, false);
  driver.settle();
  EXPECT_EQ(tabs()->selection(), 2);
  EXPECT_TRUE(std::dynamic_pointer_cast<ManageViewController>(topOfStack()));
  EXPECT_EQ(iconPicture(1), "homePage_saleUnpass.png");
  EXPECT_EQ(iconPicture(2), "homePage_serviceUnpass.png");
  EXPECT_EQ(iconPicture(3), "homePage_controlPass.png");
  EXPECT_EQ(iconPicture(4), "homePage_newsUnpass.png");
}

TEST_F(TabBar, EachStackKeepsItsScreensAndTheHeaderGoesToItsRoot) {
  launchUncovered();
  auto homeStack = stack();
  auto homeRoot = homeStack->viewControllers().front();
  auto pushed = std::make_shared<platform::ui::ViewController>();
  homeStack->pushViewController(pushed, false);
  // The bar is hidden over a pushed screen: the switch comes from code.
  tabs()->touchBtnAtIndex(1);
  EXPECT_EQ(app->topDescView()->superviewPtr(), stack()->viewControllers().front()->viewIfLoaded());
  tabs()->touchBtnAtIndex(0);
  EXPECT_EQ(stack(), homeStack);
  EXPECT_EQ(topOfStack(), pushed);
  // On the root, even though a pushed screen covers it.
  EXPECT_EQ(app->topDescView()->superviewPtr(), homeRoot->viewIfLoaded());
}

TEST_F(TabBar, NobodySignedInAsksForNoUnreadCount) {
  startServer();
  launchUncovered();
  tapTab(2);
  tapTab(1);
  EXPECT_EQ(count5065(), 0);
}

TEST_F(TabBar, UnreadMessagesMarkTheMessagesIconUntilItIsSelected) {
  startServer();
  launchSignedIn("agent01", "123456");  // three unread messages
  EXPECT_EQ(count5065(), 1);
  EXPECT_EQ(iconPicture(4), "redPointNew.png");

  sim->clearRequests();
  tapTab(4);
  EXPECT_EQ(count5065(), 0) << "the messages tab never asks";
  EXPECT_EQ(iconPicture(4), "homePage_newsPass.png");

  tapTab(1);
  EXPECT_EQ(count5065(), 1);
  EXPECT_EQ(iconPicture(4), "redPointNew.png");
}

TEST_F(TabBar, NoUnreadMessagesLeaveTheIconAlone) {
  startServer();
  launchSignedIn("agent02", "654321");  // none unread
  EXPECT_EQ(count5065(), 1);
  EXPECT_EQ(iconPicture(4), "homePage_newsUnpass.png");
}

TEST_F(TabBar, ACountOfNothingTakesAnEarlierMarkAway) {
  startServer();
  launchSignedIn("agent01", "123456");
  ASSERT_EQ(iconPicture(4), "redPointNew.png");
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5065"},
                             {"fault", "answer"},
                             {"answer", {{"code", 200}, {"agentMessageCount", 0}}}}));
  tapTab(2);
  EXPECT_EQ(count5065(), 2);
  EXPECT_EQ(iconPicture(4), "homePage_newsUnpass.png");
}

TEST_F(TabBar, ARefusedCountLeavesTheIconsWithoutAnAlert) {
  startServer();
  launchSignedIn("agent01", "123456");
  ASSERT_TRUE(sim->setFault({{"serviceCode", "5065"}, {"fault", "refuse"}}));
  tapTab(4);
  tapTab(1);
  EXPECT_EQ(count5065(), 2);
  EXPECT_EQ(iconPicture(4), "homePage_newsUnpass.png");
  EXPECT_TRUE(driver.alerts().empty());
}

TEST_F(TabBar, AReplacedControllerNoLongerAsksAtSignIn) {
  startServer();
  launchSignedIn("agent01", "123456");
  // Sign-out replaces the controller; something may still hold the old one.
  auto replaced = tabs();
  app->createTabrObj();
  ASSERT_NE(tabs(), replaced);
  EXPECT_EQ(app->window()->rootViewController(), tabs());
  EXPECT_EQ(tabs()->selection(), 0);
  settleRequests();  // the new controller's own ask as it shows the home tab
  sim->clearRequests();
  platform::NotificationCenter::defaultCenter().post("Login_Success");
  EXPECT_EQ(count5065(), 1);
}

TEST_F(TabBar, SignOutSendsNothingMoreForTheAgentAndTakesTheMarkAway) {
  startServer();
  launchSignedIn("agent01", "123456");
  ASSERT_EQ(iconPicture(4), "redPointNew.png");
  auto more = std::make_shared<MoreViewController>();
  stack()->pushViewController(more, false);
  driver.settle();
  ASSERT_TRUE(driver.tap(driver.findByText("注销"))) << driver.dump();
  ASSERT_TRUE(waitFor([this] { return signInViewShown(); }));
  settleRequests();
  driver.settle();
  const auto codes = receivedCodes();
  const auto signOut = std::find(codes.begin(), codes.end(), "5023");
  ASSERT_NE(signOut, codes.end());
  EXPECT_EQ(std::find(signOut, codes.end(), "5065"), codes.end())
      << "the new tab controller asked for the previous agent's unread count";
  EXPECT_EQ(iconPicture(4), "homePage_newsUnpass.png");
}

}  // namespace
}  // namespace shelltest
