#include <gtest/gtest.h>

#include <optional>

#include "platform/foundation/run_loop.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::ui {
namespace {

class AnimationTest : public UiTest {
 protected:
  void run(double seconds) { RunLoop::main().runFor(seconds); }
  std::shared_ptr<View> view = std::make_shared<View>(Rect{0, 0, 10, 10});
};

TEST_F(AnimationTest, ModelChangesAtOnceAndCompletionWaitsForTheDuration) {
  std::optional<bool> done;
  View::animate(
      0.4,
      [&] {
        view->setCenter({100, 3});
      },
      [&](bool finished) { done = finished; });
  EXPECT_EQ(view->center(), (Point{100, 3}));
  EXPECT_TRUE(view->isAnimating(AnimatableProperty::Position));
  run(0.39);
  EXPECT_FALSE(done.has_value());
  run(0.02);
  ASSERT_TRUE(done.has_value());
  EXPECT_TRUE(*done);
  EXPECT_FALSE(view->hasAnimations());
}

// A host that draws a change at once times its fades and slides from a
// frame before: that first frame shows the first step of the way (not the
// screen as it was), and the animation still ends at its duration.
TEST_F(AnimationTest, WithAFramesLeadTheFirstFrameShowsTheFirstStep) {
  // Eased in and out over 0.25 s: a sixtieth of a second is t = 1/15 of it.
  const double t = 1.0 / 15;
  const double firstStep = t * t * (3 - 2 * t);
  struct Row {
    const char* name;
    double lead;
    double alpha;  // drawn at once after the change
    double x;      // the slide's centre then, from 0 to 150
  };
  const Row rows[] = {
      {"NoLead", 0, 0, 0},
      {"AFramesLead", 1.0 / 60, firstStep, 150 * firstStep},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    View::setDrawnMotionLead(row.lead);
    auto moving = std::make_shared<View>(Rect{-5, 0, 10, 10});
    moving->setAlpha(0);
    std::optional<bool> done;
    View::animate(
        0.25,
        [&] {
          moving->setAlpha(1);
          moving->setCenter({150, 5});
        },
        [&](bool finished) { done = finished; });
    // (The clock counts seconds since 1970: a few digits are lost.)
    EXPECT_NEAR(moving->presentationAlpha(), row.alpha, 1e-5);
    EXPECT_NEAR(moving->presentationFrame().midX(), row.x, 1e-3);
    run(0.24);
    EXPECT_FALSE(done.has_value()) << "ended a lead early";
    run(0.02);
    EXPECT_TRUE(done.value_or(false));
    EXPECT_EQ(moving->presentationAlpha(), 1);
  }
  View::setDrawnMotionLead(0);
}

TEST_F(AnimationTest, ALaterAnimationOfTheSamePropertyEndsTheEarlierOneUnfinished) {
  std::vector<std::pair<std::string, bool>> ends;
  View::animate(
      0.4,
      [&] {
        view->setCenter({80, 3});
      },
      [&](bool finished) { ends.emplace_back("first", finished); });
  run(0.1);
  View::animate(
      0.4,
      [&] {
        view->setCenter({240, 3});
      },
      [&](bool finished) { ends.emplace_back("second", finished); });
  run(0);  // the cut-short completion runs at the next turn of the loop
  ASSERT_EQ(ends.size(), 1u);
  EXPECT_EQ(ends[0], (std::pair<std::string, bool>{"first", false}));
  run(0.39);
  EXPECT_EQ(ends.size(), 1u);
  run(0.02);
  ASSERT_EQ(ends.size(), 2u);
  EXPECT_EQ(ends[1], (std::pair<std::string, bool>{"second", true}));
  EXPECT_EQ(view->center(), (Point{240, 3}));
}

TEST_F(AnimationTest, OtherPropertiesAndOtherViewsDoNotInterrupt) {
  auto other = std::make_shared<View>();
  std::vector<bool> ends;
  View::animate(
      0.3,
      [&] {
        view->setCenter({5, 5});
      },
      [&](bool f) { ends.push_back(f); });
  View::animate(
      0.3, [&] { view->setAlpha(0.5); }, [&](bool f) { ends.push_back(f); });
  View::animate(
      0.3,
      [&] {
        other->setCenter({5, 5});
      },
      [&](bool f) { ends.push_back(f); });
  run(0.3);
  EXPECT_EQ(ends, (std::vector<bool>{true, true, true}));

  // A frame change is a position and a size change: a later centre
  // animation takes the position over.
  ends.clear();
  View::animate(
      0.3,
      [&] {
        view->setFrame({0, 0, 50, 50});
      },
      [&](bool f) { ends.push_back(f); });
  View::animate(
      0.3,
      [&] {
        view->setCenter({1, 1});
      },
      [&](bool f) { ends.push_back(f); });
  run(0.3);
  EXPECT_EQ(ends, (std::vector<bool>{false, true}));
}

TEST_F(AnimationTest, DelayZeroDurationAndEmptyBlocks) {
  std::vector<std::string> ends;
  View::animate(
      0.2, 0.5, kAnimationOptionCurveEaseOut, [&] { view->setAlpha(0); },
      [&](bool f) { ends.push_back(f ? "delayed" : "delayed-cut"); });
  View::animate(
      0,
      [&] {
        view->setCenter({9, 9});
      },
      [&](bool f) { ends.push_back(f ? "zero" : "?"); });
  View::animate(
      0.5, [] {}, [&](bool f) { ends.push_back(f ? "empty" : "?"); });
  EXPECT_EQ(view->alpha(), 0);
  EXPECT_TRUE(ends.empty());
  run(0);
  EXPECT_EQ(ends, (std::vector<std::string>{"zero", "empty"}));
  run(0.69);
  EXPECT_EQ(ends.size(), 2u);
  run(0.02);
  EXPECT_EQ(ends.back(), "delayed");
}

TEST_F(AnimationTest, RepeatingAnimationsEndOnlyWhenRemoved) {
  std::optional<bool> done;
  View::animate(
      0.3, 0, kAnimationOptionRepeat, [&] { view->setTransform(Transform::rotation(1)); },
      [&](bool f) { done = f; });
  run(10);
  EXPECT_FALSE(done.has_value());
  view->removeAllAnimations();
  run(0);
  ASSERT_TRUE(done.has_value());
  EXPECT_FALSE(*done);
}

TEST_F(AnimationTest, BeginAndCommitCallTheDidStopCallbackWithTheName) {
  std::vector<std::pair<std::string, bool>> stops;
  View::beginAnimations("stopLoading");
  View::setAnimationDuration(0.3);
  View::setAnimationDidStop([&](const std::string& name, bool f) { stops.emplace_back(name, f); });
  view->setAlpha(0.2);
  View::commitAnimations();
  EXPECT_EQ(view->alpha(), 0.2);
  run(0.29);
  EXPECT_TRUE(stops.empty());
  run(0.02);
  EXPECT_EQ(stops, (std::vector<std::pair<std::string, bool>>{{"stopLoading", true}}));

  // Without a duration it lasts 0.2 seconds.
  View::beginAnimations();
  View::setAnimationDidStop([&](const std::string& name, bool f) { stops.emplace_back(name, f); });
  view->setAlpha(1);
  View::commitAnimations();
  run(0.2);
  EXPECT_EQ(stops.size(), 2u);
}

// A fade and a slide are drawn on their way along their curve: each frame
// further than the one before, the middle one where the curve puts it, and
// the last one before the end at the end value (a last frame drawn short of
// it would show a view a step away from where it comes to rest).
TEST_F(AnimationTest, FramesRunAlongTheCurveToTheEndValue) {
  struct Case {
    const char* name;
    AnimationOptions curve;
    double halfway;  // the share of the way drawn at half the time
  };
  const Case cases[] = {
      {"ease in and out", kAnimationOptionCurveEaseInOut, 0.5},
      {"ease in", kAnimationOptionCurveEaseIn, 0.25},
      {"ease out", kAnimationOptionCurveEaseOut, 0.75},
      {"linear", kAnimationOptionCurveLinear, 0.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view->setAlpha(1);
    view->setCenter({0, 5});
    View::animate(0.4, 0, c.curve, [&] {
      view->setAlpha(0);
      view->setCenter({100, 5});
    });
    // The share of the way each drawn frame has come, fade and slide alike.
    auto way = [&] {
      EXPECT_NEAR(1 - view->presentationAlpha(), view->presentationCenter().x / 100, 1e-9);
      return view->presentationCenter().x / 100;
    };
    EXPECT_NEAR(way(), 0, 1e-9);
    double before = 0;
    for (int quarter = 1; quarter <= 3; ++quarter) {
      run(0.1);
      EXPECT_GT(way(), before) << "at " << quarter << " quarters";
      before = way();
      if (quarter == 2) {
        EXPECT_NEAR(before, c.halfway, 1e-6);
      }
    }
    run(0.099);
    EXPECT_NEAR(way(), 1, 0.01) << "the last frame stops short of the end";
    EXPECT_GT(way(), before);
    run(0.002);
    EXPECT_FALSE(view->hasAnimations());
    EXPECT_EQ(view->presentationAlpha(), 0);
    EXPECT_EQ(view->presentationCenter(), (Point{100, 5}));
  }
}

TEST_F(AnimationTest, ChangesWithoutAnimationInterruptNothing) {
  std::optional<bool> done;
  View::animate(
      0.3, [&] { view->setAlpha(0); }, [&](bool f) { done = f; });
  View::performWithoutAnimation([&] { view->setAlpha(0.7); });
  view->setAlpha(0.5);  // outside any block
  run(0.3);
  ASSERT_TRUE(done.has_value());
  EXPECT_TRUE(*done);
  EXPECT_EQ(view->alpha(), 0.5);
}

}  // namespace
}  // namespace platform::ui
