// The keys' rule on a form whose list is too short, with its end standing
// on the keys, to show the field and the control below it together: the
// field and the end show, and the control below lies on in the list, where
// a drag brings it whole into sight above the end while the keys stay up.
// And on a form without a list whose end stands on the keys: it rises only
// as far as its field and the rows that showed under it need, as the keys
// begin to come. And on a plain list whose section titles stay pinned at
// its top: a field comes out below its title.
#include "kit/keyboard_rule.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "kit/field_in_sight_rule.h"
#include "kit/keyboard_room.h"
#include "kit/ui_navigation_extends.h"
#include "platform/render/screen_checker.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/application.h"
#include "platform/ui/button.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_field.h"
#include "platform/ui/view_controller.h"

namespace {

// Taps a field as a person does and lets the keys come: the top of the keys,
// or 0 where the tap missed or no keys came up.
double keysAfterTapping(platform::ui::TestDriver& driver,
                        const std::shared_ptr<platform::ui::View>& field) {
  if (!driver.tap(field)) return 0;
  driver.settle();
  const auto& keys = platform::ui::Keyboard::shared();
  return keys.isVisible() ? keys.shownFrame().minY() : 0;
}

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
  const double keys = keysAfterTapping(driver, form->mobile);
  ASSERT_GT(keys, 0) << "no keys came up";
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

// A field already in sight above the keys (and above the end standing on
// them) leaves the list where the person scrolled it, each time the keys
// come; and each time they go, the list is back where it was scrolled then.
TEST_F(KeyboardRule, AListWhoseFieldIsInSightStaysWhereThePersonScrolledIt) {
  for (const double scrolled : {20.0, 10.0}) {
    SCOPED_TRACE(scrolled);
    form->list->setContentOffset({0, scrolled});
    driver.settle();
    ASSERT_TRUE(driver.tap(form->mobile));
    driver.settle();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    ASSERT_TRUE(reached(form->mobile, Keyboard::shared().shownFrame().minY()));
    EXPECT_EQ(form->list->contentOffset().y, scrolled) << "the list moved under the person";
    window_->endEditing(true);
    driver.settle();
    EXPECT_EQ(form->list->contentOffset().y, scrolled) << "not back where it was scrolled";
  }
}

// A form whose end lies in its list with its rows: the list scrolls the
// field and the end into sight together where both fit above the keys.
TEST_F(KeyboardRule, AnEndInTheListIsScrolledIntoSightWithTheField) {
  auto confirm = std::make_shared<Button>(Rect(10, 200, 300, 44));
  confirm->setTitle("确认");
  form->list->addSubview(confirm);
  kit::markFormEnd(confirm);
  driver.settle();
  const double keys = keysAfterTapping(driver, form->mobile);
  ASSERT_GT(keys, 0) << "no keys came up";
  EXPECT_TRUE(reached(form->mobile, keys)) << "the field";
  EXPECT_TRUE(reached(confirm, keys)) << "the end in the list";
}

// The form's end changes while the keys are up (a taller one, nearer the
// field, is turned off): the list ends above the end that is left, and
// once the keys go it has its height back.
TEST_F(KeyboardRule, AListEndsAboveTheEndLeftAndGetsItsHeightBack) {
  const Rect list = at(*form->list);
  auto taller = std::make_shared<Button>(form->end->frame().offsetBy(0, -50));
  taller->setFrame(Rect(taller->frame().origin, {300, 80}));
  taller->setTitle("提交");
  form->view()->addSubview(taller);
  kit::markFormEnd(taller);
  driver.settle();
  ASSERT_TRUE(driver.tap(form->mobile));
  driver.settle();
  const double keys = Keyboard::shared().shownFrame().minY();
  EXPECT_LE(at(*form->list).maxY(), at(*taller).minY());
  taller->setEnabled(false);
  kit::keepEditedFieldInSight();
  driver.settle();
  EXPECT_TRUE(reached(form->end, keys)) << "the end left";
  EXPECT_LE(at(*form->list).maxY(), at(*form->end).minY());
  EXPECT_GT(at(*form->list).maxY(), at(*form->end).minY() - 80)
      << "the list still ends above the end turned off";
  window_->endEditing(true);
  driver.settle();
  EXPECT_EQ(at(*form->list), list);
}

// An end beside the list, touching it on either side, cuts nothing of it:
// the list ends at the keys; nor does one that comes to stand just below
// the list's foot. An end already standing above the keys stays where the
// screen put it.
TEST_F(KeyboardRule, AnEndBesideTheListLeavesItToTheKeys) {
  const double H = form->view()->bounds().height();
  const struct {
    Rect list, end;  // in the screen's view
  } cases[] = {
      {{0, 50, 160, H - 50}, {160, H - 60, 150, 44}},
      {{160, 50, 160, H - 50}, {0, H - 60, 160, 44}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::ui::toString(c.list));
    form->list->setFrame(c.list);
    form->mobile->setFrame(Rect(0, 50, 150, 50));
    form->end->setFrame(c.end);
    driver.settle();
    ASSERT_TRUE(driver.tap(form->mobile));
    driver.settle();
    const double keys = Keyboard::shared().shownFrame().minY();
    EXPECT_EQ(at(*form->list).maxY(), keys);
    EXPECT_TRUE(reached(form->end, keys)) << "the end";
    window_->endEditing(true);
    driver.settle();
  }
  form->end->setFrame(Rect(10, 200, 300, 44));
  driver.settle();
  const Rect end = at(*form->end);
  ASSERT_TRUE(driver.tap(form->mobile));
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  EXPECT_EQ(at(*form->end), end) << "the end above the keys moved";
  const double keys = Keyboard::shared().shownFrame().minY();
  window_->endEditing(true);
  driver.settle();

  // A list whose foot is where the end comes to stand on the keys: it keeps
  // its whole height.
  form->end->setFrame(Rect(10, H - 60, 300, 44));
  const double listTop = at(*form->list).minY();
  form->list->setFrame(Rect(0, 50, 320, keys - 8 - 44 - listTop));
  driver.settle();
  const Rect list = at(*form->list);
  ASSERT_TRUE(driver.tap(form->mobile));
  driver.settle();
  EXPECT_EQ(at(*form->end).minY(), list.maxY());
  EXPECT_EQ(at(*form->list), list) << "a list above the end was cut";
}

// A list whose content ends exactly where its form's end comes to stand on
// the keys ends there too: its last row's foot is not lost under its edge.
TEST_F(KeyboardRule, AListWhoseContentEndsAtTheEndShowsItsLastRowWhole) {
  ASSERT_TRUE(driver.tap(form->mobile));
  driver.settle();
  const double keys = Keyboard::shared().shownFrame().minY();
  window_->endEditing(true);
  driver.settle();
  // The end comes to stand the gap above the keys.
  const double endTop = keys - 8 - form->end->frame().height();
  form->list->setContentSize({320, endTop - at(*form->list).minY()});
  driver.settle();
  ASSERT_TRUE(driver.tap(form->mobile));
  driver.settle();
  EXPECT_EQ(at(*form->end).minY(), endTop);
  EXPECT_EQ(at(*form->list).maxY(), endTop) << "the list's edge cuts its last row";
}

// A field in the navigation bar searches the screen under it: the screen's
// list ends at the keys, so that its last rows can be scrolled into sight,
// and has its height back once the keys go, where the person scrolled it.
TEST_F(KeyboardRule, AFieldInTheBarEndsTheListUnderItAtTheKeys) {
  const Rect rest = at(*form->list);
  auto search = std::make_shared<TextField>(Rect(13, 7, 150, 30));
  form->navigationController()->navigationBar()->addSubview(search);
  driver.settle();
  const double keys = keysAfterTapping(driver, search);
  ASSERT_GT(keys, 0) << "no keys came up";
  ASSERT_GT(rest.maxY(), keys) << "the list does not reach the keys";
  EXPECT_NEAR(at(*form->list).maxY(), keys, 0.5) << "the list does not end at the keys";
  // The person scrolls the results; the list keeps that place once the keys go.
  form->list->setContentOffset({0, 120});
  driver.settle();
  window_->endEditing(true);
  driver.settle();
  EXPECT_EQ(at(*form->list), rest);
  EXPECT_EQ(form->list->contentOffset().y, 120) << "the results went back to their top";
}

// A search screen: the results in a panel on the left, with a list of a
// result's policies inside them, and a short list of recent searches on the
// right, ending well above where the keys come.
class ResultsScreen : public UINavigationExtends {
 public:
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    const double H = view()->bounds().height();
    auto panel = std::make_shared<View>(Rect(0, 0, 160, H));
    view()->addSubview(panel);
    results = std::make_shared<ScrollView>(Rect(0, 0, 160, H));
    results->setContentSize({160, 1200});
    panel->addSubview(results);
    policies = std::make_shared<ScrollView>(Rect(0, 200, 160, 400));
    policies->setContentSize({160, 400});
    results->addSubview(policies);
    lastPolicy = std::make_shared<Button>(Rect(10, 356, 140, 44));
    lastPolicy->setTitle("最后一份保单");
    policies->addSubview(lastPolicy);
    recent = std::make_shared<ScrollView>(Rect(160, 0, 160, 100));
    recent->setContentSize({160, 300});
    view()->addSubview(recent);
  }
  std::shared_ptr<ScrollView> results, policies, recent;
  std::shared_ptr<Button> lastPolicy;
};

// The bar's search ends the screen's lists at the keys wherever they lie in
// it (the results in a panel); a list inside another one, and a list ending
// above the keys, keep their heights: scrolled to the inner list's foot, its
// last row shows whole above the keys. Scrolled to their end, the results
// rest with their end at their foot once the keys go. So too where the bar
// is one the screen stands itself, shown on its own.
TEST_F(KeyboardRule, AFieldInTheBarEndsTheListsThatReachTheKeysOnly) {
  for (const bool stacked : {true, false}) {
    SCOPED_TRACE(stacked ? "the stack's bar" : "a bar of the screen's own");
    auto screen = std::make_shared<ResultsScreen>();
    std::shared_ptr<NavigationBar> bar;
    if (stacked) {
      auto stack = std::make_shared<NavigationController>(screen);
      showWindow(stack);
      bar = stack->navigationBar();
    } else {
      showWindow(screen);
      bar = std::make_shared<NavigationBar>(Rect(0, 0, 320, NavigationBar::kHeight));
      screen->view()->addSubview(bar);
    }
    auto search = std::make_shared<TextField>(Rect(13, 7, 150, 30));
    bar->addSubview(search);
    driver.settle();
    const Rect results = at(*screen->results), policies = at(*screen->policies),
               recent = at(*screen->recent);
    const double keys = keysAfterTapping(driver, search);
    ASSERT_GT(keys, 0) << "no keys came up";
    ASSERT_GT(results.maxY(), keys) << "the results do not reach the keys";
    EXPECT_NEAR(at(*screen->results).maxY(), keys, 0.5) << "the results do not end at the keys";
    EXPECT_EQ(at(*screen->recent), recent) << "the recent searches' list";
    EXPECT_EQ(screen->policies->frame().size, policies.size) << "the list inside the results";
    // The person scrolls the results to the policies' last row.
    const double foot = at(*screen->lastPolicy).maxY();
    screen->results->setContentOffset({0, foot - (keys - 8)});
    driver.settle();
    EXPECT_TRUE(reached(screen->lastPolicy, keys)) << "the inner list's last row";
    // Scrolled to the results' end, they come to rest with their end at
    // their foot once the keys go.
    screen->results->setContentOffset(screen->results->maximumContentOffset());
    window_->endEditing(true);
    driver.settle();
    EXPECT_EQ(at(*screen->results), results);
    EXPECT_EQ(at(*screen->recent), recent);
    EXPECT_EQ(screen->results->contentOffset(), screen->results->maximumContentOffset())
        << "the results' end is not at their foot";
  }
}

// A search screen that lays out a fresh results list as the search ends,
// dropping the one the keys had ended: the keys go and the screen stands.
TEST_F(KeyboardRule, ResultsDroppedAsTheSearchEndsLeaveTheScreenStanding) {
  auto screen = std::make_shared<ResultsScreen>();
  auto stack = std::make_shared<NavigationController>(screen);
  showWindow(stack);
  auto search = std::make_shared<TextField>(Rect(13, 7, 150, 30));
  stack->navigationBar()->addSubview(search);
  driver.settle();
  const Rect results = at(*screen->results);
  const double keys = keysAfterTapping(driver, search);
  ASSERT_GT(keys, 0) << "no keys came up";
  ASSERT_NEAR(at(*screen->results).maxY(), keys, 0.5);
  window_->endEditing(true);
  View* panel = screen->results->superviewPtr();
  const Rect frame = screen->results->frame();
  screen->results->removeFromSuperview();
  screen->results = std::make_shared<ScrollView>(frame);
  panel->addSubview(screen->results);
  driver.settle();
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(at(*screen->results), results);
}

// A screen that is itself a list (its view scrolls), a field low in it and
// its "提交" at the list's very end.
class ListScreen : public platform::ui::ViewController {
 public:
  void loadView() override {
    auto list = std::make_shared<ScrollView>(Rect(0, 0, 320, 480));
    list->setContentSize({320, 1000});
    field = std::make_shared<TextField>(Rect(115, 400, 190, 44));
    list->addSubview(field);
    submit = std::make_shared<Button>(Rect(10, 950, 300, 44));
    submit->setTitle("提交");
    list->addSubview(submit);
    setView(list);
  }
  std::shared_ptr<TextField> field;
  std::shared_ptr<Button> submit;
};

// The list that is the screen ends at the keys while they are up: the field
// is scrolled into sight above them, and a drag to the list's end brings its
// last control whole into sight above them too.
TEST_F(KeyboardRule, AScreenThatIsAListEndsAtTheKeys) {
  auto screen = std::make_shared<ListScreen>();
  showWindow(std::make_shared<NavigationController>(screen));
  driver.settle();
  const double keys = keysAfterTapping(driver, screen->field);
  ASSERT_GT(keys, 0) << "no keys came up";
  EXPECT_TRUE(reached(screen->field, keys)) << "the field";
  auto list = std::static_pointer_cast<ScrollView>(screen->view());
  driver.drag(list, 0, -700);
  driver.settle();
  EXPECT_TRUE(reached(screen->submit, keys)) << "the list's end lies under the keys";
}

// The list that is the screen reaches up under the navigation bar: a field
// the person scrolled half under the bar comes out below it, whole above
// the keys, and one taller than the room between the bar and the keys
// shows its top at the bar's foot, none of it under the bar.
TEST_F(KeyboardRule, AScreenThatIsAListBringsTheFieldOutFromUnderTheBar) {
  auto screen = std::make_shared<ListScreen>();
  showWindow(std::make_shared<NavigationController>(screen));
  driver.settle();
  auto list = std::static_pointer_cast<ScrollView>(screen->view());
  const double bar = at(*screen->navigationController()->navigationBar()).maxY();
  ASSERT_LT(at(*list).minY(), bar) << "the list does not reach under the bar";
  const double keys = keysAfterTapping(driver, screen->field);
  ASSERT_GT(keys, 0) << "no keys came up";
  window_->endEditing(true);
  driver.settle();

  const struct {
    const char* name;
    double height;  // the field's
    double under;   // how much of it lies under the bar when tapped
  } cases[] = {
      {"half under the bar", 44, 30},
      {"taller than the room", keys - bar + 40, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->field->setFrame(Rect(115, 100, 190, c.height));
    list->setContentOffset({0, 100 - (bar - c.under) + at(*list).minY()});
    driver.settle();
    const Rect before = at(*screen->field);
    ASSERT_NEAR(before.minY(), bar - c.under, 0.5);
    ASSERT_TRUE(driver.tapAt({before.midX(), bar + 8}));
    driver.settle();
    ASSERT_TRUE(screen->field->isFirstResponder());
    ASSERT_TRUE(Keyboard::shared().isVisible());
    const Rect now = at(*screen->field);
    EXPECT_GE(now.minY(), bar - 0.5) << "the field's top lies under the bar";
    auto hit = Application::shared().hitTest({now.midX(), now.minY() + 2});
    EXPECT_TRUE(hit && hit->isDescendantOf(screen->field.get())) << "a finger at the field's top";
    if (c.height + 16 <= keys - bar) {
      EXPECT_TRUE(reached(screen->field, keys)) << "the field";
    } else {
      EXPECT_NEAR(now.minY(), bar, 0.5) << "the tall field's top is not at the bar's foot";
    }
    window_->endEditing(true);
    driver.settle();
  }

  // With the bar hidden the list's own top is the room's: a field taller
  // than that room shows its top there.
  screen->navigationController()->setNavigationBarHidden(true);
  screen->field->setFrame(Rect(115, 100, 190, keys - at(*list).minY() + 40));
  list->setContentOffset({0, 0});
  driver.settle();
  ASSERT_TRUE(driver.tap(screen->field));
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  EXPECT_NEAR(at(*screen->field).minY(), at(*list).minY(), 0.5);
}

// A pop-up laid on the window itself, over the screen (no screen of its
// own): a field low in its list is scrolled into sight above the keys, and
// one outside any list stays where the pop-up put it, as does the screen
// under it.
TEST_F(KeyboardRule, AFieldInAPopUpOfTheWindowIsBroughtIntoSightInItsList) {
  auto popUp = std::make_shared<View>(Rect(20, 100, 280, 440));
  popUp->setBackgroundColor(Color::whiteColor());
  auto list = std::make_shared<ScrollView>(Rect(0, 50, 280, 390));
  list->setContentSize({280, 800});
  popUp->addSubview(list);
  auto low = std::make_shared<TextField>(Rect(10, 330, 260, 44));
  list->addSubview(low);
  auto month = std::make_shared<TextField>(Rect(10, 3, 260, 44));
  popUp->addSubview(month);
  window_->addSubview(popUp);
  driver.settle();
  const Rect screen = at(*form->mobile), end = at(*form->end), rest = at(*list);

  const double keys = keysAfterTapping(driver, low);
  ASSERT_GT(keys, 0) << "no keys came up";
  EXPECT_TRUE(reached(low, keys)) << "the field in the pop-up's list";
  // As the keys begin to go, the list is back as it stood.
  window_->endEditing(true);
  EXPECT_EQ(at(*list), rest);
  EXPECT_EQ(list->contentOffset().y, 0);
  driver.settle();

  const Rect monthAt = at(*month), popUpAt = at(*popUp);
  ASSERT_GT(keysAfterTapping(driver, month), 0) << "no keys came up";
  EXPECT_EQ(at(*month), monthAt);
  EXPECT_EQ(at(*popUp), popUpAt) << "the pop-up moved";
  EXPECT_EQ(at(*form->mobile), screen) << "the screen under the pop-up moved";
  EXPECT_EQ(at(*form->end), end) << "the screen's end moved";
}

// A list below the navigation bar holding a field under where the keys
// come.
class LowList : public UINavigationExtends {
 public:
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    list = std::make_shared<ScrollView>(Rect(0, 100, 320, view()->bounds().height() - 100));
    list->setContentSize({320, 1000});
    view()->addSubview(list);
    field = std::make_shared<TextField>(Rect(115, 300, 190, 44));
    list->addSubview(field);
  }
  std::shared_ptr<ScrollView> list;
  std::shared_ptr<TextField> field;
};

class KeyboardRoom : public UiTest {
 protected:
  // Shows the screen and learns where the keys come: the room between the
  // list's top and them.
  void SetUp() override {
    UiTest::SetUp();
    kit::followKeyboard();
    showWindow(std::make_shared<NavigationController>(screen));
    driver.settle();
    ASSERT_TRUE(driver.tap(screen->field));
    driver.settle();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    keys = Keyboard::shared().shownFrame().minY();
    top = at(*screen->list).minY();
    window_->endEditing(true);
    driver.settle();
  }
  std::shared_ptr<LowList> screen = std::make_shared<LowList>();
  double keys = 0, top = 0;
};

// A field almost as tall as the room between the list's top and the keys:
// the gaps above and below it give way evenly, down to none where it fills
// the room, and neither the keys nor the list's top ever cut it.
TEST_F(KeyboardRoom, WhereTheRoomIsTightTheFieldsGapsGiveWayEvenly) {
  for (const double slack : {40.0, 12.0, 0.0}) {
    SCOPED_TRACE("room left " + std::to_string(slack));
    screen->list->setContentOffset({0, 0});
    screen->field->setFrame(Rect(115, 300, 190, keys - top - slack));
    driver.settle();
    screen->field->becomeFirstResponder();
    driver.settle();
    ASSERT_TRUE(Keyboard::shared().isVisible());
    const double gap = std::min(8.0, slack / 2);
    const Rect field = at(*screen->field);
    EXPECT_EQ(field.minY(), top + slack - gap) << "above the field";
    EXPECT_EQ(field.maxY(), keys - gap) << "below the field";
    EXPECT_TRUE(reached(screen->field, keys));
    window_->endEditing(true);
    driver.settle();
  }
}

// An end in the list as far below the field as the room leaves with a gap
// above and below the two: both are scrolled into sight together.
TEST_F(KeyboardRoom, AnEndInTheListShowsWithTheFieldWhereBothFitWithTheirGaps) {
  const Rect field = screen->field->frame();
  auto end = std::make_shared<Button>(Rect(10, field.minY() + keys - top - 16 - 44, 300, 44));
  end->setTitle("确认");
  screen->list->addSubview(end);
  kit::markFormEnd(end);
  driver.settle();
  ASSERT_TRUE(driver.tap(screen->field));
  driver.settle();
  EXPECT_TRUE(reached(screen->field, keys)) << "the field";
  EXPECT_TRUE(reached(end, keys)) << "the end in the list";
}

// The control reached next from a field shows with it where the two fit:
// each field's own, whichever field was paired first; one hidden is no
// reason to scroll further than the field needs.
TEST_F(KeyboardRoom, TheControlNextFromTheFieldShowsWithIt) {
  auto control = [&](double y) {
    auto button = std::make_shared<Button>(Rect(10, y, 300, 44));
    button->setTitle("请选择");
    screen->list->addSubview(button);
    return button;
  };
  auto other = std::make_shared<TextField>(Rect(115, 250, 190, 44));
  screen->list->addSubview(other);
  const double below = screen->field->frame().maxY();
  auto othersNext = control(below + 600);  // far below: never fits with a field
  auto next = control(below + 40);
  kit::showWithField(other, othersNext);
  kit::showWithField(screen->field, nullptr);  // before its control was made
  kit::showWithField(screen->field, next);
  driver.settle();
  ASSERT_TRUE(driver.tap(screen->field));
  driver.settle();
  EXPECT_TRUE(reached(screen->field, keys)) << "the field";
  EXPECT_TRUE(reached(next, keys)) << "the field's next control";
  window_->endEditing(true);
  driver.settle();

  // A field in sight above the keys whose next control, hidden, lies below.
  screen->list->setContentOffset({0, 0});
  auto third = std::make_shared<TextField>(Rect(115, 100, 190, 44));
  screen->list->addSubview(third);
  auto hidden = control(third->frame().maxY() + 40);
  hidden->setHidden(true);
  kit::showWithField(third, hidden);
  driver.settle();
  const Rect before = at(*third);
  ASSERT_TRUE(driver.tap(third));
  driver.settle();
  EXPECT_EQ(at(*third), before) << "scrolled for a hidden control";
}

// A next control that fills the room with the field to the point shows
// with it; one outside the field's list (at the screen's foot, half under
// the keys) is no reason to scroll a field in sight.
TEST_F(KeyboardRoom, ANextControlShowsFromTheListWhereTheTwoFillTheRoomExactly) {
  const double room = keys - top;
  auto filling = std::make_shared<Button>(Rect(10, 300 + room - 44, 300, 44));
  filling->setTitle("请选择");
  screen->list->addSubview(filling);
  kit::showWithField(screen->field, filling);
  driver.settle();
  ASSERT_TRUE(driver.tap(screen->field));
  driver.settle();
  EXPECT_TRUE(reached(screen->field, keys)) << "the field";
  EXPECT_TRUE(reached(filling, keys)) << "the next control filling the room";
  window_->endEditing(true);
  driver.settle();

  screen->list->setContentOffset({0, 0});
  auto inSight = std::make_shared<TextField>(Rect(115, 20, 190, 44));
  screen->list->addSubview(inSight);
  auto foot = std::make_shared<Button>(Rect(10, 0, 300, 44));
  foot->setTitle("下一步");
  screen->view()->addSubview(foot);
  // Its foot 2 points under the keys' top, the two within the room.
  foot->setFrame(foot->frame().offsetBy(0, keys + 2 - at(*foot).maxY()));
  kit::showWithField(inSight, foot);
  driver.settle();
  const Rect before = at(*inSight);
  ASSERT_TRUE(driver.tap(inSight));
  driver.settle();
  EXPECT_EQ(at(*inSight), before) << "scrolled for a control outside the list";
}

// A plain list of a policy's people: the agent's own rows without a title,
// then "投保人" and "被保人" whose titles stay pinned at the list's top while
// their rows scroll under them; each row holds a field.
class TitledList : public UINavigationExtends, public TableViewDataSource {
 public:
  static constexpr int kRows[] = {4, 4, 12};
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    table = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    view()->addSubview(table);
    table->reloadData();
  }
  int numberOfSectionsInTableView(TableView&) override { return 3; }
  int numberOfRowsInSection(TableView&, int section) override { return kRows[section]; }
  std::optional<std::string> titleForHeaderInSection(TableView&, int section) override {
    if (section == 0) return firstTitled ? std::optional<std::string>("业务员") : std::nullopt;
    return section == 1 ? "投保人" : "被保人";
  }
  TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath& path) override {
    auto& cell = cells[path];
    if (!cell) {
      cell = std::make_shared<TableViewCell>();
      auto f = std::make_shared<TextField>(Rect(115, 0, 190, 44));
      cell->contentView()->addSubview(f);
      fields[path] = f;
    }
    return cell;
  }
  bool firstTitled = false;  // the agent's own rows under a title too
  std::shared_ptr<TableView> table;
  std::map<IndexPath, TableViewCellPtr> cells;
  std::map<IndexPath, std::shared_ptr<TextField>> fields;
};

class PinnedTitles : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    kit::followKeyboard();
  }
};

// A field whose top has scrolled under its section's pinned title, tapped
// on its lower part: the list brings it whole below the title, its top
// edge too, in the last section as in one in between, and in the first
// where it has a title.
TEST_F(PinnedTitles, AFieldUnderItsSectionTitleComesOutBelowIt) {
  for (const int section : {1, 2, 0}) {
    SCOPED_TRACE(section);
    auto list = std::make_shared<TitledList>();
    list->firstTitled = section == 0;
    showWindow(std::make_shared<NavigationController>(list));
    driver.settle();
    const IndexPath path{section, 1};
    const Rect row = list->table->rectForRowAtIndexPath(path);
    list->table->setContentOffset({0, row.minY() - 10});
    driver.settle();
    auto field = list->fields[path];
    ASSERT_TRUE(field && field->windowPtr());
    auto title = list->table->headerViewForSection(section);
    ASSERT_TRUE(title);
    ASSERT_GT(at(*title).maxY(), at(*field).minY() + 0.5) << "the title does not cover the field";
    ASSERT_TRUE(driver.tapAt({at(*field).midX(), at(*field).maxY() - 4}));
    driver.settle();
    ASSERT_TRUE(field->isFirstResponder());
    ASSERT_TRUE(Keyboard::shared().isVisible());
    const Rect now = at(*field);
    EXPECT_GE(now.minY(), at(*title).maxY() - 0.5) << "the title covers the field's top";
    for (const double y : {now.minY() + 2, now.midY(), now.maxY() - 2}) {
      auto hit = Application::shared().hitTest({now.midX(), y});
      EXPECT_TRUE(hit && hit->isDescendantOf(field.get())) << "a finger at " << y - now.minY();
    }
    EXPECT_TRUE(reached(field, Keyboard::shared().shownFrame().minY()));
    window_->endEditing(true);
    driver.settle();
  }
}

// A plain list with a field in its header, above its one titled section.
class HeaderList : public UINavigationExtends, public TableViewDataSource {
 public:
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    table = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    table->setDataSource(std::dynamic_pointer_cast<TableViewDataSource>(shared_from_this()));
    auto header = std::make_shared<View>(Rect(0, 0, 320, 700));
    field = std::make_shared<TextField>(Rect(115, 300, 190, 44));
    header->addSubview(field);
    table->setTableHeaderView(header);
    view()->addSubview(table);
    table->reloadData();
  }
  int numberOfSectionsInTableView(TableView&) override { return 1; }
  int numberOfRowsInSection(TableView&, int) override { return 10; }
  std::optional<std::string> titleForHeaderInSection(TableView&, int) override { return "投保人"; }
  TableViewCellPtr cellForRowAtIndexPath(TableView&, const IndexPath&) override {
    return std::make_shared<TableViewCell>();
  }
  std::shared_ptr<TableView> table;
  std::shared_ptr<TextField> field;
};

// A field in the list's header lies under no section's title: as tall as
// the room between the list's top and the keys, it fills it to the point.
TEST_F(PinnedTitles, AFieldInTheListsHeaderFillsTheRoomUnderNoTitle) {
  auto list = std::make_shared<HeaderList>();
  showWindow(std::make_shared<NavigationController>(list));
  driver.settle();
  const double keys = keysAfterTapping(driver, list->field);
  ASSERT_GT(keys, 0) << "no keys came up";
  const double top = at(*list->table).minY();
  window_->endEditing(true);
  driver.settle();
  list->table->setContentOffset({0, 0});
  list->field->setFrame(Rect(115, 300, 190, keys - top));
  driver.settle();
  list->field->becomeFirstResponder();
  driver.settle();
  EXPECT_EQ(at(*list->field).minY(), top);
  EXPECT_EQ(at(*list->field).maxY(), keys);
}

// A form without a list: rows 44 points high from `top` down, the field in
// the fourth row, and "确认" at the screen's foot ending it, too far below
// the field for both to fit above the keys.
class RowsForm : public UINavigationExtends {
 public:
  static constexpr double kRow = 44;
  explicit RowsForm(double top) : top_(top) {}
  void viewDidLoad() override {
    UINavigationExtends::viewDidLoad();
    const double H = view()->bounds().height();
    for (int k = 0; k < 8; ++k) {
      auto row = std::make_shared<View>(Rect(0, top_ + k * kRow, 320, kRow));
      auto caption = std::make_shared<Label>(Rect(10, 0, 100, kRow));
      caption->setText("第" + std::to_string(k + 1) + "行");
      row->addSubview(caption);
      if (k == 3) {
        field = std::make_shared<TextField>(Rect(115, 0, 190, kRow));
        row->addSubview(field);
      }
      view()->addSubview(row);
      rows.push_back(row);
    }
    end = std::make_shared<Button>(Rect(10, H - 60, 300, 44));
    end->setTitle("确认");
    view()->addSubview(end);
    kit::markFormEnd(end);
  }
  std::vector<std::shared_ptr<View>> rows;
  std::shared_ptr<TextField> field;
  std::shared_ptr<Button> end;

 private:
  double top_;
};

class FormEndRule : public UiTest, public testing::WithParamInterface<double> {};

// The end stands on the keys, the field and every row that showed between
// it and the keys stand above the end, no row is cut by the form's top
// edge, and the form rose no further than that: coming down by any amount
// that cuts no row would put something under the end. With the keys gone,
// everything is back.
TEST_P(FormEndRule, AFormWhoseEndStandsOnTheKeysRisesOnlyAsFarAsItsRowsNeed) {
  kit::followKeyboard();
  auto form = std::make_shared<RowsForm>(GetParam());
  showWindow(std::make_shared<NavigationController>(form));
  driver.settle();
  std::vector<Rect> before;
  for (auto& row : form->rows) before.push_back(at(*row));
  const Rect endBefore = at(*form->end);
  const Rect fieldBefore = at(*form->field);

  const double keys = keysAfterTapping(driver, form->field);

  ASSERT_GT(keys, 0) << "no keys came up";
  const Rect end = at(*form->end);
  const double edge = at(*form->view()).minY();
  EXPECT_TRUE(reached(form->field, keys)) << "the field";
  EXPECT_TRUE(reached(form->end, keys)) << "the end";
  EXPECT_LE(end.maxY(), keys + 0.5) << "the end is not on the keys";
  EXPECT_GE(end.maxY(), keys - 10) << "the end stands off the keys";
  ASSERT_GT(fieldBefore.unionWith(endBefore).height(), keys - edge)
      << "the field and the end fit together: the end need not stand on the keys";

  // The rows from the field's down that showed above the keys.
  const double rose = fieldBefore.minY() - at(*form->field).minY();
  EXPECT_GT(rose, 0.5) << "the form did not rise";
  double lowest = at(*form->field).maxY();
  for (size_t k = 0; k < form->rows.size(); ++k) {
    const Rect now = at(*form->rows[k]);
    EXPECT_NEAR(before[k].minY() - now.minY(), rose, 0.5) << "row " << k + 1 << " moved apart";
    const double shown = platform::render::check::visiblePart(*form->rows[k]).height();
    EXPECT_TRUE(shown < 0.5 || shown > RowsForm::kRow - 0.5) << "row " << k + 1 << " is cut";
    if (before[k].minY() >= fieldBefore.minY() - 0.5 && before[k].minY() < keys - 0.5) {
      EXPECT_LE(now.maxY(), end.minY() + 0.5) << "row " << k + 1 << " lies under the end";
      lowest = std::max(lowest, now.maxY());
    }
  }
  // Coming down by `by` would cut a row at the form's top edge.
  auto cutsARow = [&](double by) {
    for (auto& row : form->rows) {
      const Rect now = at(*row).offsetBy(0, by);
      if (now.minY() < edge - 0.5 && now.maxY() > edge + 0.5) return true;
    }
    return false;
  };
  const double slack = end.minY() - lowest;
  std::vector<double> downs{slack};
  for (auto& row : form->rows)
    if (at(*row).minY() < edge - 0.5) downs.push_back(edge - at(*row).minY());
  for (double by : downs)
    EXPECT_FALSE(by > 0.5 && by <= slack + 0.5 && !cutsARow(by))
        << "the form rose " << by << " points further than its rows need";

  window_->endEditing(true);
  driver.settle();
  for (size_t k = 0; k < form->rows.size(); ++k)
    EXPECT_EQ(at(*form->rows[k]), before[k]) << "row " << k + 1;
  EXPECT_EQ(at(*form->end), endBefore);
}

class FormEnds : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    kit::followKeyboard();
  }
  std::shared_ptr<RowsForm> show(double top) {
    auto form = std::make_shared<RowsForm>(top);
    showWindow(std::make_shared<NavigationController>(form));
    driver.settle();
    return form;
  }
  // Taps the form's field: with the keys up, the field and its own end
  // show whole above them.
  void editAndSeeTheFieldAndItsEnd(const RowsForm& form) {
    const double keys = keysAfterTapping(driver, form.field);
    ASSERT_GT(keys, 0) << "no keys came up";
    EXPECT_TRUE(reached(form.field, keys)) << "the field";
    EXPECT_TRUE(reached(form.end, keys)) << "the field's own end";
  }
};

// An end that is hidden, taken off the screen or not to be pressed yet (a
// "确认" waiting for the form to be filled) is no end, nor is one of the
// screen under a screen presented over it: the form rises only as far as
// its field needs to stand the gap above the keys (not at all where it does
// already), as a form without an end does.
TEST_F(FormEnds, AnEndOutOfSightIsNoEnd) {
  for (const char* way : {"hidden", "taken off", "disabled", "under"}) {
    SCOPED_TRACE(way);
    auto form = show(30);
    if (*way == 'h') {
      form->end->setHidden(true);
    } else if (*way == 't') {
      form->end->removeFromSuperview();
    } else if (*way == 'd') {
      form->end->setEnabled(false);
    } else {
      auto over = std::make_shared<RowsForm>(30);
      form->presentViewController(over, false);
      driver.settle();
      over->end->removeFromSuperview();
      form = over;
    }
    const Rect fieldBefore = at(*form->field);
    const double keys = keysAfterTapping(driver, form->field);
    ASSERT_GT(keys, 0) << "no keys came up";
    EXPECT_NEAR(fieldBefore.minY() - at(*form->field).minY(),
                std::max(0.0, fieldBefore.maxY() + 8 - keys), 0.5);
    window_->endEditing(true);
    driver.settle();
  }
}

// A bar a screen puts on the keys or in their window (its "完成" standing
// out above them) is part of the keys while it shows: the field stands the
// gap above the bar; hidden or clear, it is not, and the field stands the
// gap above the keys.
TEST_F(FormEnds, ABarOnTheKeysCountsWhileItShows) {
  for (const bool inWindow : {false, true}) {
    for (const char* way : {"shown", "hidden", "clear"}) {
      SCOPED_TRACE(std::string(way) + (inWindow ? " in the keys' window" : " on the keys"));
      auto form = show(100);  // the field just above the keys, under the bar
      form->end->setHidden(true);
      const double keysTop = Keyboard::shared().shownFrame().minY();
      auto bar = std::make_shared<Button>(inWindow ? Rect(0, keysTop - 40, 320, 40)
                                                   : Rect(0, -40, 320, 40));
      bar->setTitle("完成");
      if (*way == 'h') bar->setHidden(true);
      if (*way == 'c') bar->setAlpha(0);
      if (inWindow)
        Keyboard::shared().window()->addSubview(bar);
      else
        Keyboard::shared().view()->addSubview(bar);
      const Rect fieldBefore = at(*form->field);
      ASSERT_TRUE(driver.tap(form->field));
      driver.settle();
      ASSERT_TRUE(Keyboard::shared().isVisible());
      const double top = keysTop - (*way == 's' ? 40 : 0);
      EXPECT_NEAR(fieldBefore.minY() - at(*form->field).minY(),
                  std::max(0.0, fieldBefore.maxY() + 8 - top), 0.5);
      window_->endEditing(true);
      driver.settle();
      bar->removeFromSuperview();
    }
  }
}

// Of two ends below the field, the nearer ends its form (the farther ends
// another, lower down): the nearer shows with the field, whichever the
// screen marked last, and the farther stays where the screen put it.
TEST_F(FormEnds, TheNearestEndBelowTheFieldIsItsOwn) {
  auto form = show(30);
  auto near = std::make_shared<Button>(Rect(10, form->rows[5]->frame().maxY() + 20, 300, 44));
  near->setTitle("保存");
  form->view()->addSubview(near);
  kit::markFormEnd(near);
  kit::markFormEnd(form->end);  // marked again, after the nearer one
  driver.settle();
  const Rect farther = form->end->frame();
  const double keys = keysAfterTapping(driver, form->field);
  ASSERT_GT(keys, 0) << "no keys came up";
  EXPECT_TRUE(reached(form->field, keys)) << "the field";
  EXPECT_TRUE(reached(near, keys)) << "the field's own end";
  EXPECT_EQ(form->end->frame(), farther) << "the farther end was moved as the form's";
}

// An end above the field ends another form of the screen (a search's
// "查询" over the rows): the field's own end, below it, is the one that
// stands on the keys.
TEST_F(FormEnds, AnEndAboveTheFieldIsAnotherFormsEnd) {
  auto form = show(30);
  auto search = std::make_shared<Button>(Rect(10, 0, 300, 28));
  search->setTitle("查询");
  form->view()->addSubview(search);
  kit::markFormEnd(search);
  driver.settle();
  editAndSeeTheFieldAndItsEnd(*form);
}

// An end already above the keys is left where the screen puts it, also
// when the screen moves it while the keys are up.
TEST_F(FormEnds, AnEndAboveTheKeysStaysWhereTheScreenPutsIt) {
  auto form = show(0);
  form->end->setFrame(Rect(10, 190, 300, 44));
  driver.settle();
  ASSERT_TRUE(driver.tap(form->field));
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  ASSERT_LE(at(*form->end).maxY() + 8, Keyboard::shared().shownFrame().minY());
  EXPECT_EQ(form->end->frame(), Rect(10, 190, 300, 44));
  form->end->setFrame(Rect(10, 200, 300, 44));
  kit::keepEditedFieldInSight();
  driver.settle();
  EXPECT_EQ(form->end->frame(), Rect(10, 200, 300, 44)) << "the rule moved the screen's end back";
}

// A photo of the insured beside the first rows, reaching from the middle of
// one row into the next: where the form's rise stops at the foot of a row
// the photo crosses, it rises on past the photo and the row beside its
// foot. Nothing of the form shows cut at its top edge.
TEST_F(FormEnds, APhotoAcrossTwoRowsIsNeverCutAtTheTopEdge) {
  auto form = show(30);
  const Rect first = form->rows[0]->frame();
  auto photo = std::make_shared<View>(Rect(250, first.minY() + 22, 60, RowsForm::kRow));
  photo->setBackgroundColor(Color::grayColor());
  form->view()->addSubview(photo);
  driver.settle();
  ASSERT_NO_FATAL_FAILURE(editAndSeeTheFieldAndItsEnd(*form));
  std::vector<std::shared_ptr<View>> parts = form->rows;
  parts.push_back(photo);
  for (size_t k = 0; k < parts.size(); ++k) {
    const double shown = platform::render::check::visiblePart(*parts[k]).height();
    EXPECT_TRUE(shown < 0.5 || shown > at(*parts[k]).height() - 0.5)
        << (k < form->rows.size() ? "row " + std::to_string(k + 1) : std::string("the photo"))
        << " is cut: " << shown << " points show";
  }
}

// A field standing above where its end comes to stand on the keys: the rows
// below it that do not show (hidden, wholly transparent), a panel holding
// the end, and rows beside the end touching either edge of it are no reason
// to raise the form.
TEST_F(FormEnds, OnlyRowsThatShowAcrossTheEndRaiseTheForm) {
  enum Case { kHidden, kTransparent, kPanel, kLeft, kRight };
  for (const Case c : {kHidden, kTransparent, kPanel, kLeft, kRight}) {
    SCOPED_TRACE(static_cast<int>(c));
    auto form = show(20);
    for (size_t k = 4; k < form->rows.size(); ++k) {
      auto& row = form->rows[k];
      if (c == kTransparent)
        row->setAlpha(0);
      else if (c == kLeft)
        row->setFrame(Rect(0, row->frame().y(), 10, RowsForm::kRow));
      else if (c == kRight)
        row->setFrame(Rect(310, row->frame().y(), 10, RowsForm::kRow));
      else
        row->setHidden(true);
    }
    if (c == kPanel) {
      const double H = form->view()->bounds().height();
      auto panel = std::make_shared<View>(Rect(0, H - 300, 320, 300));
      form->view()->addSubview(panel);
      form->end->removeFromSuperview();
      form->end->setFrame(Rect(10, 240, 300, 44));
      panel->addSubview(form->end);
    }
    driver.settle();
    const Rect field = at(*form->field);
    editAndSeeTheFieldAndItsEnd(*form);
    EXPECT_EQ(at(*form->field), field) << "the form rose";
    window_->endEditing(true);
    driver.settle();
  }
}

// A field at the form's top edge never rises past it, reaching down under
// the keys or not; with its end just above the keys the form rises only
// for even gaps above the field and below the end, and not at all where
// the gaps are even already.
TEST_F(FormEnds, AFormRisesNeitherPastItsTopEdgeNorBeyondEvenGaps) {
  // Its last row reaching down past where the end comes to stand.
  auto form = show(-3 * RowsForm::kRow);
  const Rect last = form->rows.back()->frame();
  form->rows.back()->setFrame(Rect(last.origin, {last.width(), 100}));
  driver.settle();
  const Rect field = at(*form->field);
  ASSERT_TRUE(driver.tap(form->field));
  driver.settle();
  EXPECT_EQ(at(*form->field), field) << "the field rose past the form's top edge";
  window_->endEditing(true);
  driver.settle();

  // Nor does one reaching down under the keys, in a form without an end.
  form = show(-3 * RowsForm::kRow);
  form->end->setHidden(true);
  form->field->setFrame(Rect(115, 0, 190, 300));
  driver.settle();
  const Rect tall = at(*form->field);
  form->field->becomeFirstResponder();
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  EXPECT_EQ(at(*form->field), tall) << "the tall field rose past the form's top edge";
  window_->endEditing(true);
  driver.settle();

  // A field at the top edge and its end just above the keys fill the room
  // to the point: both stay where they are.
  form = show(-3 * RowsForm::kRow);
  const double keys = Keyboard::shared().shownFrame().minY();
  form->end->setFrame(form->end->frame().offsetBy(0, keys - at(*form->end).maxY()));
  driver.settle();
  const Rect end = at(*form->end), top = at(*form->field);
  ASSERT_TRUE(driver.tap(form->field));
  driver.settle();
  EXPECT_EQ(at(*form->end), end) << "the end filling the room moved";
  EXPECT_EQ(at(*form->field), top);
  window_->endEditing(true);
  driver.settle();

  // With 12 points to spare, the form rises for even gaps of 6 above the
  // field and below the end.
  form = show(-3 * RowsForm::kRow + 12);
  form->end->setFrame(form->end->frame().offsetBy(0, keys - at(*form->end).maxY()));
  driver.settle();
  const double edge = at(*form->view()).minY();
  ASSERT_TRUE(driver.tap(form->field));
  driver.settle();
  EXPECT_EQ(at(*form->field).minY(), edge + 6);
  EXPECT_EQ(at(*form->end).maxY(), keys - 6);
  window_->endEditing(true);
  driver.settle();

  // With 4 to spare, gaps of 2 already: nothing moves.
  form = show(-3 * RowsForm::kRow + 2);
  form->end->setFrame(form->end->frame().offsetBy(0, keys - 2 - at(*form->end).maxY()));
  driver.settle();
  const Rect spare = at(*form->field);
  ASSERT_TRUE(driver.tap(form->field));
  driver.settle();
  EXPECT_EQ(at(*form->field), spare);
}

// The form rises as the keys begin to come, not once they stand: while
// they slide up the field already stands where it stays, above them.
TEST_F(FormEnds, TheFormRisesAsTheKeysBeginToCome) {
  auto form = show(30);
  const Rect before = at(*form->field);
  ASSERT_TRUE(driver.tap(form->field));  // runs what is due as the keys begin to slide
  const Rect sliding = at(*form->field);
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  EXPECT_LT(sliding.minY(), before.minY() - 0.5) << "the form waits for the keys to stand";
  EXPECT_EQ(sliding, at(*form->field)) << "the form moved again once the keys stood";
}

// Editing moves on to a field low in the form, near its end: the two fit
// above the keys together, and the end, which stood on the keys for the
// first field, is back in its place in the form, the gap below the field
// as the screen laid it out.
TEST_F(FormEnds, AnEndOnTheKeysGoesBackInPlaceWhenTheNextFieldFitsWithIt) {
  auto form = show(30);
  auto low = std::make_shared<TextField>(Rect(115, 0, 190, RowsForm::kRow));
  form->rows[5]->addSubview(low);
  form->end->setFrame(Rect(10, form->view()->bounds().height() - 60, 300, 44));
  driver.settle();
  const double fromLowToEnd = at(*form->end).minY() - at(*low).minY();
  ASSERT_NO_FATAL_FAILURE(editAndSeeTheFieldAndItsEnd(*form));
  ASSERT_NE(at(*form->end).minY() - at(*low).minY(), fromLowToEnd)
      << "the end did not stand on the keys";
  const double keys = keysAfterTapping(driver, low);
  ASSERT_TRUE(low->isFirstResponder());
  EXPECT_TRUE(reached(low, keys)) << "the field near the end";
  EXPECT_TRUE(reached(form->end, keys)) << "the end";
  EXPECT_EQ(at(*form->end).minY() - at(*low).minY(), fromLowToEnd) << "the end is not in its place";
}

// A form that ends its editing itself as it begins to leave.
class LeavingForm : public RowsForm {
 public:
  LeavingForm() : RowsForm(30) {}
  void viewWillDisappear(bool animated) override {
    RowsForm::viewWillDisappear(animated);
    if (endsEditingAsItLeaves) view()->endEditing(true);
  }
  bool endsEditingAsItLeaves = false;
};

// A form popped while its field is edited slides out as it stood with the
// keys up, its field and end where they were, whether editing ends with the
// back button's tap or the form ends it as it begins to leave, also a form
// edited once before while shown on its own; the screen that comes back is
// where it was. Pushed again later, the form is back at rest.
TEST_F(FormEnds, AFormPoppedWhileItsFieldIsEditedSlidesOutAsItStood) {
  enum Way { kBackButton, kItself, kItselfOnceShownAlone };
  for (const Way way : {kBackButton, kItself, kItselfOnceShownAlone}) {
    SCOPED_TRACE(way == kBackButton ? "the back button's tap ends editing"
                 : way == kItself   ? "the form ends editing as it leaves"
                                  : "the form, once edited on its own, ends editing as it leaves");
    auto under = show(30);
    auto stack = under->navigationController();
    const Rect underField = at(*under->field);
    auto form = std::make_shared<LeavingForm>();
    form->endsEditingAsItLeaves = way != kBackButton;
    if (way == kItselfOnceShownAlone) {
      under->presentViewController(form, false);
      driver.settle();
      ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up on its own";
      window_->endEditing(true);
      driver.settle();
      under->dismissViewController(false);
      driver.settle();
    }
    stack->pushViewController(form, false);
    driver.settle();
    const Rect rest = at(*form->field);
    const double endRest = at(*form->end).minY();
    const double keys = keysAfterTapping(driver, form->field);
    ASSERT_GT(keys, 0) << "no keys came up";
    const Rect field = at(*form->field), end = at(*form->end);
    ASSERT_LT(field.minY(), rest.minY() - 0.5) << "the form did not rise";

    stack->popViewControllerAnimated(true);
    window_->endEditing(true);
    driver.wait(NavigationController::kTransitionDuration / 2);
    ASSERT_FALSE(form->field->isFirstResponder());
    ASSERT_TRUE(form->view()->windowPtr()) << "the form is not sliding out";
    EXPECT_EQ(at(*form->field).minY(), field.minY()) << "the form dropped as it slid out";
    EXPECT_EQ(at(*form->end).minY(), end.minY()) << "the end dropped as it slid out";
    driver.settle();
    EXPECT_EQ(at(*under->field), underField) << "the screen that came back";
    stack->pushViewController(form, false);
    driver.settle();
    EXPECT_EQ(at(*form->field), rest) << "pushed again";
    EXPECT_EQ(at(*form->end).minY(), endRest) << "pushed again";
    ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
    EXPECT_EQ(at(*form->field), field) << "edited again";
    window_->endEditing(true);
    driver.settle();
  }
}

// A form shown over a screen (presented) and dismissed while its field is
// edited slides down as it stood with the keys up, whether editing ends
// with the dismissal or the form ends it as it begins to leave; shown
// again later, the form is back at rest.
TEST_F(FormEnds, AFormDismissedWhileItsFieldIsEditedSlidesOutAsItStood) {
  for (const bool itself : {false, true}) {
    SCOPED_TRACE(itself ? "the form ends editing as it leaves" : "editing ends with the dismissal");
    auto under = show(30);
    auto form = std::make_shared<LeavingForm>();
    form->endsEditingAsItLeaves = itself;
    under->presentViewController(form, false);
    driver.settle();
    // Where the field stands in the form, which slides as a whole.
    auto inForm = [&] { return at(*form->field).minY() - at(*form->view()).minY(); };
    const double rest = inForm();
    ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
    const double risen = inForm();
    ASSERT_LT(risen, rest - 0.5) << "the form did not rise";

    under->dismissViewController(true);
    if (!itself) window_->endEditing(true);
    driver.wait(ViewController::kModalTransitionDuration / 2);
    ASSERT_FALSE(Keyboard::shared().isVisible());
    ASSERT_TRUE(form->view()->windowPtr()) << "the form is not sliding out";
    EXPECT_EQ(inForm(), risen) << "the form dropped as it slid out";
    driver.settle();
    under->presentViewController(form, false);
    driver.settle();
    EXPECT_EQ(inForm(), rest) << "shown again";
    under->dismissViewController(false);
    driver.settle();
  }
}

// A form standing as a panel of a screen (a screen of its own within it),
// with a badge hanging over the panel's top edge: while the keys are up
// the panel's content rises inside it, and once they go the badge shows
// whole again.
TEST_F(FormEnds, ABadgeOverAPanelsEdgeShowsWholeOnceTheKeysGo) {
  auto holder = show(0);
  for (auto& row : holder->rows) row->setHidden(true);
  holder->end->setHidden(true);
  auto panel = std::make_shared<RowsForm>(30);
  holder->addChildViewController(panel);
  panel->view()->setFrame(Rect(0, 60, 320, holder->view()->bounds().height() - 60));
  holder->view()->addSubview(panel->view());
  auto badge = std::make_shared<Label>(Rect(250, -10, 60, 20));
  badge->setText("新");
  panel->view()->addSubview(badge);
  driver.settle();
  const double whole = platform::render::check::visiblePart(*badge).height();
  ASSERT_EQ(whole, 20) << "the badge does not show whole at rest";
  const Rect field = at(*panel->field);
  ASSERT_GT(keysAfterTapping(driver, panel->field), 0) << "no keys came up";
  ASSERT_LT(at(*panel->field).minY(), field.minY() - 0.5) << "the panel's content did not rise";
  window_->endEditing(true);
  driver.settle();
  EXPECT_EQ(at(*panel->field), field);
  EXPECT_EQ(platform::render::check::visiblePart(*badge).height(), whole) << "the badge is cut";
}

// A form whose screen grows between two edits (its stack's bar hidden):
// each time the keys go, the form is back as it stood before they came.
TEST_F(FormEnds, AFormThatGrewBetweenTwoEditsIsBackAsItStood) {
  auto form = show(30);
  ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
  window_->endEditing(true);
  driver.settle();
  form->navigationController()->setNavigationBarHidden(true);
  driver.settle();
  const Rect view = at(*form->view()), field = at(*form->field);
  ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
  window_->endEditing(true);
  driver.settle();
  EXPECT_EQ(at(*form->view()), view);
  EXPECT_EQ(at(*form->field), field);
}

// Typing from a real keyboard nothing covers the form: nothing moves, also
// when the form asks again for its field, nor once the real keyboard is
// taken away while the field is edited (the keys come with the next tap).
TEST_F(FormEnds, NothingMovesWhereNoKeysCover) {
  auto form = show(30);
  const Rect field = at(*form->field), end = at(*form->end);
  Keyboard::shared().setHardwareKeyboard(true);
  ASSERT_TRUE(driver.tap(form->field));
  driver.settle();
  ASSERT_TRUE(form->field->isFirstResponder());
  ASSERT_FALSE(Keyboard::shared().isVisible());
  for (const bool attached : {true, false}) {
    SCOPED_TRACE(attached ? "a real keyboard" : "the real keyboard taken away");
    Keyboard::shared().setHardwareKeyboard(attached);
    kit::keepEditedFieldInSight();
    driver.settle();
    EXPECT_EQ(at(*form->field), field);
    EXPECT_EQ(at(*form->end), end);
  }
}

// A form that takes its edited field away with its row (a row deleted) and
// asks again for its field: editing ends, and the form is back at rest.
TEST_F(FormEnds, AFormThatTakesAwayTheEditedFieldComesBackToRest) {
  auto form = show(30);
  const Rect row = at(*form->rows[4]), end = at(*form->end);
  ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
  ASSERT_NE(at(*form->rows[4]), row) << "the form did not rise";
  form->rows[3]->removeFromSuperview();
  kit::keepEditedFieldInSight();
  driver.settle();
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(at(*form->rows[4]), row);
  EXPECT_EQ(at(*form->end), end);
}

// A window of its own over the screen (an alert asking for a number) is
// dropped while its field is edited: the keys go, and the screen under it,
// asking meanwhile to keep its field in sight, stays as it stood.
TEST_F(FormEnds, AWindowDroppedWhileItsFieldIsEditedLeavesTheScreenAsItStood) {
  auto form = show(30);
  const Rect field = at(*form->field), end = at(*form->end);
  {
    auto alert = std::make_shared<Window>();
    auto number = std::make_shared<TextField>(Rect(40, 200, 240, 44));
    alert->addSubview(number);
    alert->makeKeyAndVisible();
    ASSERT_GT(keysAfterTapping(driver, number), 0) << "no keys came up";
  }
  kit::keepEditedFieldInSight();
  driver.settle();
  EXPECT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(at(*form->field), field);
  EXPECT_EQ(at(*form->end), end);
}

// The screen that comes back as a form is popped puts editing in its own
// field while the popped form slides out: its field and end come into
// sight above the keys, and are back at rest as the keys begin to go.
TEST_F(FormEnds, TheScreenThatComesBackArrangesItsOwnFieldWhileThePoppedOneSlidesOut) {
  auto under = show(30);
  const Rect rest = at(*under->field), endRest = at(*under->end);
  auto stack = under->navigationController();
  auto form = std::make_shared<LeavingForm>();
  stack->pushViewController(form, false);
  driver.settle();
  ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
  stack->popViewControllerAnimated(true);
  ASSERT_TRUE(under->field->becomeFirstResponder());
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  const double keys = Keyboard::shared().shownFrame().minY();
  EXPECT_TRUE(reached(under->field, keys)) << "the field of the screen that came back";
  EXPECT_TRUE(reached(under->end, keys)) << "its end";
  // As the keys begin to go, it is back at rest.
  window_->endEditing(true);
  EXPECT_EQ(at(*under->field), rest) << "the screen that came back";
  EXPECT_EQ(at(*under->end), endRest) << "its end";
}

// A form shown on its own (no stack's screen), once a stack's form has been
// edited: as the keys begin to go, it is back at rest.
TEST_F(FormEnds, AFormShownOnItsOwnIsBackAtRestAsTheKeysBeginToGo) {
  auto stacked = show(30);
  ASSERT_GT(keysAfterTapping(driver, stacked->field), 0) << "no keys came up";
  window_->endEditing(true);
  driver.settle();
  auto form = std::make_shared<RowsForm>(30);
  showWindow(form);
  driver.settle();
  const Rect field = at(*form->field), end = at(*form->end);
  ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
  ASSERT_NE(at(*form->field), field) << "the form did not rise";
  window_->endEditing(true);
  EXPECT_EQ(at(*form->field), field);
  EXPECT_EQ(at(*form->end), end);
}

// A form shown over a screen (presented) that stays in sight as editing
// ends: it is back at rest as the keys begin to go, as a form in a stack is
// (only one that is leaving slides out as it stood).
TEST_F(FormEnds, AFormShownOverAScreenIsBackAtRestAsTheKeysBeginToGo) {
  auto under = show(30);
  auto form = std::make_shared<LeavingForm>();
  under->presentViewController(form, false);
  driver.settle();
  ASSERT_TRUE(form->isViewAppeared());
  auto inForm = [&] { return at(*form->field).minY() - at(*form->view()).minY(); };
  const double rest = inForm();
  ASSERT_GT(keysAfterTapping(driver, form->field), 0) << "no keys came up";
  ASSERT_LT(inForm(), rest - 0.5) << "the form did not rise";
  window_->endEditing(true);
  EXPECT_EQ(inForm(), rest) << "as the keys begin to go";
  driver.settle();
  EXPECT_EQ(inForm(), rest) << "once the keys have gone";
  under->dismissViewController(false);
  driver.settle();
}

// The rows begin at the form's top, below a margin, or with the first row
// scrolled away above the top: each rise first lands inside a row, the last
// inside the row just above the field's.
INSTANTIATE_TEST_SUITE_P(Forms, FormEndRule, testing::Values(-RowsForm::kRow, 0.0, 12.0, 30.0),
                         [](const testing::TestParamInfo<double>& info) {
                           const int top = static_cast<int>(info.param);
                           return (top < 0 ? "RowsFromAbove" : "RowsFrom") +
                                  std::to_string(std::abs(top));
                         });

// The room the keys take, as the forms that move by hand read it: a line
// rises as far as it stands within its gap of the keys' top, no further than
// its bound and never below where it is; with no keys (a real keyboard) no
// line rises and no allowance is made.
class KeyboardLift : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    auto screen = std::make_shared<ViewController>();
    field = std::make_shared<TextField>(Rect(20, 100, 200, 40));
    screen->view()->addSubview(field);
    showWindow(std::make_shared<NavigationController>(screen));
    driver.settle();
  }
  void TearDown() override {
    Keyboard::shared().setHardwareKeyboard(false);
    UiTest::TearDown();
  }
  std::shared_ptr<TextField> field;
};

TEST_F(KeyboardLift, ALineRisesWithinItsGapOfTheKeysAndItsBound) {
  ASSERT_TRUE(driver.tap(field));
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  const double keysTop = Keyboard::shared().shownFrame().minY();
  ASSERT_GT(kit::keyboardHeight(), 0);
  const struct {
    const char* name;
    double bottom, gap, most, lift;
  } rows[] = {
      {"well above the keys", keysTop - 50, 10, 200, 0},
      {"just within its gap", keysTop - 10, 10, 200, 0},
      {"behind the keys", keysTop + 30, 10, 200, 40},
      {"bounded", keysTop + 30, 10, 15, 15},
      {"a bound below nothing", keysTop + 30, 10, -5, 0},
  };
  for (const auto& row : rows)
    EXPECT_DOUBLE_EQ(kit::liftAboveKeyboard(row.bottom, row.gap, row.most), row.lift) << row.name;
  EXPECT_DOUBLE_EQ(kit::keyboardAllowance(216), 216);
}

TEST_F(KeyboardLift, WithNoKeysNothingRises) {
  Keyboard::shared().setHardwareKeyboard(true);
  ASSERT_TRUE(driver.tap(field));
  driver.settle();
  ASSERT_FALSE(Keyboard::shared().isVisible());
  EXPECT_EQ(kit::keyboardHeight(), 0);
  const double screenBottom = platform::ui::Screen::main().bounds().height();
  EXPECT_EQ(kit::liftAboveKeyboard(screenBottom - 5, 10, 200), 0) << "a line at the screen's foot";
  EXPECT_EQ(kit::liftAboveKeyboard(screenBottom + 100, 10, 200), 0);
  EXPECT_EQ(kit::keyboardAllowance(216), 0);
}

}  // namespace
