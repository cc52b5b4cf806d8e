/*
 * Drives a navigation stack, its bar and modally presented screens inside a test window and checks
 * what an application would see of them. Screens append their life cycle calls to the fixture's
 * one log, so a test clears it before a step and then compares the exact order of what that step
 * caused. Stack changes show at once, while the end of an animated change shows only after the
 * driver has waited or settled. Other tests compare frames, hit tests and tap counts, and two
 * subclasses record which navigation and presentation calls reach their overrides.
 */
#include <gtest/gtest.h>

#include "platform/foundation/settings.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

using Log = std::vector<std::string>;

// A screen that writes its life cycle into a shared log.
class LoggingScreen : public ViewController {
 public:
  // The log is borrowed, not owned, so it must outlive the screen. The name doubles as the title,
  // which lets tests find a screen by its title in the bar or through the driver.
  LoggingScreen(std::string name, Log* log) : name_(std::move(name)), log_(log) { setTitle(name_); }
  void viewDidLoad() override { log_->push_back(name_ + " load"); }
  void viewWillAppear(bool animated) override { note("will-appear", animated); }
  void viewDidAppear(bool animated) override { note("did-appear", animated); }
  void viewWillDisappear(bool animated) override { note("will-disappear", animated); }
  void viewDidDisappear(bool animated) override { note("did-disappear", animated); }

 private:
  // The suffix is added only for animated calls, so one string comparison checks the order and the
  // flag together: "home did-appear" against "home did-appear animated".
  void note(const char* what, bool animated) {
    log_->push_back(name_ + " " + what + (animated ? " animated" : ""));
  }
  std::string name_;
  Log* log_;
};

// A stack that keeps a bottom bar hidden while a screen other than its root
// is shown, by running code around the base's navigation calls.
class BarHidingNavigation : public NavigationController {
 public:
  using NavigationController::NavigationController;
  // Comparing with front() needs a stack that already holds its root. The root given to the
  // constructor does not come through here, which is why the recorded calls begin with the first
  // later push.
  void pushViewController(const ViewControllerPtr& c, bool animated) override {
    calls.push_back("push");
    if (c != viewControllers().front()) barHidden = true;
    NavigationController::pushViewController(c, animated);
  }
  // The base call comes first because the test for the root looks at the stack after the pop. This
  // relies on the stack changing at once even when the pop is animated; asked before the pop, the
  // top would still be the screen that is leaving.
  ViewControllerPtr popViewControllerAnimated(bool animated) override {
    calls.push_back("pop");
    auto popped = NavigationController::popViewControllerAnimated(animated);
    if (topViewController() == viewControllers().front()) barHidden = false;
    return popped;
  }
  // What remains is the root whatever was popped, so the flag is cleared without looking at the
  // stack.
  std::vector<ViewControllerPtr> popToRootViewControllerAnimated(bool animated) override {
    calls.push_back("popToRoot");
    auto popped = NavigationController::popToRootViewControllerAnimated(animated);
    barHidden = false;
    return popped;
  }
  bool barHidden = false;
  std::vector<std::string> calls;
};

class NavigationTest : public UiTest {
 protected:
  // Every screen made here writes to the same log, so entries of different screens keep their
  // order relative to each other.
  std::shared_ptr<LoggingScreen> screen(const std::string& name) {
    return std::make_shared<LoggingScreen>(name, &log);
  }
  Log log;
};

// Without animation the whole sequence is over when the call returns: both "will" calls come
// before both "did" calls, and in each pair the leaving screen comes first.
TEST_F(NavigationTest, PushAndPopWithoutAnimationReportAppearanceInOrder) {
  auto home = screen("home");
  auto nav = std::make_shared<NavigationController>(home);
  showWindow(nav);
  EXPECT_EQ(log, (Log{"home load", "home will-appear", "home did-appear"}));
  EXPECT_EQ(driver.topScreen(), home);

  log.clear();
  auto detail = screen("detail");
  nav->pushViewController(detail, false);
  EXPECT_EQ(log, (Log{"detail load", "home will-disappear", "detail will-appear",
                      "home did-disappear", "detail did-appear"}));
  EXPECT_EQ(nav->topViewController(), detail);
  EXPECT_EQ(detail->navigationController(), nav);
  EXPECT_EQ(driver.topScreenTitle(), "detail");
  // The view that left is still loaded but out of the window. viewIfLoaded() asks for it without
  // making one.
  EXPECT_FALSE(home->viewIfLoaded()->window());

  log.clear();
  EXPECT_EQ(nav->popViewControllerAnimated(false), detail);
  EXPECT_EQ(log, (Log{"detail will-disappear", "home will-appear", "detail did-disappear",
                      "home did-appear"}));
  EXPECT_EQ(detail->navigationController(), nullptr);
  EXPECT_EQ(nav->popViewControllerAnimated(false), nullptr);  // the root stays
}

// The stack and the "will" calls change inside the push, whereas the "did" calls and the removal
// of the old view wait for the slide's end.
TEST_F(NavigationTest, AnimatedPushChangesTheStackAtOnceAndFinishesAfterTheSlide) {
  auto home = screen("home");
  auto nav = std::make_shared<NavigationController>(home);
  showWindow(nav);
  log.clear();
  auto detail = screen("detail");
  nav->pushViewController(detail, true);
  EXPECT_EQ(nav->topViewController(), detail);
  EXPECT_EQ(log,
            (Log{"detail load", "home will-disappear animated", "detail will-appear animated"}));
  EXPECT_TRUE(home->viewIfLoaded()->window());  // still sliding out
  driver.wait(NavigationController::kTransitionDuration);
  EXPECT_EQ(log.back(), "detail did-appear animated");
  EXPECT_FALSE(home->viewIfLoaded()->window());
  // The slide must end exactly on the frame the stack computes for the screen, with no offset left
  // over from the movement.
  EXPECT_EQ(detail->view()->frame(), nav->contentFrameFor(*detail));

  // A second push during a slide finishes the first one at once.
  log.clear();
  // Kept in a variable because it is compared with the top screen below; "second" is needed only
  // as the slide that gets interrupted.
  auto third = screen("third");
  nav->pushViewController(screen("second"), true);
  nav->pushViewController(third, true);
  driver.settle();
  // The four are home, detail, second and third: finishing a slide early drops no screen from the
  // stack.
  EXPECT_EQ(nav->viewControllers().size(), 4u);
  EXPECT_EQ(driver.topScreen(), third);
  EXPECT_EQ(log.back(), "third did-appear animated");
  EXPECT_EQ(nav->view()->subviews().size(), 2u);  // the top screen's view and the bar
}

// As on the phone, a screen sliding in or out takes no touches: a double
// tap on what opens a screen opens that screen only, not also what comes
// under the finger on it.
TEST_F(NavigationTest, TouchesWaitWhileAScreenSlidesInOrOut) {
  auto home = screen("home");
  auto nav = std::make_shared<NavigationController>(home);
  showWindow(nav);
  int opened = 0, chosen = 0;
  auto detail = screen("detail");
  // Row and tile have the same rectangle in their own screens' views, so one point hits whichever
  // of the two is showing, and a second tap let through would count in chosen.
  auto row = std::make_shared<Button>(Rect{0, 100, 320, 100});
  row->addAction(kControlEventTouchUpInside, [&](Control&) { ++chosen; });
  detail->view()->addSubview(row);
  auto tile = std::make_shared<Button>(Rect{0, 100, 320, 100});
  tile->addAction(kControlEventTouchUpInside, [&](Control&) {
    ++opened;
    nav->pushViewController(detail, true);
  });
  home->view()->addSubview(tile);

  const Point middle{160, 150};  // on the tile, and on the row when the detail shows
  EXPECT_TRUE(driver.doubleTapAt(middle));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(chosen, 0) << "the second tap came while the detail slid in";
  // The double tap takes less time than the slide, so the pause is still on here.
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  driver.wait(NavigationController::kTransitionDuration);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  EXPECT_TRUE(driver.touchAt(middle));
  EXPECT_EQ(chosen, 1);

  // Popping and presenting slide too; a tap waits for the slide's end.
  nav->popViewControllerAnimated(true);
  // touchAt reports false while touches are ignored, whereas the tapAt that follows waits for the
  // slide and then lands on the home tile. That opens the detail a second time, hence the count of
  // 2.
  EXPECT_FALSE(driver.touchAt(middle));
  EXPECT_TRUE(driver.tapAt(middle));
  EXPECT_EQ(opened, 2);
  driver.settle();
  nav->popViewControllerAnimated(false);
  home->presentViewController(screen("modal"), true);
  EXPECT_FALSE(driver.touchAt(middle));
  driver.wait(ViewController::kModalTransitionDuration);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
  home->dismissViewController(true);
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  driver.settle();
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());

  // A slide cut short by a reset of the application ends no later pause.
  nav->pushViewController(screen("last"), true);
  // Counted from this push, the reset comes at 0.2 s and the new slide starts then. At 0.4 s the
  // first slide would have ended but the new one must still hold touches, and by 0.6 s it must
  // have let go. This works for a slide longer than 0.2 s and no longer than 0.4 s.
  driver.wait(0.2);
  resetUiForTest();
  auto again = std::make_shared<NavigationController>(screen("again"));
  showWindow(again);
  again->pushViewController(screen("next"), true);
  driver.wait(0.2);  // the first slide's end has come and gone
  EXPECT_TRUE(Application::shared().isIgnoringInteractionEvents());
  driver.wait(0.2);
  EXPECT_FALSE(Application::shared().isIgnoringInteractionEvents());
}

TEST_F(NavigationTest, PopToRootAndPopToAScreenReturnWhatWasPopped) {
  auto a = screen("a"), b = screen("b"), c = screen("c"), d = screen("d");
  auto nav = std::make_shared<NavigationController>(a);
  showWindow(nav);
  nav->setViewControllers({a, b, c, d}, false);
  // Popped screens come back in stack order, bottom to top, without the screen that was the
  // target.
  EXPECT_EQ(nav->popToViewController(b, false), (std::vector<ViewControllerPtr>{c, d}));
  EXPECT_EQ(nav->topViewController(), b);
  // A target that is not on the stack pops nothing. The {b, c} returned further down confirms that
  // b was still there.
  EXPECT_TRUE(nav->popToViewController(d, false).empty());  // no longer on the stack
  nav->pushViewController(c, false);
  EXPECT_EQ(nav->popToRootViewControllerAnimated(true), (std::vector<ViewControllerPtr>{b, c}));
  driver.settle();
  EXPECT_EQ(driver.topScreen(), a);
  EXPECT_TRUE(nav->popToRootViewControllerAnimated(false).empty());
}

// The flag shows that the subclass's code ran with the right stack in view, and the list of calls
// shows which overrides were reached.
TEST_F(NavigationTest, SubclassesRunTheirOwnCodeAroundEveryNavigationCall) {
  auto root = screen("root");
  auto nav = std::make_shared<BarHidingNavigation>(root);
  showWindow(nav);
  nav->pushViewController(screen("one"), true);
  EXPECT_TRUE(nav->barHidden);
  nav->pushViewController(screen("two"), false);
  nav->popViewControllerAnimated(false);
  EXPECT_TRUE(nav->barHidden);  // "one" is not the root

  // The bar's back button goes through the subclass's pop.
  driver.settle();
  auto back = nav->navigationBar()->backButton();
  ASSERT_TRUE(driver.tap(back)) << driver.dump();
  driver.settle();
  EXPECT_FALSE(nav->barHidden);
  EXPECT_EQ(driver.topScreen(), root);

  nav->pushViewController(screen("three"), false);
  nav->popToRootViewControllerAnimated(false);
  // In order: one and two pushed, two popped by the call, one popped by the back button, three
  // pushed, then the return to the root. No "pop" follows "popToRoot", so the base does not go
  // through the pop override for it.
  EXPECT_EQ(nav->calls,
            (std::vector<std::string>{"push", "push", "pop", "pop", "push", "popToRoot"}));

  // Pop to a given screen is the base's own: the bar stays as it was.
  auto four = screen("four");
  // Pushing "four" sets the flag again, and popping back to it leaves a screen other than the root
  // on top.
  nav->pushViewController(four, false);
  nav->pushViewController(screen("five"), false);
  nav->popToViewController(four, false);
  EXPECT_TRUE(nav->barHidden);
}

TEST_F(NavigationTest, TheBarShowsTheTopItemItsButtonsAndItsLook) {
  auto home = screen("首页");
  auto nav = std::make_shared<NavigationController>(home);
  // The odd y of -10 is there to be overruled: the bar keeps the button's size but chooses its
  // position.
  auto right = std::make_shared<Button>(Rect{0, -10, 40, 30});
  right->setTitle("更多");
  home->navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(right));
  showWindow(nav);
  auto bar = nav->navigationBar();
  bar->setTitleTextAttributes({Color::rgb(0xf3, 0x7c, 0x12), std::nullopt, std::nullopt, {0, 0}});
  EXPECT_EQ(bar->titleLabel()->text(), "首页");
  EXPECT_EQ(bar->titleLabel()->textColor(), Color::rgb(0xf3, 0x7c, 0x12));
  EXPECT_EQ(bar->backButton()->superview(), nullptr);  // nothing to go back to
  driver.settle();
  EXPECT_EQ(right->superview(), bar);
  // The bar is 320 wide and 44 high. With a margin of 8 the x is 320 - 8 - 40 = 272, and the y is
  // (44 - 30) / 2 = 7.
  EXPECT_EQ(right->frame(), (Rect{320 - 8 - 40, 7, 40, 30}));  // centred vertically

  // The title changes while the screen is already showing, so the bar has to follow the item and
  // not just read it on a push.
  home->setTitle("主页");
  EXPECT_EQ(bar->titleLabel()->text(), "主页");
  EXPECT_TRUE(driver.isShowingText("主页"));

  auto detail = screen("详情");
  nav->pushViewController(detail, false);
  EXPECT_EQ(right->superview(), nullptr);
  EXPECT_EQ(bar->backButton()->superview(), bar);
  auto left = std::make_shared<Button>(Rect{0, 0, 30, 30});
  // Set after the push, so the bar must swap its back button out at once.
  detail->navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(left));
  EXPECT_EQ(left->superview(), bar);
  EXPECT_EQ(bar->backButton()->superview(), nullptr);  // the screen's own button replaces it
}

// A small picture button (a back chevron 12 points wide) takes touches over
// 44 x 44 points around its middle, not only on its picture; the bar's other
// places stay the bar's.
TEST_F(NavigationTest, SmallBarItemsTakeTouchesAroundThemselves) {
  auto home = screen("首页");
  auto nav = std::make_shared<NavigationController>(home);
  auto back = std::make_shared<Button>(Rect{0, 0, 12, 20});
  int taps = 0;
  back->addAction(kControlEventTouchUpInside, [&](Control&) { ++taps; });
  home->navigationItem()->setLeftBarButtonItem(BarButtonItem::withCustomView(back));
  auto right = std::make_shared<Button>(Rect{0, 0, 20, 20});
  int rightTaps = 0;
  right->addAction(kControlEventTouchUpInside, [&](Control&) { ++rightTaps; });
  home->navigationItem()->setRightBarButtonItem(BarButtonItem::withCustomView(right));
  showWindow(nav);
  driver.settle();
  auto bar = nav->navigationBar();
  const Rect onScreen = back->convertRect(back->bounds(), nullptr);
  // The offsets below mean something only if the bar left the picture at its own 12 points.
  ASSERT_EQ(onScreen.width(), 12);
  const double middleY = onScreen.midY();
  // x 30 lies 10 points right of the picture: still the button's.
  EXPECT_TRUE(driver.tapAt({30, middleY}));
  EXPECT_EQ(taps, 1);
  // 44 points reach 22 to either side of the middle, so 21 is still inside and 23 is outside.
  EXPECT_EQ(Application::shared().hitTest({onScreen.midX() + 21, middleY}), back);
  EXPECT_NE(Application::shared().hitTest({onScreen.midX() + 23, middleY}), back);
  const Rect rightOnScreen = right->convertRect(right->bounds(), nullptr);
  // The button is 20 wide, so 20 points left of its middle is 10 points outside the picture.
  EXPECT_TRUE(driver.tapAt({rightOnScreen.midX() - 20, rightOnScreen.midY()}));
  EXPECT_EQ(rightTaps, 1);
  // The middle of the bar is nobody's button.
  EXPECT_EQ(Application::shared().hitTest({160, middleY}), bar);
  EXPECT_EQ(taps, 1);
}

TEST_F(NavigationTest, ContentFramesFollowTheSystemVersionAndExtendedEdges) {
  struct Case {
    const char* version;
    unsigned edges;
    Rect rootView;  // the stack's view in the window
    Rect content;   // the screen's view in the stack's view
    Rect bar;
  };
  // Down to 7.x in this table, a screen that extends under no edge starts below the 20 point
  // status area and the 44 point bar: 568 - 64 = 504. For 6.1 the stack's view itself starts at
  // 20, so the content starts at 44 in it, and the extended edges make no difference.
  const Case cases[] = {
      {"8.0", kRectEdgeAll, {0, 0, 320, 568}, {0, 0, 320, 568}, {0, 20, 320, 44}},
      {"7.1", kRectEdgeNone, {0, 0, 320, 568}, {0, 64, 320, 504}, {0, 20, 320, 44}},
      {"6.1", kRectEdgeNone, {0, 20, 320, 548}, {0, 44, 320, 504}, {0, 0, 320, 44}},
      {"6.1", kRectEdgeAll, {0, 20, 320, 548}, {0, 44, 320, 504}, {0, 0, 320, 44}},
  };
  for (const auto& c : cases) {
    // Each case starts from a fresh application, and the version is set before the stack is built
    // and shown.
    resetUiForTest();
    Settings::shared().set(setting::kSystemVersion, c.version);
    auto s = screen("s");
    s->setEdgesForExtendedLayout(c.edges);
    auto nav = std::make_shared<NavigationController>(s);
    showWindow(nav);
    EXPECT_EQ(nav->view()->frame(), c.rootView) << c.version;
    EXPECT_EQ(s->view()->frame(), c.content) << c.version << " " << c.edges;
    EXPECT_EQ(nav->navigationBar()->frame(), c.bar) << c.version;
  }
}

// Presenting links the two screens at once, but the completion runs only when the slide has ended.
TEST_F(NavigationTest, PresentedScreensCoverTheWindowAndDismissThroughThePresenter) {
  // A presenter that runs code around the base's present and dismiss.
  class Presenter : public LoggingScreen {
   public:
    using LoggingScreen::LoggingScreen;
    void presentViewController(const ViewControllerPtr& c, bool animated,
                               std::function<void()> completion) override {
      calls.push_back("present");
      LoggingScreen::presentViewController(c, animated, std::move(completion));
    }
    void dismissViewController(bool animated, std::function<void()> completion) override {
      calls.push_back("dismiss");
      LoggingScreen::dismissViewController(animated, std::move(completion));
    }
    std::vector<std::string> calls;
  };
  auto root = std::make_shared<Presenter>("root", &log);
  auto nav = std::make_shared<NavigationController>(root);
  auto window = showWindow(nav);
  log.clear();
  auto modal = screen("modal");
  bool presented = false;
  root->presentViewController(modal, true, [&] { presented = true; });
  EXPECT_EQ(root->presentedViewController(), modal);
  EXPECT_EQ(modal->presentingViewController(), root);
  // The modal's view goes into the window itself, not into the presenter's view, so it covers the
  // navigation bar too.
  EXPECT_EQ(modal->view()->superview(), window);
  EXPECT_FALSE(presented);
  driver.wait(ViewController::kModalTransitionDuration);
  EXPECT_TRUE(presented);
  EXPECT_EQ(modal->view()->frame(), window->bounds());
  // Only the modal logs anything: the screen beneath gets no disappearance calls when it is
  // covered.
  EXPECT_EQ(log, (Log{"modal load", "modal will-appear animated", "modal did-appear animated"}));
  EXPECT_EQ(driver.topScreen(), modal);
  EXPECT_EQ(nav->visibleViewController(), modal);

  // The presented screen dismisses itself: its presenter does the work.
  bool dismissed = false;
  modal->dismissViewController(false, [&] { dismissed = true; });
  // Without animation the completion has already run when the call returns.
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(root->calls, (std::vector<std::string>{"present", "dismiss"}));
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(modal->view()->superview(), nullptr);
  EXPECT_EQ(log.back(), "modal did-disappear");
  EXPECT_EQ(driver.topScreen(), root);
}

// Creating a screen loads nothing, and asking isViewLoaded() does not load it either. The first
// view() call does, and later calls return the same view without a second "load" in the log.
TEST_F(NavigationTest, TheViewIsMadeOnceOnFirstUse) {
  auto s = screen("lazy");
  EXPECT_FALSE(s->isViewLoaded());
  auto v = s->view();
  EXPECT_EQ(s->view(), v);
  EXPECT_EQ(log, (Log{"lazy load"}));
  EXPECT_EQ(v->viewController(), s);
  // With no container to size it, the view starts out as large as the screen.
  EXPECT_EQ(v->frame(), Screen::main().bounds());
}

}  // namespace
}  // namespace platform::ui
