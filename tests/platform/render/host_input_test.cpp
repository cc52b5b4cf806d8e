#include "platform/render/host_input.h"

#include <gtest/gtest.h>

#include "platform/ui/testing/ui_test.h"

namespace platform::render {
namespace {

class HostInputTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    screen = std::make_shared<ui::ViewController>();
    showWindow(screen);
  }
  std::shared_ptr<ui::ViewController> screen;
  HostInput input;
};

TEST_F(HostInputTest, ThePointerIsAFinger) {
  auto button = std::make_shared<ui::Button>(ui::Rect{20, 100, 100, 44});
  int taps = 0;
  button->addAction(ui::kControlEventTouchUpInside, [&](ui::Control&) { ++taps; });
  screen->view()->addSubview(button);
  input.pointerDown({50, 120});
  EXPECT_TRUE(input.isPointerDown());
  input.pointerUp({52, 121});
  EXPECT_EQ(taps, 1);
  input.pointerUp({52, 121});
  EXPECT_EQ(taps, 1) << "a release without a press does nothing";

  // A press that drags scrolls what is under it.
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 200, 320, 200});
  scroll->setContentSize({320, 1000});
  screen->view()->addSubview(scroll);
  input.pointerDown({100, 350});
  for (int y = 340; y >= 250; y -= 10) input.pointerMoved({100, double(y)});
  input.pointerUp({100, 250});
  EXPECT_EQ(scroll->contentOffset().y, 100);
}

TEST_F(HostInputTest, TheWheelScrollsAndZoomsTheScrollViewUnderThePointer) {
  auto outer = std::make_shared<ui::ScrollView>(ui::Rect{0, 64, 320, 400});
  outer->setContentSize({320, 2000});
  auto inner = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 100});
  inner->setContentSize({1000, 100});  // scrolls sideways only
  outer->addSubview(inner);
  screen->view()->addSubview(outer);
  input.wheel({100, 100}, 0, -3, false);
  driver.wait(ui::ScrollView::kWheelRelease);
  EXPECT_EQ(outer->contentOffset().y, 3 * HostInput::kWheelStep)
      << "the inner view cannot go that way: the outer one scrolls";
  EXPECT_EQ(inner->contentOffset().y, 0);
  input.wheel({100, 400}, 0, 100, false);
  driver.wait(ui::ScrollView::kWheelRelease + ui::ScrollView::kSettleDuration + 0.1);
  EXPECT_EQ(outer->contentOffset().y, 0) << "held within the content";

  struct Zoom : ui::ScrollViewDelegate {
    ui::ViewPtr viewForZoomingInScrollView(ui::ScrollView&) override { return view; }
    ui::ViewPtr view;
  };
  auto zoom = std::make_shared<Zoom>();
  zoom->view = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 400});
  outer->addSubview(zoom->view);
  outer->setDelegate(zoom);
  outer->setMaximumZoomScale(3);
  input.wheel({160, 300}, 0, 2, true);
  EXPECT_NEAR(outer->zoomScale(), HostInput::kPinchStep * HostInput::kPinchStep, 1e-9);
}

TEST_F(HostInputTest, TypingGoesToTheFocusedField) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  screen->view()->addSubview(field);
  input.text("lost");
  EXPECT_EQ(field->text(), "") << "nothing is focused";
  input.pointerDown({60, 120});
  input.pointerUp({60, 120});
  ASSERT_TRUE(field->isEditing());
  input.text("王小明");
  input.text("ab");
  input.key(HostKey::Backspace);
  EXPECT_EQ(field->text(), "王小明a");
  int exits = 0;
  field->addAction(ui::kControlEventEditingDidEndOnExit, [&](ui::Control&) { ++exits; });
  input.key(HostKey::Return);
  EXPECT_EQ(exits, 1);
  input.pointerDown({60, 120});
  input.pointerUp({60, 120});
  input.key(HostKey::Escape);
  EXPECT_FALSE(field->isEditing());
}

TEST_F(HostInputTest, TabKeepsToThePopUpInFront) {
  auto form = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  screen->view()->addSubview(form);
  // A list pop-up over the form: a dimming layer over the whole window and a
  // panel with rows and no field.
  auto dimming = std::make_shared<ui::Control>(window_->bounds());
  dimming->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  window_->addSubview(dimming);
  auto panel = std::make_shared<ui::View>(ui::Rect{40, 150, 240, 200});
  panel->setBackgroundColor(ui::Color::whiteColor());
  window_->addSubview(panel);
  input.key(HostKey::Tab);
  input.text("x");
  EXPECT_FALSE(form->isEditing()) << "the form behind the pop-up takes no keys";
  EXPECT_EQ(form->text(), "");

  // A pop-up with a field of its own takes Tab, and Tab goes round within it.
  auto own = std::make_shared<ui::TextField>(ui::Rect{10, 40, 200, 40});
  panel->addSubview(own);
  input.key(HostKey::Tab);
  input.key(HostKey::Tab, {.shift = true});
  input.text("y");
  EXPECT_TRUE(own->isEditing());
  EXPECT_EQ(own->text(), "y");
  EXPECT_EQ(form->text(), "");

  // Once the pop-up goes, Tab reaches the form again.
  panel->removeFromSuperview();
  dimming->removeFromSuperview();
  input.key(HostKey::Tab);
  EXPECT_TRUE(form->isEditing());
}

}  // namespace
}  // namespace platform::render
