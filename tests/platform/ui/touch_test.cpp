/*
 * Follows a touch from the screen to whatever answers it: hit testing, button actions, tap
 * recognizers and the way up to a view controller. The tests build views under root, the view of a
 * screen that SetUp places in a window, and then send touches through driver or straight to
 * Application::shared(). Callbacks raise counters or write a log, and the tests read these after
 * the touch has ended. Frames are in the superview's coordinates while the application takes
 * screen points, so the two are converted or chosen to agree.
 */
#include <gtest/gtest.h>

#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

// Records the touches it is given.
class TouchLog : public View {
 public:
  using View::View;
  void touchesBegan(const TouchList&, const Event&) override { log += "began "; }
  void touchesEnded(const TouchList&, const Event&) override { log += "ended "; }
  void touchesCancelled(const TouchList&, const Event&) override { log += "cancelled "; }
  std::string log;
};

// Answers from flags that a test flips between taps, so one recognizer can be refused at two
// stages: allowTouch when the touch is offered, allowBegin when the gesture is about to be
// recognized.
class RecordingDelegate : public GestureRecognizerDelegate {
 public:
  bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return allowBegin; }
  bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override {
    // Counted before the answer is given, so a refused touch counts too.
    ++touchesOffered;
    return allowTouch;
  }
  bool allowBegin = true;
  bool allowTouch = true;
  int touchesOffered = 0;
};

class TouchTest : public UiTest {
 protected:
  // The window is up before a test adds its views, so hit tests that go through the application
  // can reach them.
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
    root = screen->view();
  }
  // Screen point at the middle of v.
  Point middleOf(const ViewPtr& v) { return v->convertPoint(v->bounds().center(), nullptr); }

  std::shared_ptr<ViewController> screen;
  ViewPtr root;
};

// The two siblings share one frame, so the view that is hit tells whether the front one was
// skipped.
TEST_F(TouchTest, HitTestingSkipsHiddenTransparentAndInertViews) {
  auto under = std::make_shared<View>(Rect{0, 100, 100, 100});
  auto over = std::make_shared<View>(Rect{0, 100, 100, 100});
  root->addSubview(under);
  root->addSubview(over);
  const Point p{50, 150};
  struct Case {
    const char* what;
    std::function<void()> change;
    ViewPtr expected;
  };
  const Case cases[] = {
      {"the front sibling wins", [] {}, over},
      {"hidden", [&] { over->setHidden(true); }, under},
      {"alpha below 0.01", [&] { over->setAlpha(0.005); }, under},
      {"alpha 0.01 still counts", [&] { over->setAlpha(0.01); }, over},
      {"no interaction", [&] { over->setUserInteractionEnabled(false); }, under},
  };
  for (const auto& c : cases) {
    // Undoes the case before. Without it the hidden state of the second case would last, and alpha
    // 0.01 would seem to be skipped.
    over->setHidden(false);
    over->setAlpha(1);
    over->setUserInteractionEnabled(true);
    c.change();
    EXPECT_EQ(Application::shared().hitTest(p), c.expected) << c.what;
  }

  // A subview of a non-interactive view is skipped with it, as are parts of
  // a subview that stick out of its superview's bounds.
  auto inert = std::make_shared<View>(Rect{150, 100, 100, 100});
  inert->setUserInteractionEnabled(false);
  auto button = std::make_shared<Button>(Rect{0, 0, 50, 50});
  inert->addSubview(button);
  root->addSubview(inert);
  // The point lies in the button too, at (10, 10) of the inert view. The button is itself
  // interactive, yet the touch falls through to root.
  EXPECT_EQ(Application::shared().hitTest({160, 110}), root);
  auto box = std::make_shared<View>(Rect{0, 300, 50, 50});
  auto sticking = std::make_shared<View>(Rect{40, 0, 50, 50});
  box->addSubview(sticking);
  root->addSubview(box);
  // The box spans x 0 to 50 and its subview 40 to 90. At 45 the point is in both; at 70 it is in
  // the subview alone, outside the box, so root is hit.
  EXPECT_EQ(Application::shared().hitTest({45, 310}), sticking);
  EXPECT_EQ(Application::shared().hitTest({70, 310}), root);
  // Labels and image views take no touches: the view under them does.
  auto label = std::make_shared<Label>(Rect{0, 400, 100, 30});
  root->addSubview(label);
  EXPECT_EQ(Application::shared().hitTest({10, 410}), root);
}

TEST_F(TouchTest, ButtonsSendTouchUpInsideOnlyForATouchThatEndsOnThem) {
  auto button = std::make_shared<Button>(Rect{20, 100, 100, 44});
  button->setTitle("OK");
  root->addSubview(button);
  int inside = 0, outside = 0;
  button->addAction(kControlEventTouchUpInside, [&](Control&) { ++inside; });
  button->addAction(kControlEventTouchUpOutside, [&](Control&) { ++outside; });

  EXPECT_TRUE(driver.tap(button));
  EXPECT_EQ(inside, 1);

  auto& app = Application::shared();
  app.touchDown(middleOf(button));
  EXPECT_TRUE(button->isHighlighted());
  app.touchMove({300, 500});
  // The highlight goes while the finger is still down, as soon as it has left the button.
  EXPECT_FALSE(button->isHighlighted());
  app.touchUp({300, 500});
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(outside, 1);

  // The tap's own result is not checked here, just that a disabled button runs no action.
  button->setEnabled(false);
  driver.tap(button);
  EXPECT_EQ(inside, 1);
}

TEST_F(TouchTest, TargetActionDoesNotKeepItsTargetAlive) {
  struct Target {
    void hit() { ++hits; }
    int hits = 0;
  };
  auto button = std::make_shared<Button>(Rect{20, 100, 100, 44});
  root->addSubview(button);
  auto target = std::make_shared<Target>();
  button->addTarget(target, &Target::hit, kControlEventTouchUpInside);
  driver.tap(button);
  EXPECT_EQ(target->hits, 1);
  // Watches the target without owning it. Were the button an owner, the reset below would leave
  // this pointer alive.
  std::weak_ptr<Target> weak = target;
  target.reset();
  EXPECT_TRUE(weak.expired());
  EXPECT_TRUE(driver.tap(button));  // nothing to call, nothing breaks
  // Removing with null names no particular target, and leaves no entry behind, not even that of
  // the target that is gone.
  button->removeTarget(nullptr);
  EXPECT_EQ(button->actionCount(), 0u);
}

TEST_F(TouchTest, TapRecognizerAsksItsDelegateAndCancelsTheViewsTouch) {
  auto area = std::make_shared<TouchLog>(Rect{0, 100, 200, 200});
  root->addSubview(area);
  int taps = 0;
  auto tap = std::make_shared<TapGestureRecognizer>([&](GestureRecognizer& r) {
    ++taps;
    EXPECT_EQ(r.state(), GestureState::Ended);
    // The driver taps the middle of the 200 x 200 area, which is (100, 100) in the area's own
    // coordinates.
    EXPECT_EQ(r.locationInView(r.viewPtr()), (Point{100, 100}));
  });
  auto delegate = std::make_shared<RecordingDelegate>();
  tap->setDelegate(delegate);
  area->addGestureRecognizer(tap);

  EXPECT_TRUE(driver.tap(area));
  EXPECT_EQ(taps, 1);
  // The view hears of the touch first, since a tap is known only when the finger lifts.
  // Recognition then cancels the view's touch in place of ending it.
  EXPECT_EQ(area->log, "began cancelled ");

  delegate->allowBegin = false;
  area->log.clear();
  driver.tap(area);
  EXPECT_EQ(taps, 1);
  // A recognizer kept from beginning cancels nothing, so the view gets the normal end.
  EXPECT_EQ(area->log, "began ended ");

  delegate->allowBegin = true;
  delegate->allowTouch = false;
  driver.tap(area);
  EXPECT_EQ(taps, 1);
  // One offer for each of the three taps, the refused last one included.
  EXPECT_EQ(delegate->touchesOffered, 3);

  // A finger that travels is no tap.
  delegate->allowTouch = true;
  auto& app = Application::shared();
  app.touchDown({100, 200});
  // Moves 30 points but stays inside the area, so it is the distance that rules out a tap, not
  // leaving the view.
  app.touchMove({100, 230});
  app.touchUp({100, 230});
  EXPECT_EQ(taps, 1);

  // Without a delegate, and with cancelsTouchesInView off, the view sees the
  // touch end.
  tap->setDelegate({});
  tap->setCancelsTouchesInView(false);
  // The log still holds what the last two gestures wrote.
  area->log.clear();
  driver.tap(area);
  EXPECT_EQ(taps, 2);
  EXPECT_EQ(area->log, "began ended ");
}

TEST_F(TouchTest, AControlKeepsItsTapsFromRecognizersAroundIt) {
  auto panel = std::make_shared<View>(Rect{0, 100, 320, 200});
  root->addSubview(panel);
  int panelTaps = 0, buttonTaps = 0, refusedTaps = 0;
  panel->addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++panelTaps; }));
  auto button = std::make_shared<Button>(Rect{10, 10, 80, 40});
  button->addAction(kControlEventTouchUpInside, [&](Control&) { ++buttonTaps; });
  panel->addSubview(button);

  driver.tap(button);
  EXPECT_EQ(buttonTaps, 1);
  // The touch lies within the panel as well, but the button's action wins over the recognizer of a
  // view around it.
  EXPECT_EQ(panelTaps, 0);
  // Clear of the button, which covers (10, 10) to (90, 50) of the panel, so the panel's recognizer
  // does work when no control is touched.
  driver.tapAt(panel->convertPoint({200, 150}, nullptr));
  EXPECT_EQ(panelTaps, 1);

  // A recognizer on the control itself is the control's own business; a
  // view that refuses recognizers keeps them from beginning.
  class Refusing : public Button {
   public:
    using Button::Button;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return false; }
  };
  auto refusing = std::make_shared<Refusing>(Rect{100, 10, 80, 40});
  refusing->addGestureRecognizer(
      std::make_shared<TapGestureRecognizer>([&](GestureRecognizer&) { ++refusedTaps; }));
  int refusingActions = 0;
  refusing->addAction(kControlEventTouchUpInside, [&](Control&) { ++refusingActions; });
  panel->addSubview(refusing);
  driver.tap(refusing);
  EXPECT_EQ(refusedTaps, 0);
  // As the refused recognizer never began, it did not cancel the touch and the button's own action
  // still ran.
  EXPECT_EQ(refusingActions, 1);
}

TEST_F(TouchTest, UnhandledTouchesTravelUpToTheScreen) {
  class Screen2 : public ViewController {
   public:
    void touchesEnded(const TouchList&, const Event&) override { ++ended; }
    int ended = 0;
  };
  auto second = std::make_shared<Screen2>();
  auto holder = std::make_shared<View>(Rect{0, 0, 320, 568});
  root->addSubview(holder);
  // Covers the place of the plain view below. Hit testing skips what lies outside its superview's
  // bounds.
  second->view()->setFrame({0, 0, 320, 568});
  holder->addSubview(second->view());
  auto plain = std::make_shared<View>(Rect{10, 10, 50, 50});
  second->view()->addSubview(plain);
  driver.tap(plain);
  // Neither the plain view nor the view around it handles touches, so the end climbs from the view
  // hit to the controller that owns the tree, and reaches it once.
  EXPECT_EQ(second->ended, 1);
}

}  // namespace
}  // namespace platform::ui
