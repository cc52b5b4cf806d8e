// A screen's own requests (kit::Requests): they end with the screen that
// sent them, come back on the main thread, and bring their overlay up and
// down once; against agentsim with one signed-in session.
#include "kit/requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <memory>
#include <string>
#include <vector>

#include "kit/alert_queue.h"
#include "kit/alerts.h"
#include "kit/failure_state.h"
#include "kit/net_activity.h"
#include "kit/page_overlay.h"
#include "kit/screen_registry.h"
#include "kit/ui_navigation_extends.h"
#include "platform/foundation/limit_settings.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"
#include "platform/net/answer_gate.h"
#include "platform/net/reachability.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/window.h"
#include "service/request/net_work_shared_instance.h"
#include "service/request/service_codes.h"
#include "support/failed_answers.h"
#include "support/log_sink_guard.h"
#include "support/screen_fixture.h"

namespace {

// A pushed screen that asks for the unread count when told to and records
// what comes back, and on which thread.
class RequestingScreen : public UINavigationExtends {
 public:
  void ask(const std::string& overlayText = "获取中,请稍候",
           const std::string& code = service::codes::kUnreadCount, bool quietFailure = false,
           bool definesScreen = false) {
    requests.send(
        code, {{"pageNo", "1"}},
        {.overlayText = overlayText, .quietFailure = quietFailure, .definesScreen = definesScreen},
        {.success =
             [this](const nlohmann::json& answer) {
               answers.push_back(answer);
               onMainThread.push_back(platform::RunLoop::main().isMainThread());
             },
         .failure =
             [this](const std::string& what) {
               ++failures;
               failuresSaid.push_back(what);
             },
         .ending = [this] { ++endings; }});
  }
  std::vector<nlohmann::json> answers;
  std::vector<bool> onMainThread;
  int failures = 0;
  std::vector<std::string> failuresSaid;
  int endings = 0;
  kit::Requests requests{*this};
};

// Counts how often an overlay is taken down.
class HideCounter : public platform::ui::ProgressOverlayDelegate {
 public:
  void overlayWasHidden(platform::ui::ProgressOverlay&) override { ++hidden; }
  int hidden = 0;
};

int overlaysOn(const platform::ui::View& window) {
  int count = 0;
  for (const auto& view : window.subviews())
    if (std::dynamic_pointer_cast<NetActivity>(view)) ++count;
  return count;
}

class ScreenRequests : public screentest::ScreenTest {
 public:
  static void SetUpTestSuite() {
    ScreenTest::SetUpTestSuite();
    kit::registerScreen<RequestingScreen>("RequestingScreen");
  }

 protected:
  void TearDown() override {
    platform::Reachability::shared().setSimulatedOffline(false);
    ScreenTest::TearDown();
  }
  std::shared_ptr<RequestingScreen> openAndSettle() {
    stack()->pushViewController(std::make_shared<UINavigationExtends>(), false);
    auto screen = openScreen<RequestingScreen>("RequestingScreen");
    driver.settle();
    return screen;
  }
  static size_t layerPending() {
    return NetWorkSharedInstance::sharedInstance().pendingRequestCount();
  }
};

TEST_F(ScreenRequests, TheAnswerComesOnTheMainThreadAndTheOverlayComesUpAndDownOnce) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  auto counter = std::make_shared<HideCounter>();
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    screen->ask();
    auto overlay = session().netTip();
    ASSERT_TRUE(overlay);
    overlay->setDelegate(counter);
    ASSERT_TRUE(waitFor([&] { return held.holding(); }));
    EXPECT_TRUE(overlay->isShowing());
    EXPECT_EQ(overlaysOn(*host->window()), 1) << "one overlay over the window";
    EXPECT_EQ(screen->requests.outstanding(), 1u);
    held.open();
    settleRequests();
    driver.settle();
    EXPECT_FALSE(overlay->isShowing());
  }
  EXPECT_EQ(counter->hidden, 1);
  EXPECT_EQ(overlaysOn(*host->window()), 0);
  ASSERT_EQ(screen->answers.size(), 1u);
  EXPECT_EQ(screen->onMainThread, std::vector<bool>{true});
  EXPECT_EQ(screen->endings, 1);
  EXPECT_EQ(screen->requests.outstanding(), 0u);
}

// An answer that comes at once never shows the overlay, not even for one
// frame: it fades in from nothing, and one that is still out after a
// moment shows "正在获取" in its dark box, which fades out once the answer
// comes. Every frame is read off the screen, on the virtual clock.
TEST_F(ScreenRequests, AnAnswerThatComesAtOnceShowsNoOverlayEvenForAFrame) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  const char* kText = "正在获取,请稍候";
  // How dark the overlay's box is drawn, inside its corner.
  platform::ui::Point corner;
  auto boxDarkness = [&] {
    auto shot = platform::render::snapshotScreen(1);
    const auto p = shot->pixelAt(static_cast<int>(corner.x), static_cast<int>(corner.y));
    return 1 - (p.red + p.green + p.blue) / 3;
  };
  std::vector<double> frames;
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    screen->ask(kText);
    auto overlay = session().netTip();
    ASSERT_TRUE(overlay);
    overlay->layoutIfNeeded();
    const auto box = overlay->boxFrame();
    corner = overlay->convertPoint({box.x() + 12, box.y() + 12}, nullptr);
    ASSERT_TRUE(waitFor([&] { return held.holding(); }));
    frames.push_back(boxDarkness());
    held.open();
    settleRequests();
    for (int frame = 0; frame < 30; ++frame) {
      frames.push_back(boxDarkness());
      driver.wait(1.0 / 60);
    }
  }
  const double bare = boxDarkness();
  for (size_t i = 0; i < frames.size(); ++i)
    EXPECT_LT(frames[i], bare + 0.1) << "frame " << i << " shows the overlay's box";
  ASSERT_EQ(screen->answers.size(), 1u);

  // A slow answer: the box and its words show while it is awaited.
  auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
  screen->ask(kText);
  ASSERT_TRUE(waitFor([&] { return held.holding(); }));
  driver.wait(NetActivity::kMoment + platform::ui::ProgressOverlay::kFadeDuration + 0.1);
  EXPECT_GT(boxDarkness(), bare + 0.5);
  EXPECT_TRUE(driver.isShowingText(kText));
  // Once the answer comes the box fades out as it faded in.
  held.open();
  ASSERT_TRUE(waitFor([&] { return screen->answers.size() == 2; }));
  driver.wait(platform::ui::ProgressOverlay::kFadeDuration / 2);
  EXPECT_GT(boxDarkness(), bare + 0.1) << "the box went at once";
  driver.wait(platform::ui::ProgressOverlay::kFadeDuration);
  EXPECT_LT(boxDarkness(), bare + 0.1);
  settleRequests();
  driver.settle();
}

// An answer that takes less than a moment (a quick refresh) shows no
// overlay, frame by frame, though the overlay takes the touches meanwhile;
// one still out after the moment brings it up.
TEST_F(ScreenRequests, NoOverlayShowsBeforeARequestHasWaitedAMoment) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  const char* kText = "正在获取,请稍候";
  const auto middle = screen->view()->convertPoint({screen->view()->bounds().midX(), 200}, nullptr);
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    screen->ask(kText);
    auto overlay = session().netTip();
    ASSERT_TRUE(overlay);
    // Waited for in real time only: the virtual clock stands still meanwhile.
    auto& loop = platform::RunLoop::main();
    const double asked = loop.now();
    ASSERT_TRUE(loop.runUntil([&] { return held.holding() > 0; }));
    while (loop.now() - asked < NetActivity::kMoment - 0.05) {
      EXPECT_LT(overlay->presentationAlpha(), 0.01) << "drawn before the moment passed";
      EXPECT_FALSE(driver.isShowingText(kText));
      driver.wait(1.0 / 60);
    }
    const auto hit = platform::ui::Application::shared().hitTest(middle);
    EXPECT_EQ(hit.get(), overlay.get()) << "the content takes touches meanwhile";
    held.open();
    ASSERT_TRUE(loop.runUntil([&] { return screen->endings == 1; }));
    ASSERT_LT(loop.now() - asked, NetActivity::kMoment) << "answered only after the moment";
    for (int frame = 0; frame < 30; ++frame) {
      EXPECT_LT(overlay->presentationAlpha(), 0.01) << "frame " << frame << " after the answer";
      driver.wait(1.0 / 60);
    }
    EXPECT_EQ(overlaysOn(*host->window()), 0);
  }
  auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
  screen->ask(kText);
  ASSERT_TRUE(waitFor([&] { return held.holding(); }));
  driver.wait(NetActivity::kMoment + platform::ui::ProgressOverlay::kFadeDuration + 0.05);
  EXPECT_GT(session().netTip()->presentationAlpha(), 0.99);
  EXPECT_TRUE(driver.isShowingText(kText));
  held.open();
  settleRequests();
  driver.settle();
}

// Going back during a wait: the overlay goes with the screen at once, not
// fading over the screen that slides in.
TEST_F(ScreenRequests, TheOverlayOfAScreenGoingBackGoesWithItMidSlide) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
  screen->ask();
  auto overlay = session().netTip();
  ASSERT_TRUE(waitFor([&] { return held.holding(); }));
  driver.settle();
  ASSERT_GT(overlay->presentationAlpha(), 0.99);
  stack()->popViewControllerAnimated(true);
  driver.wait(0.1);
  EXPECT_LT(overlay->presentationAlpha(), 0.01) << "drawn over the arriving screen";
  EXPECT_EQ(overlaysOn(*host->window()), 0);
  held.open();
  settleRequests();
  driver.settle();
}

// A screen goes out of sight without leaving (its tab was left): its waits
// end as if dropped, their overlays at once and without a word, then or
// when the answer comes; a load without an overlay goes on; a wait the
// screen is made of leaves its failure state, asking again.
TEST_F(ScreenRequests, AScreenOutOfSightEndsItsWaitsWithoutAWord) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  const size_t before = layerPending();
  auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
  screen->ask("获取中,请稍候", service::codes::kUnreadCount, false, true);
  auto overlay = session().netTip();
  screen->ask("", service::codes::kUnreadCount);
  ASSERT_TRUE(waitFor([&] { return held.holding() == 2; }));
  driver.settle();
  kit::endWaitsOf(*screen);
  EXPECT_EQ(layerPending(), before + 1) << "the load without an overlay goes on";
  EXPECT_EQ(screen->endings, 1);
  EXPECT_LT(overlay->presentationAlpha(), 0.01);
  EXPECT_EQ(overlaysOn(*host->window()), 0);
  held.open();
  settleRequests();
  driver.settle();
  EXPECT_EQ(screen->answers.size(), 1u) << "only the load's answer comes";
  EXPECT_EQ(screen->failures, 0);
  EXPECT_TRUE(alertMessages().empty());
  auto state = kit::failureState(*screen).view();
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->isVisibleOnScreen());
  state->retry();
  ASSERT_TRUE(waitFor([&] { return screen->answers.size() == 2; }));
  driver.settle();
  EXPECT_FALSE(state->isVisibleOnScreen());
}

// A page's overlay the screen made goes with its waits too, at once.
TEST_F(ScreenRequests, AScreenOutOfSightEndsItsPageOverlay) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  kit::PageOverlay page(*screen);
  page.start("读取中,请稍候");
  driver.wait(platform::ui::ProgressOverlay::kFadeDuration + 0.1);
  ASSERT_TRUE(page.showing());
  kit::endWaitsOf(*screen);
  EXPECT_FALSE(page.showing());
  EXPECT_LT(page.overlay()->presentationAlpha(), 0.01);
  driver.settle();
  EXPECT_EQ(overlaysOn(*host->window()), 0);
  EXPECT_TRUE(alertMessages().empty());
}

// A page's overlay is the session's overlay while it shows. Each start
// takes the screen's previous one down at once, and the screen's end takes
// only its own screen's overlays; its screen going back takes it at once,
// not fading over the screen that slides in.
TEST_F(ScreenRequests, APageOverlayIsItsScreensOwnAndGoesAtOnce) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  kit::PageOverlay page(*screen);
  page.finish();
  EXPECT_FALSE(page.showing()) << "nothing started, nothing to take down";
  auto other = std::make_shared<UINavigationExtends>();
  kit::PageOverlay othersPage(*other);
  othersPage.start("读取中,请稍候");
  page.start("读取中,请稍候");
  auto first = page.overlay();
  EXPECT_EQ(session().netTip(), first);
  driver.wait(platform::ui::ProgressOverlay::kFadeDuration + 0.1);
  kit::endPageOverlaysOf(*other);
  ASSERT_TRUE(page.showing()) << "another screen's end took this screen's overlay";

  page.start("再次读取,请稍候");
  EXPECT_NE(page.overlay(), first);
  EXPECT_EQ(session().netTip(), page.overlay());
  EXPECT_FALSE(first->isShowing());
  EXPECT_LT(first->presentationAlpha(), 0.01) << "the previous overlay fades";
  driver.wait(platform::ui::ProgressOverlay::kFadeDuration + 0.1);
  EXPECT_EQ(overlaysOn(*host->window()), 1);

  stack()->popViewControllerAnimated(true);
  driver.wait(0.1);
  EXPECT_FALSE(page.showing());
  EXPECT_LT(page.overlay()->presentationAlpha(), 0.01) << "drawn over the arriving screen";
  driver.settle();
  EXPECT_EQ(overlaysOn(*host->window()), 0);
}

// Under an action's overlay no item of the bar takes a touch but the back
// item (a first screen has none); under a load's overlay every item does,
// since what it asks for takes the load's place. The bar between its items
// is the overlay's either way.
TEST_F(ScreenRequests, ALoadLeavesTheBarsItemsLiveAndAnActionNone) {
  auto first = std::make_shared<platform::ui::ViewController>();
  first->navigationItem()->setRightBarButtonItem(
      std::make_shared<platform::ui::BarButtonItem>("筛选", [] {}));
  stack()->setViewControllers({first}, false);
  driver.settle();
  auto bar = stack()->navigationBar();
  ASSERT_FALSE(bar->leftView());
  auto centreOf = [](const platform::ui::ViewPtr& view) {
    return view->convertPoint(view->bounds().center(), nullptr);
  };
  auto& app = platform::ui::Application::shared();
  const auto between = bar->convertPoint({bar->bounds().width() * 0.2, 22}, nullptr);
  ASSERT_EQ(app.hitTest(between), bar);
  for (const bool load : {false, true}) {
    SCOPED_TRACE(load);
    auto overlay = NetActivity::initWithText("处理中");
    overlay->setLeavesBarLive(load);
    const auto item = bar->rightView();
    const auto hit = app.hitTest(centreOf(item));
    EXPECT_EQ(hit && (hit == item || hit->isDescendantOf(item.get())), load);
    EXPECT_EQ(hit == overlay, !load);
    EXPECT_EQ(app.hitTest(between), overlay);
    overlay->hide(false);
    driver.settle();
    EXPECT_FALSE(overlay->superview()) << "hidden, the overlay stays on the window";
  }
  // A screen further in: its back item is the way out of an action's wait,
  // and still no other item is.
  auto second = std::make_shared<platform::ui::ViewController>();
  second->navigationItem()->setRightBarButtonItem(
      std::make_shared<platform::ui::BarButtonItem>("筛选", [] {}));
  stack()->pushViewController(second, false);
  driver.settle();
  auto overlay = NetActivity::initWithText("处理中");
  for (const auto& [item, wayOut] :
       {std::pair{bar->leftView(), true}, std::pair{bar->rightView(), false}}) {
    ASSERT_TRUE(item);
    const auto hit = app.hitTest(centreOf(item));
    EXPECT_EQ(hit && (hit == item || hit->isDescendantOf(item.get())), wayOut);
  }
  overlay->hide(false);
  driver.settle();
}

// The overlay made and shown at once fades in, once its moment has passed.
TEST_F(ScreenRequests, AnOverlayShownAtOnceFadesInAfterItsMoment) {
  auto overlay = NetActivity::initWithText("处理中");
  driver.wait(NetActivity::kMoment + platform::ui::ProgressOverlay::kFadeDuration / 2);
  EXPECT_GT(overlay->presentationAlpha(), 0.1);
  EXPECT_LT(overlay->presentationAlpha(), 0.9) << "shown without fading in";
  driver.wait(platform::ui::ProgressOverlay::kFadeDuration);
  EXPECT_GT(overlay->presentationAlpha(), 0.99);
  overlay->hide(false);
  driver.settle();
}

// A request that asks for no overlay (no words for it) shows none while
// it is out, however long it waits.
TEST_F(ScreenRequests, ARequestWithoutOverlayWordsShowsNoOverlay) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
  screen->ask("");
  ASSERT_TRUE(waitFor([&] { return held.holding(); }));
  driver.wait(platform::ui::ProgressOverlay::kFadeDuration + 0.1);
  EXPECT_EQ(overlaysOn(*host->window()), 0);
  held.open();
  ASSERT_TRUE(waitFor([&] { return screen->endings == 1; }));
  EXPECT_EQ(screen->answers.size(), 1u);
}

// Two requests out at once: the one that ends first, with or without an
// overlay of its own or with the other's, leaves the other's overlay up
// until that one ends.
TEST_F(ScreenRequests, AnOverlayStaysUntilTheRequestThatHoldsItEnds) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
  screen->ask();
  auto first = session().netTip();
  ASSERT_TRUE(first);
  ASSERT_TRUE(waitFor([&] { return held.holding(); }));
  for (const char* overlayText : {"", "提交中,请稍候"}) {
    SCOPED_TRACE(overlayText);
    const int endings = screen->endings;
    screen->ask(overlayText, service::codes::kHeaderFigures);
    auto second = session().netTip();
    ASSERT_TRUE(waitFor([&] { return screen->endings == endings + 1; }));
    driver.settle();
    EXPECT_TRUE(first->isShowing()) << "the held request's overlay stays";
    if (second != first) {
      EXPECT_FALSE(second->isShowing());
    }
  }
  // A request given the held one's overlay, ending first, leaves it up too.
  const int endings = screen->endings;
  screen->requests.send(service::codes::kHeaderFigures, {{"pageNo", "1"}}, {.overlay = first},
                        {.ending = [&] { ++screen->endings; }});
  ASSERT_TRUE(waitFor([&] { return screen->endings == endings + 1; }));
  driver.settle();
  EXPECT_TRUE(first->isShowing()) << "the held request's overlay stays";
  EXPECT_EQ(screen->answers.size(), 2u);
  held.open();
  ASSERT_TRUE(waitFor([&] { return screen->endings == 4; }));
  settleRequests();
  driver.settle();
  EXPECT_FALSE(first->isShowing());
  EXPECT_EQ(overlaysOn(*host->window()), 0);
}

// The screen leaves while its answer waits at the gate, in each way a
// screen can leave: it gets no callback, its request is cancelled in the
// layer and its overlay comes down.
struct Leaving {
  const char* name;
  void (*leave)(platform::ui::NavigationController& stack, RequestingScreen& screen);
};

void PrintTo(const Leaving& row, std::ostream* os) {
  *os << row.name;
}

class ScreenRequestsLeaving : public ScreenRequests,
                              public ::testing::WithParamInterface<Leaving> {};

TEST_P(ScreenRequestsLeaving, AScreenThatLeavesHearsNothingAndItsRequestIsCancelled) {
  std::weak_ptr<RequestingScreen> gone;
  std::shared_ptr<NetActivity> overlay;
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    auto screen = openAndSettle();
    ASSERT_TRUE(screen);
    const size_t before = layerPending();
    screen->ask();
    overlay = session().netTip();
    ASSERT_TRUE(waitFor([&] { return held.holding(); }));
    EXPECT_EQ(layerPending(), before + 1);
    GetParam().leave(*stack(), *screen);
    EXPECT_EQ(screen->requests.outstanding(), 0u);
    EXPECT_EQ(layerPending(), before) << "the layer no longer holds the request";
    EXPECT_FALSE(overlay->isShowing());
    gone = screen;
    held.open();
    settleRequests();
    driver.settle();
    EXPECT_TRUE(screen->answers.empty());
    EXPECT_EQ(screen->endings, 0);
    EXPECT_EQ(screen->failures, 0);
  }
  driver.settle();
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(alertMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kit, ScreenRequestsLeaving,
    ::testing::Values(
        Leaving{"Popped", [](platform::ui::NavigationController& stack,
                             RequestingScreen&) { stack.popViewControllerAnimated(true); }},
        Leaving{"PoppedToTheRoot",
                [](platform::ui::NavigationController& stack, RequestingScreen&) {
                  stack.popToRootViewControllerAnimated(false);
                }},
        Leaving{"ReplacedOnTheStack",
                [](platform::ui::NavigationController& stack, RequestingScreen&) {
                  stack.setViewControllers({stack.childViewControllers().front()}, false);
                }},
        Leaving{"CancelledByTheScreen",
                [](platform::ui::NavigationController& stack, RequestingScreen& screen) {
                  screen.requests.cancelAll();
                  stack.popViewControllerAnimated(false);
                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenRequests, ADismissedScreenHearsNothing) {
  auto presenter = openAndSettle();
  ASSERT_TRUE(presenter);
  auto screen = std::make_shared<RequestingScreen>();
  presenter->presentViewController(screen, false);
  driver.settle();
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    screen->ask();
    ASSERT_TRUE(waitFor([&] { return held.holding(); }));
    presenter->dismissViewController(false);
    EXPECT_EQ(screen->requests.outstanding(), 0u);
    held.open();
    settleRequests();
    driver.settle();
  }
  EXPECT_TRUE(screen->answers.empty());
  EXPECT_EQ(screen->endings, 0);
}

TEST_F(ScreenRequests, AScreenDestroyedWithItsRequestOutIsNeverCalled) {
  // A screen never placed anywhere goes with its last owner: the request is
  // cancelled, and the overlay comes down on the loop, not in the destructor.
  std::shared_ptr<NetActivity> overlay;
  const size_t before = layerPending();
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    auto screen = std::make_shared<RequestingScreen>();
    screen->ask();
    overlay = session().netTip();
    ASSERT_TRUE(waitFor([&] { return held.holding(); }));
    screen.reset();
    EXPECT_EQ(layerPending(), before);
    EXPECT_TRUE(overlay->isShowing()) << "nothing drawn while the screen is destroyed";
    held.open();
    settleRequests();
    driver.settle();
  }
  EXPECT_FALSE(overlay->isShowing());
  EXPECT_TRUE(alertMessages().empty());
}

// A request its screen cancels, and one still out as the application ends,
// end in silence: no callback, no ending, no failure state, no alert, and
// the overlay comes down.
TEST_F(ScreenRequests, ARequestCancelledOrOutAtTheEndEndsInSilence) {
  for (const char* how : {"cancelled", "the end"}) {
    SCOPED_TRACE(how);
    auto screen = openAndSettle();
    ASSERT_TRUE(screen);
    std::shared_ptr<NetActivity> overlay;
    {
      auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
      screen->ask("获取中,请稍候", service::codes::kUnreadCount, false, true);
      overlay = session().netTip();
      ASSERT_TRUE(overlay);
      ASSERT_TRUE(waitFor([&] { return held.holding(); }));
      if (*how == 'c')
        screen->requests.cancelAll();
      else
        kit::endAllRequests();
      EXPECT_EQ(layerPending(), 0u);
      held.open();
      settleRequests();
      driver.settle();
    }
    EXPECT_FALSE(overlay->isShowing());
    EXPECT_TRUE(screen->answers.empty());
    EXPECT_EQ(screen->failures, 0);
    EXPECT_EQ(screen->endings, 0);
    EXPECT_FALSE(screen->failedAnswer());
    EXPECT_TRUE(alertMessages().empty());
    NetWorkSharedInstance::startAll();
    stack()->popToRootViewControllerAnimated(false);
    driver.settle();
  }
}

TEST_F(ScreenRequests, ADelayedStepRunsAfterItsPauseAndNeverAfterTheScreenLeft) {
  // The screen is still held here after it is popped, as an animation or
  // an alert may hold it: the step it left behind must not send anything.
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  int ran = 0;
  screen->requests.after(1.0, [&] { ++ran; });
  platform::RunLoop::main().runFor(0.5);
  EXPECT_EQ(ran, 0);
  platform::RunLoop::main().runFor(1.0);
  EXPECT_EQ(ran, 1);
  screen->requests.after(1.0, [&] { screen->ask(); });
  stack()->popViewControllerAnimated(false);
  platform::RunLoop::main().runFor(2.0);
  settleRequests();
  driver.settle();
  EXPECT_EQ(screen->requests.outstanding(), 0u);
  EXPECT_TRUE(receivedCodes().empty());
}

TEST_F(ScreenRequests, AnUnreachableServerShowsNoOverlayAndEndsOnce) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  platform::Reachability::shared().setSimulatedOffline(true);
  screen->ask();
  EXPECT_EQ(overlaysOn(*host->window()), 0) << "never brought up";
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无网络信号"});
  EXPECT_EQ(screen->endings, 1);
  EXPECT_EQ(screen->requests.outstanding(), 0u);
  EXPECT_TRUE(receivedCodes().empty());
}

// A request that ends without an answer to hand over ends as a failure,
// told what happened, and ending runs: a screen shows its empty state. A
// transport failure is said in the screen's words; an answer that came and
// could not be used, in the layer's, which say what happened; a screen
// that says a failure itself (quietFailure) is told alone.
TEST_F(ScreenRequests, AFailureSaysWhatHappened) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  auto& settings = platform::Settings::shared();
  const std::string capBefore = settings.text(platform::setting::kMaxAnswerBytes);
  // Letters no compression shrinks much: past a cap of 16 KB on the wire.
  std::string letters(64 << 10, 'a');
  uint32_t seed = 12345;
  for (char& c : letters) c = static_cast<char>('a' + (seed = seed * 1664525u + 1013904223u) % 26);
  struct Row {
    const char* name;
    nlohmann::json fault;
    const char* said;   // what failure is told
    const char* alert;  // what the agent reads
  };
  const Row rows[] = {
      {"Dropped", {{"fault", "drop"}}, "网络异常", "网络异常"},
      {"AnErrorPage", {{"fault", "html"}}, "服务器返回的数据无法读取", "服务器返回的数据无法读取"},
      {"Undecodable",
       {{"fault", "garbage"}},
       "服务器返回的数据无法读取",
       "服务器返回的数据无法读取"},
      {"TooLarge",
       {{"fault", "answer"}, {"answer", {{"code", 200}, {"list", letters}}}},
       "数据过多，无法显示",
       "数据过多，无法显示"},
      {"AnErrorCode",
       {{"fault", "code"}, {"code", 500}},
       "未能获取到相关数据",
       "未能获取到相关数据"},
  };
  settings.set(platform::setting::kMaxAnswerBytes, std::to_string(16 << 10));
  for (const auto& row : rows) {
    for (const bool quiet : {false, true}) {
      SCOPED_TRACE(std::string(row.name) + (quiet ? " quiet" : " said"));
      nlohmann::json fault = row.fault;
      fault["serviceCode"] = service::codes::kUnreadCount;
      fault["times"] = 1;
      ASSERT_TRUE(sim().setFault(fault));
      screen->failuresSaid.clear();
      const int endings = screen->endings;
      screen->ask("获取中,请稍候", service::codes::kUnreadCount, quiet);
      ASSERT_TRUE(waitFor([&] { return screen->endings == endings + 1; }));
      driver.settle();
      EXPECT_EQ(screen->failuresSaid, std::vector<std::string>{row.said});
      EXPECT_EQ(alertMessages(),
                quiet ? std::vector<std::string>{} : std::vector<std::string>{row.alert});
      dismissAlerts();
    }
  }
  settings.set(platform::setting::kMaxAnswerBytes, capBefore);
  EXPECT_TRUE(screen->answers.empty());
}

// A request whose envelope cannot be made (a session key too short) fails
// within the call that sends it: the screen is told once, the overlay never
// stays, and nothing of the request is left behind.
TEST_F(ScreenRequests, ARequestThatCannotBeEncipheredFailsOnceAndLeavesNothing) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  const std::string key = session().key();
  session().setKey("short");
  screen->ask();
  session().setKey(key);
  driver.settle();
  EXPECT_EQ(screen->failures, 1);
  EXPECT_EQ(screen->endings, 1);
  EXPECT_TRUE(screen->answers.empty());
  EXPECT_EQ(screen->requests.outstanding(), 0u);
  EXPECT_EQ(layerPending(), 0u);
  EXPECT_EQ(overlaysOn(*host->window()), 0);
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  EXPECT_TRUE(receivedCodes().empty());
}

// A gate that said its own word ("无网络信号") is not said twice: the request
// ends without the screen's failure text or the layer's words beside it.
TEST_F(ScreenRequests, AGateThatSaidItsWordIsNotSaidTwice) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  platform::Reachability::shared().setSimulatedOffline(true);
  screen->ask("获取中,请稍候", service::codes::kUnreadCount, false);
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"无网络信号"});
  EXPECT_TRUE(screen->answers.empty());
}

// A screen made of an answer never stays blank or silent after a failure:
// whatever ended it (dropped, unreadable, an error code, refused, stalled
// past its time limit), its failure state says why, over whatever half-built
// content lies behind, and its "点击重试" asks again; the answer that comes
// then takes the failure state away.
TEST_F(ScreenRequests, AFailedScreenSaysWhyAndAsksAgain) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  auto& settings = platform::Settings::shared();
  const std::string timeoutBefore = settings.text(platform::setting::kRequestTimeout);
  // Each says why in an alert first: the screen's failure text, the
  // server's refusal or the layer's words.
  auto rows = testsupport::alertedFailedAnswers("网络异常");
  rows.push_back({"AnErrorPage",
                  {{"fault", "html"}},
                  "服务器返回的数据无法读取",
                  std::vector<std::string>{"服务器返回的数据无法读取"}});
  rows.push_back({"Stalled",
                  {{"fault", "stall"}, {"seconds", 5}},
                  "网络异常",
                  std::vector<std::string>{"网络异常"}});
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(sim().setFault(testsupport::faultOnce(row, service::codes::kUnreadCount)));
    settings.set(platform::setting::kRequestTimeout, "0.5");
    const int endings = screen->endings;
    const size_t asked = receivedBodies(service::codes::kUnreadCount).size();
    screen->ask("获取中,请稍候", service::codes::kUnreadCount, false, true);
    ASSERT_TRUE(waitFor([&] { return screen->endings == endings + 1; }));
    driver.settle();
    settings.set(platform::setting::kRequestTimeout, timeoutBefore);
    auto state = kit::failureState(*screen).view();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->frame(), screen->view()->bounds()) << "it covers the screen";
    EXPECT_EQ(screen->view()->subviews().back(), state) << "in front";
    EXPECT_EQ(overlaysOn(*host->window()), 0);

    const size_t answers = screen->answers.size();
    ASSERT_NO_FATAL_FAILURE(
        expectSaysWhyAndAsksAgain(*screen, row.reason, row.alerts, service::codes::kUnreadCount));
    EXPECT_EQ(screen->endings, endings + 2);
    EXPECT_EQ(receivedBodies(service::codes::kUnreadCount).size(), asked + 2);
    EXPECT_EQ(screen->answers.size(), answers + 1);
    EXPECT_FALSE(state->isVisibleOnScreen());
    EXPECT_TRUE(alertMessages().empty());
  }
  // A screen whose request does not make it keeps quiet about it.
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", service::codes::kUnreadCount}, {"fault", "drop"}, {"times", 1}}));
  auto quiet = openAndSettle();
  quiet->ask();
  ASSERT_TRUE(waitFor([&] { return quiet->endings == 1; }));
  driver.settle();
  dismissAlerts();
  EXPECT_EQ(kit::failureState(*quiet).view(), nullptr);
}

// A screen that asks again its own way (its retry) is asked through it
// when "点击重试" is tapped, and its failure state comes down.
TEST_F(ScreenRequests, AFailedScreenWithItsOwnRetryAsksAgainThroughIt) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  int retried = 0;
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", service::codes::kUnreadCount}, {"fault", "drop"}, {"times", 1}}));
  screen->requests.send(service::codes::kUnreadCount, nlohmann::json::object(),
                        {.definesScreen = true, .retry = [&retried] { ++retried; }},
                        kit::RequestCallbacks{});
  settleRequests();
  driver.settle();
  dismissAlerts();
  ASSERT_TRUE(screen->failedAnswer());
  ASSERT_TRUE(driver.tapText("点击重试"));
  driver.settle();
  EXPECT_EQ(retried, 1);
  EXPECT_FALSE(screen->failedAnswer());
}

// Asked again, the failure state goes at once: while the answer is awaited
// the screen shows no reason and no "点击重试" to tap twice.
TEST_F(ScreenRequests, AskedAgainTheFailureStateGoesWhileTheAnswerIsAwaited) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", service::codes::kUnreadCount}, {"fault", "drop"}, {"times", 1}}));
  screen->ask("获取中,请稍候", service::codes::kUnreadCount, false, true);
  ASSERT_TRUE(waitFor([&] { return screen->endings == 1; }));
  driver.settle();
  dismissAlerts();
  ASSERT_TRUE(screen->failedAnswer());
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    ASSERT_TRUE(driver.tapText(kit::kRetryText));
    ASSERT_TRUE(waitFor([&] { return held.holding(); }));
    driver.settle();
    EXPECT_FALSE(screen->failedAnswer());
    EXPECT_FALSE(driver.isShowingText(kit::kRetryText));
    held.open();
    ASSERT_TRUE(waitFor([&] { return screen->endings == 2; }));
  }
  driver.settle();
  EXPECT_EQ(screen->answers.size(), 1u);
}

// Requests of a part of the screen (made for the screen, not its own) go
// while the failure state their failed answer left stays: its "点击重试"
// then asks nothing of them, through their retry or by sending again.
TEST_F(ScreenRequests, ARetryLeftByRequestsThatAreGoneAsksNothing) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  for (const bool ownRetry : {false, true}) {
    SCOPED_TRACE(ownRetry ? "its own retry" : "sent again");
    int retried = 0;
    ASSERT_TRUE(sim().setFault(
        {{"serviceCode", service::codes::kUnreadCount}, {"fault", "drop"}, {"times", 1}}));
    {
      kit::Requests part{*screen};
      kit::RequestOptions options{.definesScreen = true};
      if (ownRetry) options.retry = [&retried] { ++retried; };
      part.send(service::codes::kUnreadCount, nlohmann::json::object(), options,
                kit::RequestCallbacks{});
      settleRequests();
      driver.settle();
      dismissAlerts();
      ASSERT_TRUE(screen->failedAnswer());
    }
    const size_t asked = receivedBodies(service::codes::kUnreadCount).size();
    ASSERT_TRUE(driver.tapText(kit::kRetryText));
    settleRequests();
    driver.settle();
    EXPECT_EQ(retried, 0);
    EXPECT_EQ(receivedBodies(service::codes::kUnreadCount).size(), asked);
    kit::failureState(*screen).allOver();
    driver.settle();
  }
}

// An answer a screen has shaped off the main thread reaches it shaped, on
// the main thread, instead of the plain answer; a screen that keeps nothing
// of the shape still has its ending.
TEST_F(ScreenRequests, AShapedAnswerReachesTheScreenShapedOnTheMainThread) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  std::vector<std::string> made;
  std::vector<bool> onMain;
  int plain = 0, endings = 0;
  kit::RequestOptions options;
  options.shape = [](nlohmann::json& answer) -> std::any {
    return std::string(platform::RunLoop::main().isMainThread() ? "on main " : "off main ") +
           std::to_string(answer.value("code", 0));
  };
  screen->requests.send(service::codes::kUnreadCount, {{"pageNo", "1"}}, options,
                        {.success = [&](const nlohmann::json&) { ++plain; },
                         .shaped =
                             [&](const nlohmann::json&, std::any shaped) {
                               made.push_back(std::any_cast<std::string>(shaped));
                               onMain.push_back(platform::RunLoop::main().isMainThread());
                             },
                         .ending = [&] { ++endings; }});
  screen->requests.send(service::codes::kUnreadCount, {{"pageNo", "1"}}, options,
                        {.ending = [&] { ++endings; }});
  ASSERT_TRUE(waitFor([&] { return endings == 2; }));
  EXPECT_EQ(made, std::vector<std::string>{"off main 200"});
  EXPECT_EQ(onMain, std::vector<bool>{true});
  EXPECT_EQ(plain, 0) << "the plain answer went to the screen as well";
}

// A screen that takes its answer and its refusal itself (the two handlers'
// form) is handed each, and no alert says the refusal over it.
TEST_F(ScreenRequests, AScreenThatTakesItsRefusalIsHandedItWithoutAnAlert) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  std::vector<nlohmann::json> answers, refusals;
  auto ask = [&] {
    screen->requests.send(
        service::codes::kUnreadCount, {{"pageNo", "1"}}, {},
        [&](const nlohmann::json& answer) { answers.push_back(answer); },
        [&](const nlohmann::json& refusal) { refusals.push_back(refusal); });
    settleRequests();
    driver.settle();
  };
  ask();
  EXPECT_EQ(answers.size(), 1u);
  ASSERT_TRUE(sim().setFault({{"serviceCode", service::codes::kUnreadCount},
                              {"fault", "refuse"},
                              {"message", "系统维护中"},
                              {"times", 1}}));
  ask();
  EXPECT_EQ(answers.size(), 1u);
  EXPECT_EQ(refusals, std::vector<nlohmann::json>{"系统维护中"});
  EXPECT_TRUE(alertMessages().empty());
}

// A pop-up (a view, no screen) that sends a request as if it made a screen
// cannot show a failure state: its failure says why in the alert, and the
// log says that no failure state could show it (and says it of no other
// request: the screen's own, or one of the pop-up that makes nothing).
TEST_F(ScreenRequests, ARequestDefiningAViewThatIsNoScreenIsLogged) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  auto popUp = std::make_shared<platform::ui::View>(platform::ui::Rect(0, 0, 100, 100));
  screen->view()->addSubview(popUp);
  std::vector<std::string> lines;
  testsupport::LogSinkGuard sink([&lines](const std::string& line) { lines.push_back(line); });
  ASSERT_TRUE(sim().setFault(
      {{"serviceCode", service::codes::kUnreadCount}, {"fault", "drop"}, {"times", 1}}));
  kit::Requests requests{*popUp};
  requests.send(service::codes::kUnreadCount, nlohmann::json::object(), {.definesScreen = true},
                kit::RequestCallbacks{});
  requests.send(service::codes::kHeaderFigures, nlohmann::json::object(), {},
                kit::RequestCallbacks{});
  screen->requests.send(service::codes::kHeaderFigures, nlohmann::json::object(),
                        {.definesScreen = true}, kit::RequestCallbacks{});
  settleRequests();
  driver.settle();
  sink.end();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"网络异常"});
  dismissAlerts();
  EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                          [](const std::string& line) {
                            return line.find("defines a screen") != std::string::npos;
                          }),
            1)
      << "logged for the pop-up's defining request alone";
  EXPECT_FALSE(screen->failedAnswer());
}

// The layer's words come in its one alert: requests that fail so at once
// say it once, whether their answers could not be read or came with an
// error code.
TEST_F(ScreenRequests, AnswersThatCannotBeUsedAtOnceSaySoOnce) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  const testsupport::FailedAnswer rows[] = {
      {"AnErrorPage", {{"fault", "html"}}, "服务器返回的数据无法读取"},
      {"AnErrorCode", {{"fault", "code"}, {"code", 500}}, "未能获取到相关数据"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    nlohmann::json fault = testsupport::faultOnce(row, service::codes::kUnreadCount);
    fault["times"] = 3;
    ASSERT_TRUE(sim().setFault(fault));
    const int failures = screen->failures;
    const int endings = screen->endings;
    {
      auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
      for (int i = 0; i < 3; ++i) screen->ask("");
      ASSERT_TRUE(waitFor([&] { return held.holding() == 3; }));
      held.open();
      ASSERT_TRUE(waitFor([&] { return screen->endings == endings + 3; }));
    }
    driver.settle();
    EXPECT_EQ(screen->failures, failures + 3);
    EXPECT_EQ(alertMessages(), std::vector<std::string>{row.reason});
    dismissAlerts();
    EXPECT_TRUE(kit::waitingAlerts().empty());
  }
}

TEST_F(ScreenRequests, ACallbackThatPopsItsScreenFinishesSafely) {
  // The owner is held through its callback: popping itself from the
  // answer does not pull the screen from under the running callback.
  std::weak_ptr<RequestingScreen> gone;
  {
    auto screen = openAndSettle();
    ASSERT_TRUE(screen);
    gone = screen;
    screen->requests.send(service::codes::kUnreadCount, nlohmann::json::object(), {},
                          {.success =
                               [raw = screen.get()](const nlohmann::json&) {
                                 raw->navigationController()->popViewControllerAnimated(false);
                                 raw->answers.push_back(nullptr);  // still alive
                               },
                           .ending = [raw = screen.get()] { ++raw->endings; }});
  }
  settleRequests();
  driver.settle();
  EXPECT_TRUE(gone.expired());
}

}  // namespace

namespace {

// The kit's alerts that act on a button: each action runs once, on its own
// button only.
struct AlertPress {
  const char* name;
  bool confirmFirst;
  const char* press;
  std::vector<std::string> buttonsShown;
  int confirmed;
};

void PrintTo(const AlertPress& row, std::ostream* os) {
  *os << row.name;
}

class KitAlerts : public screentest::ScreenTest,
                  public ::testing::WithParamInterface<AlertPress> {};

TEST_P(KitAlerts, TheConfirmAlertActsOnItsConfirmButtonOnly) {
  const AlertPress& row = GetParam();
  int confirmed = 0;
  auto alert =
      kit::showConfirm("确认是否删除", [&] { ++confirmed; }, {.confirmFirst = row.confirmFirst});
  driver.settle();
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"确认是否删除"});
  std::vector<std::string> shown;
  for (int i = 0; i < alert->numberOfButtons(); ++i) shown.push_back(alert->buttonTitleAtIndex(i));
  EXPECT_EQ(shown, row.buttonsShown);
  ASSERT_TRUE(driver.tapAlertButton(row.press));
  driver.settle();
  EXPECT_EQ(confirmed, row.confirmed);
  EXPECT_TRUE(alertMessages().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Kit, KitAlerts,
    ::testing::Values(AlertPress{"CancelFirstConfirmed", false, "确定", {"取消", "确定"}, 1},
                      AlertPress{"CancelFirstCancelled", false, "取消", {"取消", "确定"}, 0},
                      AlertPress{"ConfirmFirstConfirmed", true, "确定", {"确定", "取消"}, 1},
                      AlertPress{"ConfirmFirstCancelled", true, "取消", {"确定", "取消"}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScreenRequests, AnAlertReportsItsDismissalOnceItIsPressed) {
  int dismissed = 0;
  kit::showAlertThen("预约成功", [&] { ++dismissed; });
  driver.settle();
  EXPECT_EQ(dismissed, 0) << "not before the agent presses it";
  EXPECT_EQ(alertMessages(), std::vector<std::string>{"预约成功"});
  ASSERT_TRUE(driver.tapAlertButton("确定"));
  driver.settle();
  EXPECT_EQ(dismissed, 1);
  EXPECT_TRUE(alertMessages().empty());
}

}  // namespace

namespace {

// Every request belongs to the sign-in it was sent under: a sign-out drops
// it (its overlay comes down, ending runs), and its answer, held until the
// next agent has signed in, reaches nobody; a step left for later goes the
// same way. The next sign-in's requests go on.
TEST_F(ScreenRequests, RequestsOfASignInEndWithIt) {
  auto screen = openAndSettle();
  ASSERT_TRUE(screen);
  const size_t before = layerPending();
  int ran = 0;
  {
    auto held = platform::AnswerGate::forServiceCode(service::codes::kUnreadCount);
    screen->ask();
    auto overlay = session().netTip();
    ASSERT_TRUE(overlay);
    screen->requests.after(1.0, [&] { ++ran; });
    ASSERT_TRUE(waitFor([&] { return held.holding(); }));
    session().setAlreadyLanded(false);  // the agent signs out
    session().setAlreadyLanded(true);   // and the next one signs in
    driver.settle();
    EXPECT_EQ(layerPending(), before);
    EXPECT_EQ(screen->requests.outstanding(), 0u);
    EXPECT_FALSE(overlay->isShowing());
    held.open();
    settleRequests();
    platform::RunLoop::main().runFor(1.5);
    driver.settle();
  }
  EXPECT_TRUE(screen->answers.empty());
  EXPECT_EQ(screen->failures, 0);
  EXPECT_EQ(screen->endings, 1);
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(alertMessages().empty());

  screen->ask();
  settleRequests();
  driver.settle();
  EXPECT_EQ(screen->answers.size(), 1u);
}

}  // namespace
