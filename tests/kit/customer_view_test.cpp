/*
 * Tests a tab strip in its two looks: make() draws a bar under the current tab, makePill() a
 * marker behind it. The buttons carry tags from 1 upwards, and a tap or a direct call of
 * OnclickCustomer() takes the same path. The delegate is told first, then the bar or marker
 * slides, and currentIndex() changes only when the slide is over. During the callback a delegate
 * can therefore still read the previous tab from currentIndex().
 */
#include "kit/customer_view.h"

#include <gtest/gtest.h>

#include "kit/color_process.h"
#include "kit/look.h"
#include "kit_test_support.h"

namespace {

using namespace platform::ui;

// Records each tab tap with the strip's currentIndex at that moment.
struct TabRecorder : CustomerDelegate {
  // Weak, so the recorder doesn't keep the strip alive. It must be set before a tap, because the
  // callback uses the locked pointer without a check.
  std::weak_ptr<CustomerView> strip;
  std::vector<std::pair<int64_t, int64_t>> calls;  // (tag, currentIndex)
  void OnclickCustomerTag(int64_t tag) override {
    calls.emplace_back(tag, strip.lock()->currentIndex());
  }
};

class CustomerViewTest : public UiTest {
 protected:
  // A screen showing the strip 44 points high across the top.
  std::shared_ptr<CustomerView> show(std::shared_ptr<CustomerView> strip) {
    auto screen = std::make_shared<kittest::HostScreen>();
    showWindow(screen);
    screen->view()->addSubview(strip);
    // Only tells the recorder which strip to read. Tests that want callbacks call setDelegate()
    // themselves, which leaves room for the test without a delegate.
    recorder->strip = strip;
    return strip;
  }
  std::shared_ptr<Button> tab(const std::shared_ptr<CustomerView>& strip, int64_t tag) {
    return std::dynamic_pointer_cast<Button>(strip->viewWithTag(tag));
  }
  std::shared_ptr<TabRecorder> recorder = std::make_shared<TabRecorder>();
};

TEST_F(CustomerViewTest, TabsShareTheWidthRoundedUpAndTheLastIsTwoWider) {
  struct Case {
    double width;
    std::vector<std::string> titles;
    std::vector<double> xs, widths;
  };
  const Case cases[] = {
      {320, {"未处理", "已处理", "全部"}, {0, 107, 214}, {107, 107, 109}},
      {320, {"全部", "已完成"}, {0, 160}, {160, 162}},
      {320, {"a", "b", "c", "d", "e"}, {0, 64, 128, 192, 256}, {64, 64, 64, 64, 66}},
      {375, {"一", "二", "三"}, {0, 125, 250}, {125, 125, 127}},
      {300, {"只有一个"}, {0}, {302}},
  };
  for (const auto& c : cases) {
    auto strip = CustomerView::make(Rect{0, 0, c.width, 40}, c.titles);
    // One view more than there are titles: the bar.
    ASSERT_EQ(strip->subviews().size(), c.titles.size() + 1) << c.width;
    for (size_t i = 0; i < c.titles.size(); ++i) {
      auto button = tab(strip, static_cast<int64_t>(i) + 1);
      ASSERT_TRUE(button);
      // 320 / 3 is rounded up to 107, so the tabs start at 0, 107 and 214, and the last is 107 + 2
      // = 109 wide. The strip's width is not a limit: that tab ends at 323.
      EXPECT_EQ(button->frame(), (Rect{c.xs[i], 0, c.widths[i], 40})) << c.width << " tab " << i;
      EXPECT_EQ(button->currentTitle(), c.titles[i]);
      EXPECT_EQ(button->currentTitleColor(), Color_Process::colorWithHexString("#d46d19"));
      EXPECT_EQ(button->titleLabel()->font().pointSize(), 15);
    }
    // The bar lies above the buttons, under the first tab.
    EXPECT_EQ(strip->subviews().back(), strip->lineView());
    // The bar is 3 high at the bottom of the 40, hence y 37. It has the plain tab width without
    // the two extra points, so a single tab has a bar of 300 under a button of 302.
    EXPECT_EQ(strip->lineView()->frame(), (Rect{0, 37, c.xs.size() > 1 ? c.xs[1] : 300, 3}));
    EXPECT_EQ(strip->currentIndex(), 1);
    // The underline look leaves this list empty; the pill look fills it with its buttons.
    EXPECT_TRUE(strip->btnArray().empty());
  }
}

TEST_F(CustomerViewTest, DelegateHearsFirstAndCurrentIndexFollowsTheSlide) {
  auto strip = show(CustomerView::make(Rect{0, 0, 320, 40}, {"未处理", "已处理", "全部"}));
  strip->setDelegate(recorder);

  ASSERT_TRUE(driver.tap(tab(strip, 2))) << driver.dump();
  ASSERT_EQ(recorder->calls, (std::vector<std::pair<int64_t, int64_t>>{{2, 1}}));
  EXPECT_EQ(strip->currentIndex(), 1);
  // The slide lasts about 0.3 seconds: after 0.29 the old index still stands, after 0.31 the new
  // one.
  driver.wait(0.29);
  EXPECT_EQ(strip->currentIndex(), 1);
  driver.wait(0.02);
  EXPECT_EQ(strip->currentIndex(), 2);
  EXPECT_EQ(strip->lineView()->frame(), (Rect{107, 37, 107, 3}));

  // The last tab: the bar takes its two extra points.
  driver.tap(tab(strip, 3));
  driver.settle();
  EXPECT_EQ(strip->lineView()->frame(), (Rect{214, 37, 109, 3}));

  // A tap on the current tab still tells the delegate, which sees its own tag.
  driver.tap(tab(strip, 3));
  driver.settle();
  EXPECT_EQ(recorder->calls.back(), (std::pair<int64_t, int64_t>{3, 3}));

  // Selecting in code with viewWithTag has the same effect.
  strip->OnclickCustomer(strip->viewWithTag(1));
  driver.settle();
  EXPECT_EQ(recorder->calls.back(), (std::pair<int64_t, int64_t>{1, 3}));
  EXPECT_EQ(strip->currentIndex(), 1);
  EXPECT_EQ(strip->lineView()->frame(), (Rect{0, 37, 107, 3}));

  strip->OnclickCustomer(nullptr);                 // no such view
  strip->OnclickCustomer(strip->viewWithTag(99));  // no such tab
  // Four calls from the valid selections 2, 3, 3 and 1; the null view and the unknown tag added
  // none.
  EXPECT_EQ(recorder->calls.size(), 4u);
}

TEST_F(CustomerViewTest, WithoutADelegateOnlyTheSelectionChanges) {
  auto strip = show(CustomerView::makePill(Rect{0, 0, 320, 44}, {"待承保", "已承保", "撤单"}));
  const Rect marker = strip->backImage()->frame();
  // The tabs are 107 apart, as in the other look, but each button is inset by 4 on both sides: 107
  // - 8 = 99. A height of 30 centred in 44 gives y 7.
  EXPECT_EQ(marker, (Rect{4, 7, 99, 30}));
  EXPECT_TRUE(tab(strip, 1)->isSelected());

  driver.tap(tab(strip, 3));
  driver.settle();
  EXPECT_FALSE(tab(strip, 1)->isSelected());
  EXPECT_TRUE(tab(strip, 3)->isSelected());
  // Without a delegate the tapped button becomes the selected one, but the marker doesn't slide
  // and the index stays at 1.
  EXPECT_EQ(strip->currentIndex(), 1);
  EXPECT_EQ(strip->backImage()->frame(), marker);
}

TEST_F(CustomerViewTest, PillLookSlidesItsMarkerUnderTheTappedTab) {
  auto strip = show(CustomerView::makePill(Rect{0, 0, 320, 44}, {"待承保", "已承保", "撤单"}));
  strip->setDelegate(recorder);
  ASSERT_EQ(strip->btnArray().size(), 3u);
  EXPECT_FALSE(strip->lineView());
  EXPECT_EQ(strip->subviews().front(), strip->backImage());  // below the buttons
  EXPECT_EQ(tab(strip, 2)->frame(), (Rect{111, 7, 99, 30}));
  EXPECT_EQ(tab(strip, 3)->frame(), (Rect{218, 7, 99, 30}));  // no wider last tab here
  EXPECT_EQ(tab(strip, 1)->currentTitleColor(), Color_Process::colorWithHexString("#d46d19"));
  EXPECT_EQ(tab(strip, 2)->currentTitleColor(), kit::look::caption());

  // What a screen sets as currentIndex is what the next tap reports as the
  // previous tab; the look does not change.
  strip->setCurrentIndex(3);
  EXPECT_TRUE(tab(strip, 1)->isSelected());
  driver.tap(tab(strip, 2));
  EXPECT_EQ(recorder->calls.back(), (std::pair<int64_t, int64_t>{2, 3}));
  // The selection changes with the tap itself, before the slide; the marker's place and
  // currentIndex() are checked only after settling.
  EXPECT_TRUE(tab(strip, 2)->isSelected());
  EXPECT_FALSE(tab(strip, 1)->isSelected());
  driver.settle();
  EXPECT_EQ(strip->backImage()->center().x, tab(strip, 2)->center().x);
  EXPECT_EQ(strip->backImage()->center().y, 22);
  EXPECT_EQ(strip->currentIndex(), 2);
}

TEST_F(CustomerViewTest, NoTitlesMakeAnEmptyStrip) {
  auto underline = CustomerView::make(Rect{0, 0, 320, 40}, {});
  auto pill = CustomerView::makePill(Rect{0, 0, 320, 40}, {});
  // Not even the bar or the marker is made, so lineView() and backImage() are null for a strip
  // without titles.
  EXPECT_TRUE(underline->subviews().empty());
  EXPECT_TRUE(pill->subviews().empty());
  EXPECT_FALSE(underline->lineView());
  EXPECT_FALSE(pill->backImage());
}

TEST_F(CustomerViewTest, BothLooksAsPictures) {
  auto screen = std::make_shared<kittest::HostScreen>();
  showWindow(screen);
  auto underline = CustomerView::make(Rect{0, 0, 320, 40}, {"未处理", "已处理", "全部"});
  auto pill = CustomerView::makePill(Rect{0, 60, 320, 44}, {"待承保", "已承保", "撤单"});
  screen->view()->addSubview(underline);
  screen->view()->addSubview(pill);
  underline->setDelegate(recorder);
  pill->setDelegate(recorder);
  // One recorder serves both strips, so it has to be pointed at the right one before each tap, or
  // it would read the other's index.
  recorder->strip = underline;
  driver.tap(underline->viewWithTag(2));
  recorder->strip = pill;
  driver.tap(pill->viewWithTag(2));
  driver.settle();

  auto picture = platform::render::snapshot(*screen->view());
  ASSERT_TRUE(picture);
  kittest::keepSnapshot(*picture, "kit-tab-strips.png");
  // Points times this scale give pixels. In points, x 160 is in the second tab (107 to 214), x 50
  // in the first, and y 38.5 halfway down the bar, which runs from 37 to 40.
  const double s = picture->scale();
  // The orange bar under the second tab, none under the first.
  const Color bar = picture->pixelAt(static_cast<int>(160 * s), static_cast<int>(38.5 * s));
  EXPECT_EQ(bar, Color_Process::colorWithHexString("#d46d19"));
  EXPECT_NE(picture->pixelAt(static_cast<int>(50 * s), static_cast<int>(38.5 * s)), bar);
}

}  // namespace
