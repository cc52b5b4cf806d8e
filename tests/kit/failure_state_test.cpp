// The failure state's reason as a person reads it: wrapped into the room
// above the retry button, in smaller print when long, never a line cut
// through by the edge of its label or lying under the button. And where it
// lies: over what the failed answer fills, the strips of controls at the
// screen's top and foot left in sight and in use, behind a pop-up open
// over the content, and only while the list whose answer failed shows.
#include "kit/failure_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/net_activity.h"
#include "platform/render/renderer.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"
#include "support/text_geometry.h"

namespace {

using platform::ui::Rect;

std::string repeated(const std::string& piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

class FailureStateReason : public platform::ui::UiTest {};

// The reason and the retry stand in the middle; a long reason wraps whole
// above the retry, in smaller print than a short one.
TEST_F(FailureStateReason, ALongReasonWrapsWholeAboveTheRetry) {
  struct Case {
    const char* name;
    double height;  // of the part the failed answer fills
    std::string reason;
  };
  const std::string sentence = "服务器返回的数据无法读取，请稍后再试。";
  const Case cases[] = {
      {"short, whole screen", 568, "网络异常"},
      {"long, whole screen", 568, repeated(sentence, 8)},
      {"long, a tab's part", 300, repeated(sentence, 8)},
      {"long, a small part", 200, repeated(sentence, 5)},
  };
  std::vector<double> prints;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto state = std::make_shared<kit::FailureStateView>(Rect(0, 0, 320, c.height));
    state->setReason(c.reason);
    state->layoutIfNeeded();
    const auto reason = state->reasonLabel()->frame();
    const auto retry = state->retryButton()->frame();
    prints.push_back(state->reasonLabel()->font().pointSize());
    EXPECT_NEAR(reason.y(), c.height - retry.maxY(), 1)
        << "the reason and retry are not in the middle";
    EXPECT_NEAR(retry.midX(), 160, 1) << "the retry button is not in the middle";
    EXPECT_EQ(screentest::cutTexts(*state), std::vector<std::string>{}) << "the reason is cut";
    EXPECT_GE(reason.y(), 0);
    EXPECT_LE(reason.maxY(), retry.y()) << "the reason runs under the retry button";
    EXPECT_LE(retry.maxY(), c.height) << "the retry button is cut";
  }
  EXPECT_GT(prints[0], prints[3]) << "a short reason in a long one's small print";
}

// More words than any print fits in the part: as many whole lines as there
// is room for, the last ending in "…", and the label no taller than those
// lines, so no line shows half.
TEST_F(FailureStateReason, AReasonTooLongForAnyPrintShowsWholeLines) {
  // The smaller part leaves less than a line above the button: one line.
  for (const double height : {150.0, 100.0}) {
    SCOPED_TRACE(height);
    auto state = std::make_shared<kit::FailureStateView>(Rect(0, 0, 320, height));
    state->setReason(repeated("服务器返回的数据无法读取，请稍后再试。", 20));
    state->layoutIfNeeded();
    auto label = state->reasonLabel();
    const int lines = label->numberOfLines();
    ASSERT_GT(lines, 0);
    const double line = label->font().lineHeight();
    EXPECT_NEAR(label->frame().height(), lines * line, line / 2);
    EXPECT_LE(label->frame().maxY(), state->retryButton()->frame().y());
    EXPECT_GE(label->frame().y(), 0);
  }
}

// The same failure state told a new reason, or laid out anew in more room
// after a reason too long for any print: the new reason wraps whole again,
// in the print its room allows, not cut to the old one's lines or frame.
TEST_F(FailureStateReason, ANewReasonWrapsWholeInTheRoomItHasNow) {
  const std::string sentence = "服务器返回的数据无法读取，请稍后再试。";
  auto state = std::make_shared<kit::FailureStateView>(Rect(0, 0, 320, 568));
  state->setReason("网络异常");
  state->layoutIfNeeded();
  state->setReason(repeated(sentence, 8));
  state->layoutIfNeeded();
  EXPECT_EQ(screentest::cutTexts(*state), std::vector<std::string>{}) << "after a short reason";
  state->setFrame(Rect(0, 0, 320, 150));
  state->setReason(repeated(sentence, 20));
  state->layoutIfNeeded();
  state->setFrame(Rect(0, 0, 320, 568));
  state->setReason(repeated(sentence, 4));
  state->layoutIfNeeded();
  EXPECT_EQ(screentest::cutTexts(*state), std::vector<std::string>{}) << "after a cut one";
}

using platform::ui::Button;
using platform::ui::View;
using platform::ui::ViewPtr;

// A strip across the screen holding what `fill` puts in it.
ViewPtr strip(const Rect& frame, const std::function<void(View&)>& fill) {
  auto view = std::make_shared<View>(frame);
  fill(*view);
  return view;
}

void addButton(View& in, const char* title) {
  auto button = std::make_shared<Button>(Rect(10, 5, 120, 30));
  button->setTitle(title);
  in.addSubview(button);
}

class FailureStatePlace : public platform::ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<platform::ui::ViewController>();
    showWindow(screen);
    driver.settle();
  }
  View& root() { return *screen->view(); }
  double height() { return root().bounds().height(); }
  std::shared_ptr<kit::FailureStateView> fail(std::optional<int> part = std::nullopt) {
    kit::failureState(*screen).answerFailed(
        "网络异常", [this] { ++retried; }, part);
    driver.settle();
    return kit::failureState(*screen).view();
  }
  // Whether a finger on the middle of the view reaches it.
  bool inUse(const ViewPtr& view) {
    const Rect r = view->convertRect(view->bounds(), nullptr);
    auto hit = platform::ui::Application::shared().hitTest(r.center());
    return hit && hit->isDescendantOf(view.get());
  }
  std::shared_ptr<platform::ui::ViewController> screen;
  int retried = 0;
};

// Strips at the top and foot that hold a control stay in sight and in use,
// each edge moved past one strip after the other (in whatever order the
// screen added them); a strip of words only, of a hidden or disabled
// control, or of a list, a panel taller than half the screen and a column
// narrower than half of it are all content, covered; a strip narrower than
// the screen but wider than half of it (a field inset from the sides, a
// drop-down's button) is a strip.
TEST_F(FailureStatePlace, ItCoversWhatTheFailedAnswerFillsAndLeavesTheStripsInUse) {
  struct Case {
    const char* name;
    std::function<std::vector<ViewPtr>(double height)> parts;
    double top, bottomGap;  // what stays uncovered at the top and the foot
  };
  auto tabs = [] { return strip(Rect(0, 0, 320, 40), [](View& v) { addButton(v, "待处理"); }); };
  auto search = [] {
    return strip(Rect(0, 40, 320, 44), [](View& v) {
      v.addSubview(std::make_shared<platform::ui::TextField>(Rect(10, 7, 300, 30)));
    });
  };
  auto bar = [](double h) {
    return strip(Rect(0, h - 50, 320, 50), [](View& v) { addButton(v, "提交"); });
  };
  auto barAbove = [](double h) {
    return strip(Rect(0, h - 100, 320, 50), [](View& v) { addButton(v, "全选"); });
  };
  const Case cases[] = {
      {"no strips", [](double) { return std::vector<ViewPtr>{}; }, 0, 0},
      {"tabs and a bar",
       [&](double h) {
         return std::vector<ViewPtr>{tabs(), bar(h)};
       },
       40, 50},
      {"a search field under the tabs, added first",
       [&](double) {
         return std::vector<ViewPtr>{search(), tabs()};
       },
       84, 0},
      {"a bar over the bar at the foot, added first",
       [&](double h) {
         return std::vector<ViewPtr>{barAbove(h), bar(h)};
       },
       0, 100},
      {"a caption",
       [](double) {
         return std::vector<ViewPtr>{strip(Rect(0, 0, 320, 40), [](View& v) {
           auto caption = std::make_shared<platform::ui::Label>(Rect(10, 5, 200, 30));
           caption->setText("保单列表");
           v.addSubview(caption);
         })};
       },
       0, 0},
      {"a hidden button",
       [](double) {
         return std::vector<ViewPtr>{strip(Rect(0, 0, 320, 40), [](View& v) {
           addButton(v, "筛选");
           v.subviews().front()->setHidden(true);
         })};
       },
       0, 0},
      {"a disabled button",
       [](double) {
         return std::vector<ViewPtr>{strip(Rect(0, 0, 320, 40), [](View& v) {
           addButton(v, "筛选");
           std::static_pointer_cast<Button>(v.subviews().front())->setEnabled(false);
         })};
       },
       0, 0},
      {"a list of buttons",
       [](double) {
         return std::vector<ViewPtr>{strip(Rect(0, 0, 320, 60), [](View& v) {
           auto list = std::make_shared<platform::ui::ScrollView>(Rect(0, 0, 320, 60));
           addButton(*list, "第一");
           v.addSubview(list);
         })};
       },
       0, 0},
      {"a search form of 200 points (over a third of the screen)",
       [](double) {
         return std::vector<ViewPtr>{
             strip(Rect(0, 0, 320, 200), [](View& v) { addButton(v, "查询"); })};
       },
       200, 0},
      {"a panel taller than half",
       [](double h) {
         return std::vector<ViewPtr>{
             strip(Rect(0, 0, 320, h / 2 + 10), [](View& v) { addButton(v, "查询"); })};
       },
       0, 0},
      {"a search field inset from the sides",
       [](double) {
         return std::vector<ViewPtr>{strip(Rect(10, 0, 300, 44), [](View& v) {
           v.addSubview(std::make_shared<platform::ui::TextField>(Rect(0, 7, 300, 30)));
         })};
       },
       44, 0},
      {"a drop-down's button over two thirds of the width, and a bar narrower than the screen",
       [](double h) {
         return std::vector<ViewPtr>{
             strip(Rect(0, 0, 210, 40), [](View& v) { addButton(v, "已发放 ▾"); }),
             strip(Rect(20, h - 50, 280, 50), [](View& v) { addButton(v, "提交"); })};
       },
       40, 50},
      {"a column narrower than half",
       [](double) {
         return std::vector<ViewPtr>{
             strip(Rect(0, 0, 150, 40), [](View& v) { addButton(v, "查询"); })};
       },
       0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const double h = height();
    const auto parts = c.parts(h);
    for (const auto& part : parts) root().addSubview(part);
    auto state = fail();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->frame(), Rect(0, c.top, 320, h - c.top - c.bottomGap));
    EXPECT_TRUE(state->isVisibleOnScreen());
    for (const auto& part : parts) {
      const Rect f = part->frame();
      const bool left = f.maxY() <= c.top + 0.5 || f.minY() >= h - c.bottomGap - 0.5;
      EXPECT_EQ(inUse(part->subviews().front()), left) << "a part at " << f.minY();
    }
  }
}

// An option bar under the screen's panel (a tab strip kept live during
// waits) stays in use with the panel above it; the same bar low on the
// screen, or not kept live, is content.
TEST_F(FailureStatePlace, AnOptionBarUnderAPanelStaysInUseWithThePanel) {
  struct Case {
    const char* name;
    double barTop;
    bool live;
    double top;  // what stays uncovered at the top
  };
  for (const Case& c : {Case{"under the panel", 80, true, 124}, Case{"not kept live", 80, false, 0},
                        Case{"in the lower half", 400, true, 0}}) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto panel = strip(Rect(0, 0, 320, 80), [](View& v) {
      auto caption = std::make_shared<platform::ui::Label>(Rect(10, 25, 300, 30));
      caption->setText("张三  13800138000");
      v.addSubview(caption);
    });
    root().addSubview(panel);
    auto bar = strip(Rect(0, c.barTop, 320, 44), [](View& v) { addButton(v, "客户收藏"); });
    if (c.live) kit::keepLiveDuringWait(bar);
    root().addSubview(bar);
    auto state = fail();
    ASSERT_TRUE(state);
    EXPECT_EQ(state->frame(), Rect(0, c.top, 320, height() - c.top));
    EXPECT_EQ(inUse(bar->subviews().front()), c.top > 0);
  }
}

// Over what the screen half-built, the failure state shows none of it (it
// has the screen's background), its reason stands in the middle, and it
// follows the screen's view when that changes size (a call's bar shrinking
// it, a wider window).
TEST_F(FailureStatePlace, ItHidesWhatLiesBehindCentresItsReasonAndFollowsTheScreen) {
  auto halfBuilt = std::make_shared<View>(root().bounds());
  halfBuilt->setBackgroundColor(platform::ui::Color::blackColor());
  root().addSubview(halfBuilt);
  auto state = fail();
  ASSERT_TRUE(state);
  const auto corner = root().convertPoint({10, 10}, nullptr);
  const auto p = platform::render::snapshotScreen(1)->pixelAt(static_cast<int>(corner.x),
                                                              static_cast<int>(corner.y));
  EXPECT_GT(p.red + p.green + p.blue, 1.5) << "the half-built content shows through";
  bool found = false;
  for (const auto& text : screentest::drawnTexts(*state))
    if (text.label == state->reasonLabel()) {
      found = true;
      EXPECT_NEAR(text.rect.midX(), state->bounds().midX(), 1) << "the reason is not centred";
    }
  EXPECT_TRUE(found) << "no reason drawn";
  const Rect before = root().frame();
  for (const Rect& now : {Rect(before.x(), before.y() + 20, before.width(), before.height() - 20),
                          Rect(before.x(), before.y(), before.width() + 100, before.height())}) {
    root().setFrame(now);
    root().layoutIfNeeded();
    EXPECT_EQ(state->frame(), root().bounds());
  }
}

// A pop-up open over the content (a drop-down) stays in front of the
// failure state, which lies in front of the content; one hidden is no
// pop-up, and a pop-up is no strip.
TEST_F(FailureStatePlace, ItLiesBehindAPopUpOpenOverTheContent) {
  // Made with the screen and hidden until its button is pressed.
  auto hiddenPopUp = strip(Rect(0, 200, 320, 120), [](View& v) { addButton(v, "近一月"); });
  hiddenPopUp->setAccessibilityViewIsModal(true);
  hiddenPopUp->setHidden(true);
  root().addSubview(hiddenPopUp);
  auto content = std::make_shared<platform::ui::ScrollView>(root().bounds());
  root().addSubview(content);
  auto popUp = strip(Rect(0, 0, 320, 120), [](View& v) { addButton(v, "全部"); });
  popUp->setAccessibilityViewIsModal(true);
  root().addSubview(popUp);
  auto state = fail();
  ASSERT_TRUE(state);
  EXPECT_EQ(state->frame(), root().bounds()) << "the pop-up taken for a strip";
  const auto& order = root().subviews();
  auto place = [&](const ViewPtr& v) {
    return std::find(order.begin(), order.end(), v) - order.begin();
  };
  EXPECT_LT(place(content), place(state));
  EXPECT_LT(place(state), place(popUp));
  EXPECT_TRUE(inUse(popUp->subviews().front())) << "the pop-up lies under the failure state";
}

// A failure belongs to the list its answer fills: it shows while that list
// shows, with its own reason, the mark with it; another list shown hides it;
// its end or the lists begun again take it away. A tap anywhere on it, or
// on its button, asks again once.
TEST_F(FailureStatePlace, AFailureShowsOnlyWithItsListAndATapAsksAgain) {
  auto& failures = kit::failureState(*screen);
  failures.answerFailed(
      "网络异常", [this] { ++retried; }, 1);
  driver.settle();
  EXPECT_FALSE(failures.view() && failures.view()->isVisibleOnScreen()) << "list 0 shows";
  EXPECT_FALSE(screen->failedAnswer());
  failures.answerFailed(
      "获取失败", [this] { retried += 10; }, 2);
  failures.showPart(1);
  driver.settle();
  ASSERT_TRUE(failures.view());
  EXPECT_TRUE(failures.view()->isVisibleOnScreen());
  EXPECT_TRUE(driver.isShowingText("网络异常"));
  ASSERT_TRUE(screen->failedAnswer());
  EXPECT_EQ(screen->failedAnswer()->reason, "网络异常");
  ASSERT_TRUE(driver.tapAt({160, height() - 20}));
  driver.settle();
  EXPECT_EQ(retried, 1) << "a tap on the state";
  ASSERT_TRUE(driver.tapText(kit::kRetryText));
  driver.settle();
  EXPECT_EQ(retried, 2) << "a tap on its button";
  failures.showPart(2);
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("获取失败"));
  EXPECT_FALSE(driver.isShowingText("网络异常"));
  // List 2's answer comes while list 1 shows: list 1's failure stays.
  failures.showPart(1);
  failures.failureOver(2);
  driver.settle();
  EXPECT_TRUE(failures.view()->isVisibleOnScreen()) << "list 1's failure went with list 2's";
  failures.showPart(2);
  driver.settle();
  EXPECT_FALSE(failures.view()->isVisibleOnScreen());
  EXPECT_FALSE(screen->failedAnswer());
  // A failure the screen gives no way to ask again takes a tap harmlessly.
  failures.answerFailed("获取失败", nullptr, 2);
  driver.settle();
  ASSERT_TRUE(driver.tapAt({160, height() - 20}));
  driver.settle();
  EXPECT_TRUE(driver.isShowingText("获取失败"));
  // The lists begun again: the failure shown goes at once, and no other
  // list's comes back.
  failures.answerFailed(
      "网络异常", [this] { ++retried; }, 1);
  failures.allOver();
  driver.settle();
  EXPECT_FALSE(failures.view()->isVisibleOnScreen());
  EXPECT_FALSE(screen->failedAnswer());
  failures.showPart(1);
  driver.settle();
  EXPECT_FALSE(failures.view()->isVisibleOnScreen());
}

}  // namespace
