// The parts screens share: fixed menus, the primary button, captioned
// fields and keyboard hiding.
#include <gtest/gtest.h>

#include "kit/form_parts.h"
#include "kit/look.h"
#include "kit/menu_data_source.h"
#include "kit/more_special_field.h"
#include "platform/ui/table_view.h"
#include "platform/ui/testing/ui_test.h"

namespace {

using platform::ui::Rect;

// Records the calls it gets, so a test can check which actions ran, in what order, and how often
// the keyboard was asked to hide.
class Picks : public platform::ui::ViewController {
 public:
  void first() { picked.push_back("first"); }
  void second() { picked.push_back("second"); }
  void hide() { ++hides; }
  std::vector<std::string> picked;
  int hides = 0;
};

class ScreenParts : public platform::ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<Picks>();
    showWindow(screen);
  }
  std::shared_ptr<Picks> screen;
};

TEST_F(ScreenParts, AMenuShowsItsRowsAndATapCallsTheRowsTarget) {
  auto table = std::make_shared<platform::ui::TableView>(Rect(0, 0, 320, 200));
  screen->view()->addSubview(table);
  kit::MenuRow plain{.title = "账号信息", .disclosure = false};
  // The hook gets the finished cell and may add views of its own; the label found by its text
  // further down proves that it ran.
  plain.decorate = [](platform::ui::TableViewCell& cell) {
    auto mark = std::make_shared<platform::ui::Label>(Rect(200, 5, 60, 30));
    mark->setText("标记");
    cell.contentView()->addSubview(mark);
  };
  auto menu = kit::MenuDataSource::make({plain, kit::menuRow("第一", screen, &Picks::first),
                                         kit::menuRow("第二", screen, &Picks::second)});
  menu->attach(*table);
  driver.settle();
  EXPECT_EQ(menu->titles(), (std::vector<std::string>{"账号信息", "第一", "第二"}));
  EXPECT_TRUE(driver.findByText("标记"));
  // The taps go against the row order, so the expected list {"second", "first"} can only come from
  // the taps themselves. The tap on the plain row between them lands too, but adds nothing.
  ASSERT_TRUE(driver.tapText("第二"));
  ASSERT_TRUE(driver.tapText("账号信息"));
  ASSERT_TRUE(driver.tapText("第一"));
  EXPECT_EQ(screen->picked, (std::vector<std::string>{"second", "first"}));
  // The row without an action refuses the tap (no highlight, and an arrow
  // under the desktop pointer); the others take it.
  EXPECT_FALSE(menu->willSelectRowAtIndexPath(*table, {0, 0}));
  // Paths are {section, row}: {0, 1} is the first row with an action.
  EXPECT_TRUE(menu->willSelectRowAtIndexPath(*table, {0, 1}));
  auto cell = table->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->accessoryType(), platform::ui::TableViewCellAccessoryType::DisclosureIndicator);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).height(), 44);
}

TEST_F(ScreenParts, AMenuRowDoesNotKeepItsTargetAlive) {
  auto target = std::make_shared<Picks>();
  std::weak_ptr<Picks> weak = target;
  auto menu = kit::MenuDataSource::make({kit::menuRow("第一", target, &Picks::first)});
  // This drops the only strong reference held here, so the weak pointer expires only if the menu
  // row holds none either.
  target.reset();
  EXPECT_TRUE(weak.expired());
  platform::ui::TableView table(Rect(0, 0, 320, 100));
  menu->didSelectRowAtIndexPath(table, {0, 0});  // nothing to call: no crash
}

TEST_F(ScreenParts, APrimaryButtonWithoutItsPictureIsTheAccentColourWithRoundedCorners) {
  auto button = kit::makePrimaryButton(Rect(10, 10, 300, 40), "完 成", "done");
  EXPECT_EQ(button->currentTitle(), "完 成");
  EXPECT_EQ(button->outletName(), "done");
  // Both looks are valid, depending on whether the picture can be loaded where the test runs, so
  // the check follows the same condition.
  if (!platform::ui::Image::named("Button_N")) {
    EXPECT_EQ(button->backgroundColor(), kit::look::accent());
    EXPECT_EQ(button->layer().cornerRadius(), 5);
  } else {
    EXPECT_TRUE(button->backgroundImageForState(platform::ui::kControlStateNormal));
  }
}

TEST_F(ScreenParts, ACaptionedFieldSitsUnderItsCaptionAndATapOutsideHidesTheKeyboard) {
  auto root = screen->view();
  auto parts = kit::addCaptionedField(*root, 10, 10, 300, "原密码", "请输入原密码", "originField");
  EXPECT_EQ(parts.caption->text(), "原密码");
  // The field keeps the given left edge and width, and starts 28 points below the given top to
  // leave room for the caption: 10 + 28 = 38.
  EXPECT_EQ(parts.field->frame(), Rect(10, 38, 300, 40));
  EXPECT_EQ(driver.findByOutlet("originField"), parts.field);
  kit::hideKeyboardOnOutsideTap(*root, screen, &Picks::hide);
  ASSERT_TRUE(driver.typeInto(parts.field, "abc"));
  ASSERT_TRUE(driver.tap(parts.field));
  EXPECT_EQ(screen->hides, 0) << "a tap into the field being edited goes on editing";
  // The field ends at y = 38 + 40 = 78, so a tap at y = 300 is well outside it and must call hide
  // exactly once.
  ASSERT_TRUE(driver.tapAt({160, 300}));
  EXPECT_EQ(screen->hides, 1);
}

}  // namespace
