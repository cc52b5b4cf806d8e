// How editing ends on every screen: Return ends it unless the field's
// delegate moved it to the next field, and a tap outside any text input
// ends it once the tapped control has had its tap; a drag keeps it.
#include <gtest/gtest.h>

#include "kit/ui_navigation_extends.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"

namespace {

using namespace platform::ui;

// Return in a field moves editing to the next one (a form's road).
class NextField : public TextFieldDelegate {
 public:
  explicit NextField(bool answer) : answer_(answer) {}
  std::weak_ptr<TextField> next;
  bool textFieldShouldReturn(TextField&) override {
    if (auto field = next.lock()) field->becomeFirstResponder();
    return answer_;
  }

 private:
  bool answer_;
};

// A form on a scroll view: a caption, two fields (the first's Return goes
// to the second), a text view, and two buttons, one of which moves editing
// to the second field, and a text to read below the second button.
class Form : public UINavigationExtends {
 public:
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    scroll = std::make_shared<ScrollView>(Rect(0, 0, 320, 400));
    scroll->setContentSize({320, 900});
    view()->addSubview(scroll);
    caption = std::make_shared<Label>(Rect(10, 10, 100, 30));
    caption->setText("客户姓名");
    scroll->addSubview(caption);
    first = field(10);
    second = field(50);
    notes = std::make_shared<TextView>(Rect(10, 90, 300, 60));
    scroll->addSubview(notes);
    terms = std::make_shared<TextView>(Rect(170, 205, 140, 40));
    terms->setText("投保须知");
    terms->setEditable(false);
    scroll->addSubview(terms);
    confirm = std::make_shared<Button>(Rect(10, 160, 140, 40));
    confirm->setTitle("确认");
    confirm->addAction(kControlEventTouchUpInside, [this](Control&) { ++confirmed; });
    scroll->addSubview(confirm);
    toSecond = std::make_shared<Button>(Rect(170, 160, 140, 40));
    toSecond->setTitle("下一项");
    toSecond->addAction(kControlEventTouchUpInside,
                        [this](Control&) { second->becomeFirstResponder(); });
    scroll->addSubview(toSecond);
  }
  std::shared_ptr<TextField> field(double y) {
    auto f = std::make_shared<TextField>(Rect(120, y, 190, 30));
    f->setBorderStyle(TextBorderStyle::RoundedRect);
    f->setClearButtonMode(TextFieldViewMode::Always);
    f->setText("x");
    scroll->addSubview(f);
    return f;
  }
  std::shared_ptr<ScrollView> scroll;
  std::shared_ptr<Label> caption;
  std::shared_ptr<TextField> first, second;
  std::shared_ptr<TextView> notes, terms;
  std::shared_ptr<Button> confirm, toSecond;
  int confirmed = 0;
};

class KeyboardEnding : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    showWindow(std::make_shared<NavigationController>(form));
    driver.settle();
  }
  // Where editing is after the step, begun in the first field.
  std::shared_ptr<TextField> editFirst() {
    EXPECT_TRUE(driver.tap(form->first));
    driver.settle();
    EXPECT_TRUE(form->first->isFirstResponder());
    EXPECT_TRUE(Keyboard::shared().isVisible());
    return form->first;
  }
  std::shared_ptr<Form> form = std::make_shared<Form>();
};

TEST_F(KeyboardEnding, ReturnGoesToTheNextFieldWhereTheFormSaysSoAndEndsEditingElsewhere) {
  for (const bool answer : {false, true}) {
    SCOPED_TRACE(answer);
    auto next = std::make_shared<NextField>(answer);
    next->next = form->second;
    form->first->setDelegate(next);
    editFirst();
    ASSERT_TRUE(driver.pressReturn());
    driver.settle();
    EXPECT_TRUE(form->second->isFirstResponder()) << "the next field's road";
    EXPECT_TRUE(Keyboard::shared().isVisible()) << "the keys stay for the next field";
    // The last field has no road on: Return ends editing and the keys go.
    ASSERT_TRUE(driver.pressReturn());
    driver.settle();
    EXPECT_FALSE(form->second->isFirstResponder());
    EXPECT_FALSE(Keyboard::shared().isVisible());
  }
}

TEST_F(KeyboardEnding, ATapOutsideAnyTextInputEndsEditingOnceTheControlHasItsTap) {
  struct Case {
    const char* name;
    std::function<ViewPtr(Form&)> target;
    std::shared_ptr<TextField> Form::*editingAfter;  // null: none
    int confirmed;
  };
  const Case cases[] = {
      {"a caption", [](Form& f) -> ViewPtr { return f.caption; }, nullptr, 0},
      {"a blank part of the form", [](Form& f) -> ViewPtr { return f.scroll; }, nullptr, 0},
      {"a text to read", [](Form& f) -> ViewPtr { return f.terms; }, nullptr, 0},
      {"a button", [](Form& f) -> ViewPtr { return f.confirm; }, nullptr, 1},
      {"a button moving editing on", [](Form& f) -> ViewPtr { return f.toSecond; }, &Form::second,
       0},
      {"another field", [](Form& f) -> ViewPtr { return f.second; }, &Form::second, 0},
      {"the field itself", [](Form& f) -> ViewPtr { return f.first; }, &Form::first, 0},
      {"the field's clear button", [](Form& f) -> ViewPtr { return f.first->clearButton(); },
       &Form::first, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    form->confirmed = 0;
    editFirst();
    auto target = c.target(*form);
    ASSERT_TRUE(target);
    if (target == form->scroll) {
      // Below everything on the form.
      ASSERT_TRUE(driver.tapAt(form->scroll->convertPoint({160, 230}, nullptr)));
    } else {
      ASSERT_TRUE(driver.tap(target));
    }
    driver.settle();
    EXPECT_EQ(form->confirmed, c.confirmed) << "the tapped control has its tap";
    const bool editing = c.editingAfter != nullptr;
    EXPECT_EQ(Keyboard::shared().isVisible(), editing);
    if (editing) {
      EXPECT_TRUE(((*form).*(c.editingAfter))->isFirstResponder());
      ((*form).*(c.editingAfter))->resignFirstResponder();
      driver.settle();
    } else {
      EXPECT_FALSE(form->first->isFirstResponder());
    }
  }
}

// A control whose action takes away the field being edited (a row deleted
// with its field) has its tap, and the keys go with the field.
TEST_F(KeyboardEnding, AControlThatTakesAwayTheFieldBeingEditedEndsItsEditing) {
  auto remove = std::make_shared<Button>(Rect(10, 210, 140, 40));
  remove->setTitle("删除");
  remove->addAction(kControlEventTouchUpInside, [this](Control&) {
    form->second->removeFromSuperview();
    form->second.reset();
  });
  form->scroll->addSubview(remove);
  std::weak_ptr<TextField> second = form->second;
  ASSERT_TRUE(driver.tap(form->second));
  driver.settle();
  ASSERT_TRUE(form->second->isFirstResponder());
  ASSERT_TRUE(driver.tap(remove));
  driver.settle();
  EXPECT_TRUE(second.expired()) << "the field outlived its row";
  EXPECT_FALSE(Keyboard::shared().isVisible()) << "the keys stayed up for a field that is gone";
}

// Each finger's tap is its own: a tap outside by one finger ends editing
// while another rests on a button.
TEST_F(KeyboardEnding, ATapOutsideEndsEditingWhileAnotherFingerRests) {
  editFirst();
  auto& app = Application::shared();
  auto middle = [](const std::shared_ptr<View>& view) {
    return platform::render::onScreen(*view, view->bounds()).center();
  };
  ASSERT_TRUE(app.touchDown(middle(form->caption), 1));
  ASSERT_TRUE(app.touchDown(middle(form->confirm), 0));
  app.touchUp(middle(form->caption), 1);
  driver.settle();
  EXPECT_FALSE(form->first->isFirstResponder()) << "the tap outside did not end editing";
  app.touchUp(middle(form->confirm), 0);
  driver.settle();
  EXPECT_EQ(form->confirmed, 1);
}

TEST_F(KeyboardEnding, ADragAndATapInAnEditableTextViewKeepEditing) {
  editFirst();
  driver.drag(form->scroll, 0, -60);
  driver.settle();
  EXPECT_TRUE(form->first->isFirstResponder()) << "a drag scrolls and keeps the keys";
  EXPECT_TRUE(Keyboard::shared().isVisible());
  form->scroll->setContentOffset({0, 0});
  driver.settle();
  ASSERT_TRUE(driver.tap(form->notes));
  driver.settle();
  EXPECT_TRUE(form->notes->isFirstResponder()) << "editing moves to the text view";
  // Return types a new line there and keeps editing.
  ASSERT_TRUE(driver.pressReturn());
  driver.settle();
  EXPECT_TRUE(form->notes->isFirstResponder());
  // A tap in the text view being edited (to place the caret) keeps editing.
  ASSERT_TRUE(driver.tap(form->notes));
  driver.settle();
  EXPECT_TRUE(form->notes->isFirstResponder()) << "a tap in the text view ended its editing";
  EXPECT_TRUE(Keyboard::shared().isVisible());
  // A drag begun on a button, by the finger that taps next, scrolls and
  // keeps editing; the tap outside after it ends editing.
  auto& app = Application::shared();
  const Point from = platform::render::onScreen(*form->confirm, form->confirm->bounds()).center();
  ASSERT_TRUE(app.touchDown(from));
  for (double dy = 10; dy <= 40; dy += 10) app.touchMove({from.x, from.y - dy});
  app.touchUp({from.x, from.y - 40});
  driver.settle();
  EXPECT_TRUE(form->notes->isFirstResponder()) << "a drag ended the text view's editing";
  form->scroll->setContentOffset({0, 0});
  driver.settle();
  ASSERT_TRUE(driver.tap(form->caption));
  driver.settle();
  EXPECT_FALSE(form->notes->isFirstResponder()) << "a tap outside ends a text view's editing";
  EXPECT_FALSE(Keyboard::shared().isVisible());
}

}  // namespace
