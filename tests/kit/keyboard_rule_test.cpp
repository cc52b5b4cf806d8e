// The keys' rule on a form whose list is too short, with its end standing
// on the keys, to show the field and the control below it together: the
// field and the end show, and the control below lies on in the list, where
// a drag brings it whole into sight above the end while the keys stay up.
#include "kit/keyboard_rule.h"

#include <gtest/gtest.h>

#include "kit/ui_navigation_extends.h"
#include "platform/render/screen_checker.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_field.h"

namespace {

using namespace platform::ui;

// A panel over a list of a holder's rows (two fields and a choice 40 points
// below the second), and the trial button at the screen's foot ending it.
class ShortForm : public UINavigationExtends {
 public:
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    const double H = view()->bounds().height();
    list = std::make_shared<ScrollView>(Rect(0, 50, 320, H - 130));
    list->setContentSize({320, 700});
    view()->addSubview(list);
    name = field(0);
    mobile = field(50);
    choice = std::make_shared<Button>(Rect(170, 140, 150, 47));
    choice->setTitle("请选择");
    list->addSubview(choice);
    end = std::make_shared<Button>(Rect(10, H - 60, 300, 44));
    end->setTitle("保费测算");
    view()->addSubview(end);
    kit::markFormEnd(end);
  }
  std::shared_ptr<TextField> field(double y) {
    auto f = std::make_shared<TextField>(Rect(115, y, 190, 50));
    list->addSubview(f);
    return f;
  }
  std::shared_ptr<ScrollView> list;
  std::shared_ptr<TextField> name, mobile;
  std::shared_ptr<Button> choice, end;
};

Rect at(const View& view) {
  return platform::render::onScreen(view, view.bounds());
}

// Whether the view shows whole above the keys and a finger on its middle
// lands on it.
bool reached(const std::shared_ptr<View>& view, double keysTop) {
  const Rect r = at(*view);
  if (r.maxY() > keysTop + 0.5) return false;
  if (platform::render::check::visiblePart(*view).height() < r.height() - 0.5) return false;
  auto hit = Application::shared().hitTest(r.center());
  return hit && hit->isDescendantOf(view.get());
}

class KeyboardRule : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    kit::followKeyboard();
    showWindow(std::make_shared<NavigationController>(form));
    driver.settle();
  }
  std::shared_ptr<ShortForm> form = std::make_shared<ShortForm>();
};

TEST_F(KeyboardRule, WhatTheFieldAndTheEndLeaveOutOfSightIsReachedByADragInTheList) {
  // Low enough that, with the keys up, the list shows the field above the
  // end and no more.
  form->list->setFrame(Rect(0, 150, 320, 274));
  ASSERT_TRUE(driver.tap(form->mobile));
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  const double keys = Keyboard::shared().shownFrame().minY();
  EXPECT_TRUE(reached(form->mobile, keys)) << "the field";
  EXPECT_TRUE(reached(form->end, keys)) << "the end";
  // The list ends above the end standing on the keys: nothing of it lies
  // under the end or the keys.
  EXPECT_LE(at(*form->list).maxY(), at(*form->end).minY());
  ASSERT_FALSE(reached(form->choice, keys)) << "the form no longer needs a drag";

  // The choice 40 points below the field: dragged up into the list.
  const Rect list = at(*form->list);
  driver.drag(form->list, 0, -(at(*form->choice).maxY() - list.maxY() + 20));
  driver.settle();
  EXPECT_TRUE(Keyboard::shared().isVisible()) << "the drag put the keys away";
  EXPECT_TRUE(form->mobile->isFirstResponder());
  EXPECT_TRUE(reached(form->choice, keys)) << "the choice is not reached by a drag";
  EXPECT_TRUE(reached(form->end, keys)) << "the end";

  // The first field, above: dragged down into the list.
  driver.drag(form->list, 0, list.minY() - at(*form->name).minY() + 20);
  driver.settle();
  EXPECT_TRUE(reached(form->name, keys)) << "the first field is not reached by a drag";

  // Once the keys go, the list and the end are back where they were.
  window_->endEditing(true);
  driver.settle();
  EXPECT_EQ(at(*form->list), Rect(0, list.minY(), 320, 274));
}

}  // namespace
