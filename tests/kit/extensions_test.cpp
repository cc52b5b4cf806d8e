/*
 * Checks small helpers of the kit on bare objects, with no window or screen: frame arithmetic,
 * file name suffixes, a button's attached value and a label's vertical placement. The tests share
 * no state.
 */
#include <gtest/gtest.h>

#include "kit/dp_label.h"
#include "kit/nsstring_file.h"
#include "kit/qrn_button.h"
#include "kit/uiview_extension.h"
#include "platform/ui/ui.h"

namespace {

using namespace platform::ui;

// The steps build on one another, so each expected frame carries the earlier changes. Moving the
// centre keeps the size: centre x 160 with width 10 gives x 155, and centre y 100 with height 12
// gives y 94.
TEST(ViewExtensionTest, EachSetterReplacesOnePartOfTheFrame) {
  View view(Rect{5, 6, 100, 50});
  UIViewExtension::setX(view, 20);
  EXPECT_EQ(view.frame(), (Rect{20, 6, 100, 50}));
  UIViewExtension::setY(view, 8);
  UIViewExtension::setWidth(view, 30);
  UIViewExtension::setHeight(view, 40);
  EXPECT_EQ(view.frame(), (Rect{20, 8, 30, 40}));
  UIViewExtension::setSize(view, {10, 12});
  EXPECT_EQ(view.frame(), (Rect{20, 8, 10, 12}));
  EXPECT_EQ(UIViewExtension::size(view), (Size{10, 12}));
  UIViewExtension::setCenterX(view, 160);
  EXPECT_EQ(view.center(), (Point{160, 14}));
  UIViewExtension::setCenterY(view, 100);
  EXPECT_EQ(view.center(), (Point{160, 100}));
  EXPECT_EQ(UIViewExtension::x(view), 155);
  EXPECT_EQ(UIViewExtension::y(view), 94);
  EXPECT_EQ(UIViewExtension::width(view), 10);
  EXPECT_EQ(UIViewExtension::height(view), 12);
  EXPECT_EQ(UIViewExtension::centerX(view), 160);
  EXPECT_EQ(UIViewExtension::centerY(view), 100);
}

// Only the last dot of the file name itself starts the extension. A dot in a directory name does
// not count, and a name without an extension gets the suffix at its end.
TEST(FilenameAppendTest, TheSuffixGoesBeforeTheExtension) {
  EXPECT_EQ(filenameAppend("bg.png", "_highlighted"), "bg_highlighted.png");
  EXPECT_EQ(filenameAppend("back.png", "-568h@2x"), "back-568h@2x.png");
  EXPECT_EQ(filenameAppend("navBack", "_highlighted"), "navBack_highlighted");
  EXPECT_EQ(filenameAppend("dir.d/file", "_x"), "dir.d/file_x");
  EXPECT_EQ(filenameAppend("dir/a.b.png", "_x"), "dir/a.b_x.png");
}

TEST(QrnButtonTest, CarriesItsValue) {
  auto button = QRN_Button::withType(ButtonType::Custom);
  EXPECT_FALSE(button->incidentalValue());
  button->setIncidentalValue("13800000000");
  EXPECT_EQ(button->incidentalValue(), "13800000000");
}

TEST(DPLabelTest, TextSitsAtTheTopMiddleOrBottom) {
  DPLabel label(Rect{0, 0, 100, 100});
  label.setText("文字");
  const Rect bounds{0, 0, 100, 100};
  // The qualified call goes past DPLabel's own override to the plain label's text height, from
  // which the expected positions are worked out.
  const double textHeight = label.Label::textRectForBounds(bounds, 1).height();
  ASSERT_GT(textHeight, 0);
  struct Case {
    int32_t alignment;
    double y;
  };
  // 0 is top, 1 middle and 2 bottom; a value outside these, such as 7, is placed as the middle.
  const Case cases[] = {
      {0, 0}, {1, (100 - textHeight) / 2}, {2, 100 - textHeight}, {7, (100 - textHeight) / 2}};
  EXPECT_EQ(label.verticalAlignment(), 0);
  for (const auto& c : cases) {
    // Cleared first, so that the flag seen afterwards can only come from the setter, even when it
    // sets the value already held, as the first case does.
    label.clearNeedsDisplay();
    label.setVerticalAlignment(c.alignment);
    EXPECT_TRUE(label.needsDisplay());
    EXPECT_DOUBLE_EQ(label.textRectForBounds(bounds, 1).y(), c.y) << c.alignment;
  }
}

}  // namespace
