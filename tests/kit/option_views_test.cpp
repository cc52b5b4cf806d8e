/*
 * Exercises two option views, a bar of buttons side by side and a grid of tiles three to a line,
 * through their frames, selection and delegate calls. Both are built from the same records and tag
 * their buttons from 1, so a test finds an option by its number and expects that number at the
 * delegate. The bar takes its records when made; the grid builds its tiles in initButArrayObj and
 * needs its row count set before that. Tests that tap through the driver show a window first,
 * while the others work on views that stand alone.
 */
#include <gtest/gtest.h>

#include "kit/color_process.h"
#include "kit/public_option_bar.h"
#include "kit/public_option_button_controller.h"
#include "kit_test_support.h"
#include "platform/foundation/run_loop.h"
#include "platform/foundation/settings.h"

namespace {

using namespace platform::ui;

// Keeps the numbers it hears in the order of the calls, and changes a probe view inside each call
// to reveal whether the caller was animating.
struct OptionRecorder : OptionBarDelegate {
  std::vector<int64_t> tags;
  // A view the delegate changes: the change is animated when the call runs
  // inside an animation.
  std::shared_ptr<View> probe = std::make_shared<View>(Rect{0, 0, 10, 10});
  void OnclickOptionBarTag(int64_t tag) override {
    tags.push_back(tag);
    // Alternates between 1 and 0.5, so every call really changes the value and leaves something to
    // animate.
    probe->setAlpha(probe->alpha() == 1 ? 0.5 : 1);
  }
  // Ask right after the call under test: the probe must be animating now and no longer be so after
  // `seconds` of the main run loop. A change made without animation gives false, and so does one
  // that runs longer than `seconds`.
  bool changeWasAnimatedFor(double seconds) const {
    const bool running = probe->isAnimating(AnimatableProperty::Opacity);
    platform::RunLoop::main().runFor(seconds);
    return running && !probe->isAnimating(AnimatableProperty::Opacity);
  }
};

// options(2) gives 选项1 and 选项2, with the other two fields left empty; 0 gives no records.
std::vector<OptionModuleClass> options(size_t n) {
  std::vector<OptionModuleClass> out;
  for (size_t i = 0; i < n; ++i) out.push_back({"选项" + std::to_string(i + 1), "", ""});
  return out;
}

// The screen is made but not shown here; a test that needs touches calls showWindow itself. The
// recorder is new for each test, so its numbers start empty.
class OptionViewsTest : public UiTest {
 protected:
  std::shared_ptr<kittest::HostScreen> screen = std::make_shared<kittest::HostScreen>();
  std::shared_ptr<OptionRecorder> recorder = std::make_shared<OptionRecorder>();
  // Null when the view found is not a Button, which is why the loops below assert the result
  // before using it.
  static std::shared_ptr<Button> button(View& owner, int64_t tag) {
    return std::dynamic_pointer_cast<Button>(owner.viewWithTag(tag));
  }
};

TEST_F(OptionViewsTest, BarButtonsShareTheWidthAndOneIsSelectedAtATime) {
  showWindow(screen);
  auto bar = publicOptionBar::make(Rect{0, 100, 320, 40}, {{"保单", "", ""}, {"收藏", "", ""}});
  screen->view()->addSubview(bar);
  bar->setDelegate(recorder);
  ASSERT_EQ(bar->subviews().size(), 2u);
  EXPECT_EQ(button(*bar, 1)->frame(), (Rect{0, 0, 160, 40}));
  // Two options halve the 320 points, so the second button starts at 160; its width of 162 takes
  // it to 322, two points past the bar.
  EXPECT_EQ(button(*bar, 2)->frame(), (Rect{160, 0, 162, 40}));
  EXPECT_FALSE(button(*bar, 1)->isSelected());
  EXPECT_FALSE(button(*bar, 2)->isSelected());
  EXPECT_EQ(button(*bar, 1)->currentTitleColor(), Color_Process::colorWithHexString("#897e72"));

  // Selecting from code tells the delegate as a tap does: this call is the leading 1 in the
  // numbers compared below.
  bar->setButtonDefaultSelect(1);
  EXPECT_TRUE(button(*bar, 1)->isSelected());
  EXPECT_EQ(button(*bar, 1)->currentTitleColor(), Color::whiteColor());

  ASSERT_TRUE(driver.tapText("收藏")) << driver.dump();
  EXPECT_TRUE(recorder->changeWasAnimatedFor(0.1));
  EXPECT_FALSE(button(*bar, 1)->isSelected());
  EXPECT_TRUE(button(*bar, 2)->isSelected());
  driver.tapText("收藏");  // the selected one again: stays selected, told again
  EXPECT_TRUE(button(*bar, 2)->isSelected());
  EXPECT_EQ(recorder->tags, (std::vector<int64_t>{1, 2, 2}));

  // A number no option carries: none selected, the delegate hears 0.
  bar->setButtonDefaultSelect(7);
  EXPECT_FALSE(button(*bar, 1)->isSelected());
  EXPECT_FALSE(button(*bar, 2)->isSelected());
  EXPECT_EQ(recorder->tags.back(), 0);
}

TEST_F(OptionViewsTest, BarWithoutDelegateOrRecordsIsQuiet) {
  auto bar = publicOptionBar::make(Rect{0, 0, 320, 40}, options(2));
  // No delegate was set, so the selection has to work with nobody to tell.
  bar->setButtonDefaultSelect(2);
  EXPECT_TRUE(button(*bar, 2)->isSelected());
  EXPECT_TRUE(publicOptionBar::make(Rect{0, 0, 320, 40}, {})->subviews().empty());

  // The bar refuses recognizers that ask it whether they may begin.
  auto tap = std::make_shared<TapGestureRecognizer>();
  EXPECT_FALSE(bar->gestureRecognizerShouldBegin(*tap));
}

TEST_F(OptionViewsTest, GridLaysTilesThreeToALineWithHiddenBadges) {
  auto grid = publicOptionButtonController::make(Rect{0, 0, 320, 400});
  // Both calls are needed, in this order: the tiles are built in initButArrayObj from the row
  // count set here.
  grid->setRow(3);
  grid->initButArrayObj(options(9));
  // Tiles 108 wide (320 / 3 = 107 rounded up, plus 1) on lines 125 apart.
  const double xs[] = {0, 107, 214};
  for (int64_t t = 1; t <= 9; ++t) {
    const auto tile = button(*grid, t);
    ASSERT_TRUE(tile) << t;
    EXPECT_EQ(tile->frame(), (Rect{xs[(t - 1) % 3], ((t - 1) / 3) * 125.0, 108, 126})) << t;
    EXPECT_EQ(tile->titleLabel()->font().pointSize(), 14);
    EXPECT_EQ(tile->imageEdgeInsets(), (EdgeInsets{-20, 17, 0, 0}));
    EXPECT_EQ(tile->titleEdgeInsets(), (EdgeInsets{0, -60, -60, 0}));
    // Badges are tagged 1000 above their tile and the labels inside them 2000 above: tile 4 has
    // badge 1004 and label 2004.
    auto badge = grid->viewWithTag(t + 1000);
    ASSERT_TRUE(badge) << t;
    EXPECT_TRUE(badge->isHidden());
    auto label = std::dynamic_pointer_cast<Label>(badge->viewWithTag(t + 2000));
    ASSERT_TRUE(label) << t;
    EXPECT_EQ(label->text(), "99+");
    EXPECT_EQ(label->frame(), (Rect{2, 1, 26, 18}));
    // Each badge lies in front of its tile.
    const auto& subs = grid->subviews();
    EXPECT_GT(std::find(subs.begin(), subs.end(), badge) - subs.begin(),
              std::find(subs.begin(), subs.end(), tile) - subs.begin());
  }
  // Tile 5 starts at 107, 125, so its badge sits 60 points in and 20 down.
  EXPECT_EQ(grid->viewWithTag(1005)->frame(), (Rect{167, 145, 34, 20}));
}

// Lines closed up to fit a height keep each tile's picture and title inside
// the tile, and its badge on it; the pitch stays between the least and the
// usual. The bands are the message hub's at 568 and 480 points.
TEST_F(OptionViewsTest, GridLinesCloseUpToFitAHeightWithTheirTitlesInside) {
  struct Case {
    double height;
    int64_t lines;
    double pitch;
  };
  // The last tile ends at lines * pitch + 1, which must fit the height: for 222, a pitch of 73
  // ends at 220 while 74 would end at 223. A height of 1000 is held at the usual 125, 200 is
  // raised to the least, 72, and no lines at all give the usual.
  const Case cases[] = {{310, 3, 103}, {222, 3, 73}, {1000, 3, 125},
                        {376, 3, 125}, {200, 3, 72}, {310, 0, 125}};
  for (const auto& c : cases)
    EXPECT_EQ(publicOptionButtonController::pitchToFit(c.height, c.lines), c.pitch)
        << c.height << " " << c.lines;

  std::vector<OptionModuleClass> tiles;
  for (const char* word : {"achievements", "notifications", "meetings", "birthday", "custmers",
                           "baoquan", "xuqi", "others", "collections"})
    tiles.push_back({word, std::string("weilanquan_") + word, ""});
  // The last band is the smallest that holds three lines at the least pitch: 3 * 72 + 1 = 217.
  for (const double band : {310.0, 222.0, 217.0}) {
    SCOPED_TRACE(band);
    const double pitch = publicOptionButtonController::pitchToFit(band, 3);
    auto grid = publicOptionButtonController::make(Rect{0, 0, 320, band});
    grid->setRow(3);
    // Comes before the tiles are built, so that they are laid out with this pitch.
    grid->setLinePitch(pitch);
    grid->initButArrayObj(tiles);
    for (int64_t t = 1; t <= 9; ++t) {
      const auto tile = button(*grid, t);
      ASSERT_TRUE(tile) << t;
      EXPECT_EQ(tile->frame().y(), double((t - 1) / 3) * pitch) << t;
      EXPECT_EQ(tile->frame().height(), pitch + 1) << t;
      EXPECT_LE(tile->frame().maxY(), band) << t;
      // The grid is in no window, so the tile is laid out by hand before its title and picture
      // frames are read.
      tile->layoutIfNeeded();
      // An empty picture frame would make the checks on its place hollow, so the tile must really
      // show one.
      ASSERT_FALSE(tile->imageView()->frame().isEmpty()) << t;
      EXPECT_TRUE(tile->bounds().contains(tile->titleLabel()->frame())) << t;
      EXPECT_TRUE(tile->bounds().contains(tile->imageView()->frame())) << t;
      EXPECT_LE(tile->imageView()->frame().maxY(), tile->titleLabel()->frame().minY()) << t;
      EXPECT_TRUE(tile->frame().contains(grid->viewWithTag(t + 1000)->frame())) << t;
    }
  }
}

TEST_F(OptionViewsTest, GridImageInsetFollowsTheScreenWidth) {
  for (auto [width, inset] : {std::pair{375.0, 21.0}, std::pair{414.0, 33.4}}) {
    // The width goes into the settings as well as the frame, before the grid is made. It is stored
    // as text with six decimals, such as 375.000000.
    platform::Settings::shared().set(platform::setting::kScreenWidth, std::to_string(width));
    auto grid = publicOptionButtonController::make(Rect{0, 0, width, 200});
    grid->setRow(3);
    grid->initButArrayObj(options(1));
    EXPECT_DOUBLE_EQ(button(*grid, 1)->imageEdgeInsets().left, inset) << width;
  }
}

TEST_F(OptionViewsTest, GridTapsReportTheOptionAndNeverSelect) {
  showWindow(screen);
  auto grid = publicOptionButtonController::make(Rect{0, 0, 320, 400});
  grid->setRow(3);
  grid->initButArrayObj(options(4));
  // The delegate is set after the tiles were built, and still hears their taps.
  grid->setDelegate(recorder);
  screen->view()->addSubview(grid);
  // A badge shown over tile 2, as the message centre shows an unread count.
  grid->viewWithTag(1002)->setHidden(false);

  ASSERT_TRUE(driver.tapText("选项4")) << driver.dump();
  EXPECT_TRUE(recorder->changeWasAnimatedFor(0.1));
  driver.tap(button(*grid, 2));
  grid->OnclickOption(*grid->viewWithTag(1003));  // a badge's tag maps to its option
  EXPECT_EQ(recorder->tags, (std::vector<int64_t>{4, 2, 3}));
  for (int64_t t = 1; t <= 4; ++t) EXPECT_FALSE(button(*grid, t)->isSelected());
}

TEST_F(OptionViewsTest, GridWithoutRowOrRecordsBuildsNothing) {
  // In each of the three cases only one input is missing or out of range, so an empty grid can be
  // put down to that input.
  auto noRow = publicOptionButtonController::make(Rect{0, 0, 320, 400});
  noRow->initButArrayObj(options(3));
  EXPECT_TRUE(noRow->subviews().empty());
  auto negative = publicOptionButtonController::make(Rect{0, 0, 320, 400});
  negative->setRow(-3);
  negative->initButArrayObj(options(3));
  EXPECT_TRUE(negative->subviews().empty());
  auto none = publicOptionButtonController::make(Rect{0, 0, 320, 400});
  none->setRow(3);
  none->initButArrayObj({});
  EXPECT_TRUE(none->subviews().empty());
}

}  // namespace
