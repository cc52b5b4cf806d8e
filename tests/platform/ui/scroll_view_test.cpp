/*
 * Drives scroll views with simulated fingers and a clock that the tests move, then checks offsets,
 * insets, zoom, indicators and the order of delegate calls; a second group checks layer animations
 * on the same clock. A recording delegate keeps the offsets and states of each scroll apart from
 * the other events, so a test can compare a short string of words and still look at single frames.
 * Waiting for a set time shows a movement halfway, while settling shows where it comes to rest.
 * Moving a finger up makes the offset grow.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

// Writes down what a scroll view reports, one word per call.
class ScrollLog : public ScrollViewDelegate {
 public:
  void scrollViewDidScroll(ScrollView& s) override {
    offsets.push_back(s.contentOffset());
    // Both flags are read during the call, since they may have changed by the time a test looks.
    states.push_back({s.isDragging(), s.isDecelerating()});
    note("scroll");
  }
  void scrollViewWillBeginDragging(ScrollView&) override { note("begin"); }
  void scrollViewWillEndDragging(ScrollView&, Point, Point& target) override {
    note("willEnd");
    // The target is passed by reference, so writing to it replaces the resting place the scroll
    // view had chosen. redirect stays set for later drags until a test clears it.
    if (redirect) target = *redirect;
  }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    note(decelerate ? "end+decelerate" : "end");
  }
  void scrollViewWillBeginDecelerating(ScrollView&) override { note("decelerate"); }
  void scrollViewDidEndDecelerating(ScrollView&) override { note("stopped"); }
  void scrollViewDidEndScrollingAnimation(ScrollView&) override { note("animated"); }
  ViewPtr viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
  void scrollViewWillBeginZooming(ScrollView&, View*) override { note("zoomBegin"); }
  void scrollViewDidZoom(ScrollView& s) override {
    zoomScales.push_back(s.zoomScale());
    // Keeps a zoomed-out picture in the middle, as picture viewers do.
    if (!zoomed) return;
    const Size b = s.bounds().size, c = s.contentSize();
    // The spare room is halved on an axis where the content is smaller than the view, and is 0
    // otherwise. Content of 200 by 160 in a view of 320 by 300 gives 60 and 70, so the centre is
    // (60 + 100, 70 + 80) = (160, 150).
    const double ox = b.width > c.width ? (b.width - c.width) / 2 : 0;
    const double oy = b.height > c.height ? (b.height - c.height) / 2 : 0;
    zoomed->setCenter({ox + c.width / 2, oy + c.height / 2});
  }
  void scrollViewDidEndZooming(ScrollView&, View*, double scale) override {
    endScale = scale;
    note("zoomEnd");
  }

  // The calls other than did-scroll, in order.
  std::string events() const { return log; }
  void note(const std::string& word) {
    // Scroll calls come once per movement and would swamp the string, and their number depends on
    // the frames. They are found in offsets and states instead.
    if (word == "scroll") return;
    log += log.empty() ? word : " " + word;
  }

  std::string log;
  std::vector<Point> offsets;
  std::vector<std::pair<bool, bool>> states;  // dragging, decelerating at each scroll
  std::optional<Point> redirect;
  ViewPtr zoomed;
  std::vector<double> zoomScales;
  double endScale = 0;
};

class ScrollViewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ViewController>();
    showWindow(screen);
    scroll = std::make_shared<ScrollView>(Rect{0, 100, 320, 300});
    // Content 1000 high in a view 300 high gives resting offsets from 0 to 700, the range that
    // many tests below count on.
    scroll->setContentSize({320, 1000});
    log = std::make_shared<ScrollLog>();
    scroll->setDelegate(log);
    screen->view()->addSubview(scroll);
    Application::shared().layoutIfNeeded();
  }

  std::shared_ptr<ViewController> screen;
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<ScrollLog> log;
};

TEST_F(ScrollViewTest, ADragMovesTheContentWithTheFingerAndStopsWhereItIsLetGo) {
  driver.drag(scroll, 0, -120);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 120}));
  // The offset and the origin of the bounds are the same value, which is what shifts the subviews
  // on screen.
  EXPECT_EQ(scroll->bounds().origin, scroll->contentOffset());
  EXPECT_EQ(log->events(), "begin willEnd end");
  ASSERT_FALSE(log->states.empty());
  EXPECT_TRUE(log->states.front().first) << "scrolling while the finger is down is dragging";
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_FALSE(scroll->isDecelerating());

  // A finger that travels 10 points or less does not scroll.
  log->log.clear();
  driver.drag(scroll, 0, -9);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 120}));
  EXPECT_EQ(log->events(), "");
}

TEST_F(ScrollViewTest, APullBeyondTheTopBouncesBackFrameByFrame) {
  auto drag = driver.beginDrag(scroll);
  drag.moveBy(0, 70);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, -70})) << "pulled one to one, no resistance";
  EXPECT_TRUE(scroll->isDragging());
  // Cleared before the release, so that entry 0 below is the first frame of the settle and not
  // part of the pull.
  log->offsets.clear();
  log->states.clear();
  drag.release();
  EXPECT_EQ(log->events(), "begin willEnd end+decelerate decelerate");
  EXPECT_TRUE(scroll->isDecelerating());

  driver.wait(ScrollView::kFrameInterval);
  ASSERT_EQ(log->offsets.size(), 1u);
  // The first frame of the settle stays near the release: observers that
  // engage on "past the threshold and decelerating" see it.
  EXPECT_LT(log->offsets[0].y, -65);
  EXPECT_EQ(log->states[0], (std::pair{false, true}));

  // One frame has already passed, so a full settle duration on top of it is sure to reach the end.
  driver.wait(ScrollView::kSettleDuration);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
  EXPECT_FALSE(scroll->isDecelerating());
  EXPECT_EQ(log->events(), "begin willEnd end+decelerate decelerate stopped");
  for (size_t i = 1; i < log->offsets.size(); ++i)
    EXPECT_GE(log->offsets[i].y, log->offsets[i - 1].y) << "the bounce never turns back";
}

TEST_F(ScrollViewTest, InsetsSetWhileSettlingMoveTheRestingPlace) {
  // A refresh header that engages as the pull is released holds the
  // content open by its height.
  scroll->addObserver([](ScrollView& s, ScrollViewProperty p, bool) {
    // The test for a top inset of 0 makes the header engage only once. The condition holds only
    // after the release, and only while the content is still more than 65 past the top, so it
    // relies on the early frames of the settle staying near the pulled offset of -80.
    if (p == ScrollViewProperty::ContentOffset && s.isDecelerating() && s.contentOffset().y < -65 &&
        s.contentInset().top == 0)
      s.setContentInset({65, 0, 0, 0});
  });
  driver.drag(scroll, 0, 80);
  driver.settle();
  EXPECT_EQ(scroll->contentOffset(), (Point{0, -65}));
  // A top inset of 65 lowers the smallest resting offset from 0 to -65, so the content rests there
  // without bouncing further.
  EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, -65}));
}

TEST_F(ScrollViewTest, RangeAndBouncingRules) {
  struct Case {
    const char* what;
    Size content;
    bool bounces;
    bool alwaysVertical;
    double drag;  // finger travel downwards (negative: upwards)
    double offsetWhileDragging;
    double offsetAtRest;
  };
  // With content 1000 high the last resting offset is 1000 - 300 = 700: dragging up by 800 shows
  // 800 and springs back to 700, or stops at 700 when bouncing is off. Content 100 high fits in
  // the view, so its only resting offset is 0, and it moves at all only if it always bounces.
  const Case cases[] = {
      {"past the end bounces back to the end", {320, 1000}, true, false, -800, 800, 700},
      {"without bouncing the drag stops at the edge", {320, 1000}, false, false, 60, 0, 0},
      {"without bouncing, at the end", {320, 1000}, false, false, -900, 700, 700},
      {"short content does not move", {320, 100}, true, false, 60, 0, 0},
      {"short content that always bounces does", {320, 100}, true, true, -60, 60, 0},
  };
  for (const auto& c : cases) {
    // Each case sets the offset and all three properties anew, so none inherits them from the case
    // before.
    scroll->setContentOffset({0, 0});
    scroll->setContentSize(c.content);
    scroll->setBounces(c.bounces);
    scroll->setAlwaysBounceVertical(c.alwaysVertical);
    auto drag = driver.beginDrag(scroll);
    drag.moveBy(0, c.drag);
    EXPECT_EQ(scroll->contentOffset().y, c.offsetWhileDragging) << c.what;
    drag.release();
    driver.settle();
    EXPECT_EQ(scroll->contentOffset().y, c.offsetAtRest) << c.what;
    EXPECT_EQ(scroll->contentOffset().x, 0) << c.what << ": no horizontal travel";
  }
}

TEST_F(ScrollViewTest, PagingSettlesOnTheNearestPage) {
  scroll->setPagingEnabled(true);
  scroll->setContentSize({320 * 4, 300});
  // A page is as wide as the view, 320. An offset of 200 is past half a page and goes on to 320.
  driver.drag(scroll, -200, 0);  // 0.62 of a page
  driver.settle();
  EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));
  // From 320 this reaches 420, less than half a page beyond page 1, so it falls back to 320.
  driver.drag(scroll, -100, 0);  // 1.31 pages
  driver.settle();
  EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));

  // The delegate may pick another resting place at the release.
  log->redirect = Point{960, 0};
  // The drag alone would end at 370 and return to 320; the delegate's target of 960, the start of
  // the fourth page, wins.
  driver.drag(scroll, -50, 0);
  driver.settle();
  EXPECT_EQ(scroll->contentOffset(), (Point{960, 0}));
}

TEST_F(ScrollViewTest, AnimatedScrollingReportsEachFrameAndItsEnd) {
  scroll->setContentOffset({0, 300}, true);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 0})) << "nothing moves before the first frame";
  driver.wait(ScrollView::kScrollAnimationDuration / 2);
  const double halfway = scroll->contentOffset().y;
  EXPECT_GT(halfway, 0);
  EXPECT_LT(halfway, 300);
  // Together with the first half this is one and a half durations, so the animation is surely
  // over.
  driver.wait(ScrollView::kScrollAnimationDuration);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
  EXPECT_EQ(log->events(), "animated");
  EXPECT_GT(log->offsets.size(), 5u);

  // A drag takes over a running animation, which then reports no end.
  log->log.clear();
  scroll->setContentOffset({0, 600}, true);
  // Two frames in, the animation is under way but far from done when the finger comes down.
  driver.wait(ScrollView::kFrameInterval * 2);
  driver.drag(scroll, 0, -50);
  const double afterDrag = scroll->contentOffset().y;
  // If the old animation were still alive, settling would carry the offset on towards 600.
  driver.settle();
  EXPECT_EQ(scroll->contentOffset().y, afterDrag);
  EXPECT_EQ(log->events(), "begin willEnd end");

  // scrollRectToVisible moves as little as needed.
  scroll->scrollRectToVisible({0, 900, 320, 50}, false);
  // The rectangle ends at 950, so its lower edge meets that of the view at 950 - 300 = 650. The
  // next one, 700 to 750, already lies within the visible 650 to 950 and moves nothing.
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 650}));
  scroll->scrollRectToVisible({0, 700, 320, 50}, false);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 650}));
}

TEST_F(ScrollViewTest, ADragThatStartsOnAButtonScrollsInsteadOfPressingIt) {
  // The button fills the visible area, so the drag has to begin on it. The button first gets the
  // touch and then a cancel when scrolling takes over, which is why no press is counted.
  auto button = std::make_shared<Button>(Rect{0, 0, 320, 300});
  int presses = 0, cancels = 0;
  button->addAction(kControlEventTouchUpInside, [&](Control&) { ++presses; });
  button->addAction(kControlEventTouchCancel, [&](Control&) { ++cancels; });
  scroll->addSubview(button);
  driver.drag(scroll, 0, -40);
  EXPECT_EQ(presses, 0);
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 40}));
  EXPECT_TRUE(driver.tap(button));
  EXPECT_EQ(presses, 1) << "a tap still presses it";

  scroll->setScrollEnabled(false);
  driver.drag(scroll, 0, -40);
  EXPECT_EQ(scroll->contentOffset(), (Point{0, 40})) << "scrolling off";
}

TEST_F(ScrollViewTest, ObserversHearEverySetAndPriorNotifications) {
  std::vector<std::string> heard;
  const auto id = scroll->addObserver(
      [&](ScrollView& s, ScrollViewProperty p, bool prior) {
        if (p != ScrollViewProperty::ContentOffset) return;
        heard.push_back((prior ? "before " : "after ") + std::to_string(int(s.contentOffset().y)));
      },
      true);
  scroll->setContentOffset({0, 20});
  scroll->setContentOffset({0, 20});
  // Setting the same offset twice still gives observers a pair of calls each time, unlike the
  // delegate, which is told only of the first.
  EXPECT_EQ(heard, (std::vector<std::string>{"before 0", "after 20", "before 20", "after 20"}));
  EXPECT_EQ(log->offsets.size(), 1u) << "the delegate hears changes only";
  scroll->removeObserver(id);
  scroll->setContentOffset({0, 30});
  EXPECT_EQ(heard.size(), 4u);
}

TEST_F(ScrollViewTest, PinchZoomsTheDelegatesViewWithinItsLimits) {
  auto picture = std::make_shared<View>(Rect{0, 0, 100, 80});
  scroll->addSubview(picture);
  scroll->setContentSize({100, 80});
  log->zoomed = picture;
  scroll->setMinimumZoomScale(1);
  scroll->setMaximumZoomScale(3);
  // With the bounce off, the limit holds during the gesture too, which the loop over all reported
  // scales checks below.
  scroll->setBouncesZoom(false);

  // A pinch multiplies the current scale: 1 × 2 = 2 turns the content of 100 by 80 into 200 by
  // 160. The next one starts from 2, not from 1.
  driver.pinch(scroll, 2);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 2);
  EXPECT_EQ(scroll->contentSize(), (Size{200, 160}));
  EXPECT_EQ(picture->frame().size, (Size{200, 160}));
  EXPECT_EQ(picture->center(), (Point{160, 150})) << "centred by the delegate";
  EXPECT_EQ(log->events(), "zoomBegin zoomEnd");

  driver.pinch(scroll, 4);  // would be 8: held at 3
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3);
  EXPECT_DOUBLE_EQ(log->endScale, 3);
  for (double s : log->zoomScales) EXPECT_LE(s, 3);

  // With bouncing the scale follows the fingers past the limit and springs
  // back at the end.
  scroll->setBouncesZoom(true);
  log->zoomScales.clear();
  // 3 × 0.25 would be 0.75, under the minimum of 1. The reported scales dip below 1 on the way,
  // but the end of zooming is reported with the settled scale of 1.
  driver.pinch(scroll, 0.25);
  EXPECT_LT(*std::min_element(log->zoomScales.begin(), log->zoomScales.end()), 1);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
  EXPECT_DOUBLE_EQ(log->endScale, 1);

  // Without a view for zooming nothing zooms.
  log->zoomed = nullptr;
  // The scale stays at 1 even though 2 lies within the limits, because the delegate now returns no
  // view.
  scroll->setZoomScale(2);
  EXPECT_DOUBLE_EQ(scroll->zoomScale(), 1);
}

TEST_F(ScrollViewTest, IndicatorsShowWhileTheContentMoves) {
  auto drag = driver.beginDrag(scroll);
  drag.moveBy(0, -300);
  EXPECT_TRUE(scroll->areScrollIndicatorsShown());
  auto bars = driver.findAll([&](const View& v) {
    return v.superviewPtr() == scroll.get() && v.className() == "ScrollView::Indicator";
  });
  ASSERT_EQ(bars.size(), 1u) << "vertical only: the content is as wide as the view";
  // 300 of 1000 visible, a third of the way down.
  EXPECT_NEAR(bars[0]->frame().height(), (300 - 5) * 0.3, 0.01);
  // The bar moves along a track of 300 - 5 = 295 and is 295 × 0.3 = 88.5 long, leaving 206.5 to
  // travel. The frame is in content coordinates, so the offset of 300 is taken off first. At 300
  // of 700 the bar is at 2.5 + 88.5 = 91 from the top of the view.
  EXPECT_NEAR(bars[0]->frame().y() - 300, 2.5 + (300.0 / 700) * (295 - 88.5), 0.01);
  drag.release();
  driver.settle();
  EXPECT_FALSE(scroll->areScrollIndicatorsShown());
  EXPECT_EQ(bars[0]->superviewPtr(), nullptr);

  scroll->setShowsVerticalScrollIndicator(false);
  driver.drag(scroll, 0, -50);
  // This scroll view was given no subviews of its own, so any child found here would be an
  // indicator.
  EXPECT_EQ(driver.findAll([&](const View& v) { return v.superviewPtr() == scroll.get(); }).size(),
            0u);
}

TEST_F(ScrollViewTest, ANavigationStackInsetsAScreensScrollViewByItsBar) {
  for (bool adjusts : {true, false}) {
    auto page = std::make_shared<ViewController>();
    page->setAutomaticallyAdjustsScrollViewInsets(adjusts);
    auto list = std::make_shared<ScrollView>(page->view()->bounds());
    list->setContentSize({320, 2000});
    // The bottom inset of 10 stands for a screen's own setting; the bar's adjustment must add to
    // the top and leave this alone.
    list->setContentInset({0, 0, 10, 0});
    page->view()->addSubview(list);
    auto nav = std::make_shared<NavigationController>(page);
    showWindow(nav);
    EXPECT_EQ(list->contentInset().top, adjusts ? 64 : 0);
    EXPECT_EQ(list->contentInset().bottom, 10) << "the screen's own insets stay";
    EXPECT_EQ(list->contentOffset().y, adjusts ? -64 : 0) << "resting at the top";
    // A further layout pass must not add the bar's height again, which would make the top inset
    // 128.
    Application::shared().layoutIfNeeded();
    EXPECT_EQ(list->contentInset().top, adjusts ? 64 : 0) << "added once";
  }
}

class LayerAnimationTest : public UiTest {};

TEST_F(LayerAnimationTest, ASpinnerTurnsWithoutEndUntilRemoved) {
  View view(Rect{0, 0, 32, 32});
  LayerAnimation spin;
  spin.keyPath = "transform.rotation.z";
  spin.toValue = 2 * M_PI;
  spin.duration = 0.3;
  spin.cumulative = true;
  spin.repeatCount = LayerAnimation::kForever;
  std::vector<bool> stops;
  spin.didStop = [&](bool finished) { stops.push_back(finished); };
  view.layer().addAnimation(spin, "rotationAnimation");

  // (The clock counts seconds since 1970, good to about a microsecond.)
  driver.wait(0.15);
  // Half of the 0.3 second turn has passed, so the angle is π. At about 21 radians a second, a
  // clock error of a microsecond shifts the angle by some 0.00002, well inside the tolerance.
  EXPECT_NEAR(*view.layer().presentationValue("transform.rotation.z"), M_PI, 1e-4);
  driver.wait(0.3 * 10);
  EXPECT_NEAR(*view.layer().presentationValue("transform.rotation.z"), 2 * M_PI * 10.5, 1e-4)
      << "cumulative: the turns add up";
  // The drawing turns about the middle; the model transform stays.
  const Transform t = view.layer().presentationTransform(view.bounds());
  // Ten and a half turns leave the view half turned: its middle (16, 16) stays put and the left
  // edge point (0, 16) lands on the right edge at x = 32.
  EXPECT_NEAR(t.apply(Point{16, 16}).x, 16, 1e-3);
  EXPECT_NEAR(t.apply(Point{0, 16}).x, 32, 1e-3);
  EXPECT_TRUE(view.transform().isIdentity());
  EXPECT_EQ(view.layer().animationKeys(), (std::vector<std::string>{"rotationAnimation"}));

  view.layer().removeAnimation("rotationAnimation");
  // A wait of no length gives the stop call its chance to run before it is checked. It carries
  // false because an endless animation was taken away, not finished.
  driver.wait(0);
  EXPECT_EQ(stops, (std::vector<bool>{false}));
  EXPECT_FALSE(view.layer().presentationValue("transform.rotation.z"));
  EXPECT_TRUE(view.layer().presentationTransform(view.bounds()).isIdentity());
}

TEST_F(LayerAnimationTest, AFiniteAnimationEndsOnTheClockAndMayStay) {
  View view(Rect{0, 0, 10, 10});
  LayerAnimation turn;
  turn.keyPath = "transform.rotation.z";
  turn.toValue = M_PI;
  turn.duration = 0.25;
  bool finished = false;
  turn.didStop = [&](bool f) { finished = f; };
  view.layer().addAnimation(turn, "half");
  LayerAnimation fade;
  fade.keyPath = "opacity";
  fade.fromValue = 1;
  fade.toValue = 0.5;
  fade.duration = 0.25;
  // This is the only difference in how the two end: the turn is dropped after its 0.25 seconds,
  // while the fade stays under its key and holds the opacity at its final 0.5.
  fade.removedOnCompletion = false;
  view.layer().addAnimation(fade, "fade");

  driver.wait(0.3);
  EXPECT_TRUE(finished);
  EXPECT_EQ(view.layer().animation("half"), nullptr);
  ASSERT_NE(view.layer().animation("fade"), nullptr) << "kept after its end";
  EXPECT_DOUBLE_EQ(view.layer().presentationOpacity(), 0.5);

  // Replacing an animation under the same key stops the old one unfinished.
  bool replacedFinished = true;
  turn.didStop = [&](bool f) { replacedFinished = f; };
  view.layer().addAnimation(turn, "half");
  view.layer().addAnimation(fade, "half");
  driver.wait(0);
  EXPECT_FALSE(replacedFinished);
}

}  // namespace
}  // namespace platform::ui
