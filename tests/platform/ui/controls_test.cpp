/*
 * Checks buttons, labels and activity indicators by comparing what they report with what was set
 * or measured. Text sizes depend on the fonts, so expected frames are built from measureText()
 * with the same font instead of fixed numbers. Button frames are read after layoutIfNeeded(),
 * which is called again whenever insets or alignment change. A label subclass shows that
 * overridden placing and drawing methods are reached through draw().
 */
#include <gtest/gtest.h>

#include "platform/ui/testing/ui_test.h"
#include "support/printers.h"

namespace platform::ui {
namespace {

class ControlsTest : public UiTest {
 protected:
  static ImagePtr picture(double w, double h) {
    return Image::draw({w, h}, 1, [&](GraphicsContext& g) {
      g.fillRect({0, 0, w, h}, Color::redColor());
    });
  }
};

TEST_F(ControlsTest, ButtonStatesFallBackToTheStatesTheyInclude) {
  auto button = std::make_shared<Button>(Rect{0, 0, 100, 40});
  auto normal = picture(10, 10), selected = picture(12, 12), disabled = picture(8, 8);
  button->setTitle("关注");
  button->setTitle("已关注", kControlStateSelected);
  button->setTitleColor(Color::blackColor());
  button->setTitleColor(Color::whiteColor(), kControlStateHighlighted);
  button->setImage(normal);
  button->setImage(selected, kControlStateSelected);
  button->setBackgroundImage(disabled, kControlStateDisabled);

  struct Case {
    bool selected, highlighted, enabled;
    std::string title;
    Color colour;
    ImagePtr image;
    ImagePtr background;
  };
  // No value is set for selected and highlighted together, so each attribute falls back by itself:
  // in the fourth row the title and picture come from selected and the colour from highlighted.
  // The last row has its own background and takes the rest from normal.
  const Case cases[] = {
      {false, false, true, "关注", Color::blackColor(), normal, nullptr},
      {false, true, true, "关注", Color::whiteColor(), normal, nullptr},
      {true, false, true, "已关注", Color::blackColor(), selected, nullptr},
      {true, true, true, "已关注", Color::whiteColor(), selected, nullptr},
      {false, false, false, "关注", Color::blackColor(), normal, disabled},
  };
  for (const auto& c : cases) {
    // All three flags are set in each round, so no state carries over from the row before.
    button->setSelected(c.selected);
    button->setHighlighted(c.highlighted);
    button->setEnabled(c.enabled);
    EXPECT_EQ(button->currentTitle(), c.title) << c.selected << c.highlighted << c.enabled;
    EXPECT_EQ(button->currentTitleColor(), c.colour) << c.selected << c.highlighted;
    EXPECT_EQ(button->currentImage(), c.image) << c.selected << c.highlighted;
    EXPECT_EQ(button->currentBackgroundImage(), c.background) << c.enabled;
    EXPECT_EQ(button->titleLabel()->text(), c.title);  // the label follows at once
    EXPECT_EQ(button->displayedText(), c.title);
  }
  // nullopt takes the selected title away, and the selected button falls back to the normal one.
  button->setTitle(std::nullopt, kControlStateSelected);
  button->setSelected(true);
  EXPECT_EQ(button->currentTitle(), "关注");
}

TEST_F(ControlsTest, ButtonContentLiesSideBySideAndMovesWithItsInsets) {
  auto button = std::make_shared<Button>(Rect{0, 0, 120, 126});
  button->setImage(picture(40, 40));
  button->setTitle("消息");
  button->titleLabel()->setFont(Font::systemFont(14));
  const Size title = measureText("消息", Font::systemFont(14), 0, 1);
  button->layoutIfNeeded();
  // Picture and caption are centred as one row. A caption 28 wide would give left = 26, the
  // picture lying from 26 to 66 and the caption from 66 to 94.
  const double left = (120 - 40 - title.width) / 2;
  EXPECT_EQ(button->imageView()->frame(), (Rect{left, 43, 40, 40}));
  EXPECT_EQ(button->titleLabel()->frame(),
            (Rect{left + 40, (126 - title.height) / 2, title.width, title.height}));

  // Negative insets widen the slot, and the element keeps to its middle: a
  // caption moved left and down by half its insets lies under the picture.
  button->setTitleEdgeInsets({0, -60, -60, 0});
  button->setImageEdgeInsets({-20, 17, 0, 0});
  button->layoutIfNeeded();
  // Sixty more at the left and at the bottom move the middle of the slot 30 left and 30 down.
  EXPECT_EQ(button->titleLabel()->frame(),
            (Rect{left + 40 - 30, (126 - title.height) / 2 + 30, title.width, title.height}));
  // The top inset of -20 raises the middle by 10, from 43 to 33, and the left inset of 17 moves it
  // 8.5 to the right.
  EXPECT_EQ(button->imageView()->frame(), (Rect{left + 8.5, 33, 40, 40}));

  button->setContentEdgeInsets({0, 0, 0, 0});
  button->setTitleEdgeInsets({});
  button->setImageEdgeInsets({});
  button->setContentHorizontalAlignment(ContentHorizontalAlignment::Left);
  button->layoutIfNeeded();
  EXPECT_EQ(button->imageView()->frame().x(), 0);
  // The widths add up, while the height is that of the taller element, here the picture's 40.
  button->sizeToFit();
  EXPECT_EQ(button->bounds().size, (Size{40 + title.width, 40}));
}

TEST_F(ControlsTest, LabelsPlaceTheirTextAndSubclassesMayPlaceItElsewhere) {
  // A label that puts its text at the bottom of its bounds.
  class BottomLabel : public Label {
   public:
    using Label::Label;
    // Keeps the size and x the base class works out and changes y: a text 20 high in bounds 100
    // high starts at 80.
    Rect textRectForBounds(const Rect& bounds, int lines) const override {
      Rect r = Label::textRectForBounds(bounds, lines);
      return {r.x(), bounds.maxY() - r.height(), r.width(), r.height()};
    }
    void drawTextInRect(GraphicsContext& g, const Rect& rect) override {
      drawnIn = textRectForBounds(rect, numberOfLines());
      Label::drawTextInRect(g, drawnIn);
    }
    Rect drawnIn;
  };
  BottomLabel label(Rect{0, 0, 100, 100});
  label.setText("底部");
  const Size text = measureText("底部", label.font(), 100, 1);
  EXPECT_EQ(label.textRectForBounds(label.bounds(), 1),
            (Rect{0, 100 - text.height, text.width, text.height}));
  Image::draw({100, 100}, 1, [&](GraphicsContext& g) { label.draw(g, label.bounds()); });
  EXPECT_EQ(label.drawnIn.y(), 100 - text.height);

  Label multi(Rect{0, 0, 40, 200});
  multi.setText("一二三四五六七八九十");
  multi.setNumberOfLines(0);
  multi.setLineBreakMode(LineBreakMode::WordWrap);
  EXPECT_EQ(multi.textRectForBounds(multi.bounds(), 0).size,
            measureText("一二三四五六七八九十", multi.font(), 40));
  // The line count passed in decides, not the label's own 0, so two lines are measured.
  EXPECT_EQ(multi.textRectForBounds(multi.bounds(), 2).size.height,
            measureText("一二三四五六七八九十", multi.font(), 40, 2).height);
}

TEST_F(ControlsTest, ActivityIndicatorsHideWhileStopped) {
  ActivityIndicatorView large(ActivityIndicatorStyle::WhiteLarge);
  EXPECT_EQ(large.bounds().size, (Size{37, 37}));
  EXPECT_TRUE(large.isHidden());
  large.startAnimating();
  EXPECT_FALSE(large.isHidden());
  large.stopAnimating();
  EXPECT_TRUE(large.isHidden());
  // The setting takes effect at once on an indicator that has already stopped.
  large.setHidesWhenStopped(false);
  EXPECT_FALSE(large.isHidden());
  EXPECT_EQ(ActivityIndicatorView(ActivityIndicatorStyle::Gray).color(), Color::grayColor());
}

}  // namespace
}  // namespace platform::ui
