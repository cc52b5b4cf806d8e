// The form row's value control by view type, without a form behind it.
#include <gtest/gtest.h>

#include "platform/ui/label.h"
#include "platform/ui/switch_control.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_layout.h"
#include "premium/kx_inscuranbuild_view.h"

namespace {

using platform::ui::Rect;

// Adds nothing to UiTest; it gives the tests that build real rows their own suite name.
class ParameterRow : public platform::ui::UiTest {};

// The type, value text, tag and caption are set before builde(), and the controls are read after
// it. Types "12" and "" must yield no field, label or switch.
TEST_F(ParameterRow, TheValueControlFollowsTheViewType) {
  enum Kind { kField, kSwitch, kLabel, kNone };
  const std::vector<std::pair<const char*, Kind>> cases = {
      {"01", kField}, {"09", kSwitch}, {"02", kLabel}, {"03", kLabel}, {"04", kLabel},
      {"05", kLabel}, {"06", kLabel},  {"07", kLabel}, {"08", kLabel}, {"10", kLabel},
      {"11", kLabel}, {"12", kNone},   {"", kNone}};
  for (const auto& [type, kind] : cases) {
    SCOPED_TRACE(type);
    // A fresh row for each type, so no control or recognizer from the case before can satisfy a
    // check.
    auto row = KXInscuranbuildView::make(Rect(0, 50, 300, 44));
    row->setTag(3);
    row->setViewType(type);
    row->setParamValueDesc(std::string("请选择"));
    row->paramNameDesclabel()->setText("保障期间");
    row->builde();
    const auto& control = row->publicView();
    EXPECT_EQ(std::dynamic_pointer_cast<platform::ui::TextField>(control) != nullptr,
              kind == kField);
    EXPECT_EQ(row->valueLabel() != nullptr, kind == kLabel);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::ui::Switch>(row->switchView()) != nullptr,
              kind == kSwitch);
    // Only a row that shows its value as a label carries a recognizer; field and switch rows must
    // have none.
    EXPECT_EQ(row->gestureRecognizers().size(), kind == kLabel ? 1u : 0u);
    if (control) {
      EXPECT_EQ(control->tag(), 1003);
      // The control fills the row from the caption's right edge to 20 points before the row's end:
      // a caption ending at 80 leaves 200. Its y is 0 because the frame is relative to the row,
      // which itself sits at 50.
      const double x = row->paramNameDesclabel()->frame().maxX();
      EXPECT_EQ(control->frame(), Rect(x, 0, 300 - 20 - x, 44));
    }
    if (kind == kLabel) {
      EXPECT_EQ(row->valueLabel()->text(), "请选择");
    }
    if (kind == kSwitch) {
      // The caption takes at most 120, so publicView() is at least 160 wide here; a switch of
      // width 100 is therefore a different view from publicView().
      EXPECT_EQ(row->switchView()->frame().width(), 100);
    }
  }
}

TEST_F(ParameterRow, ACaptionWrapsWithin120PointsAndAShortOneLeavesMoreRoom) {
  auto shortRow = KXInscuranbuildView::make(Rect(0, 0, 300, 44));
  shortRow->setViewType("01");
  shortRow->paramNameDesclabel()->setText("年龄");
  shortRow->builde();
  auto longRow = KXInscuranbuildView::make(Rect(0, 0, 300, 44));
  longRow->setViewType("01");
  longRow->paramNameDesclabel()->setText("被保险人投保时的职业类别与等级");
  longRow->builde();
  const auto& font = shortRow->paramNameDesclabel()->font();
  EXPECT_EQ(shortRow->paramNameDesclabel()->frame().width(),
            platform::ui::measureText("年龄", font, 120).width);
  EXPECT_LE(longRow->paramNameDesclabel()->frame().width(), 120);
  // Both rows are 300 wide, so whatever width the caption takes is lost to the field.
  EXPECT_GT(shortRow->publicView()->frame().width(), longRow->publicView()->frame().width());
}

}  // namespace
