// Forms while a field is edited on the small screens (568 and 480 points
// high): the field being typed into and the control that ends the form
// stay in sight, above the keys and whatever stands on them, and nothing
// else the keyboard lies over is left out of reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "kit/app_user_settings.h"
#include "kit/screen_registry.h"
#include "platform/render/screen_checker.h"
#include "platform/render/screen_layers.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/text_view.h"
#include "premium/add_account_info_controller.h"
#include "screen_check_table.h"

namespace {

class Typing : public apptest::ScreenCheckTable {
 protected:
  // Types into the view of the outlet; the view is what the keys type into.
  void typeInto(const char* outlet, const char* text) {
    auto field = driver.findByOutlet(outlet);
    ASSERT_TRUE(field) << outlet;
    ASSERT_TRUE(driver.typeInto(field, text)) << outlet;
    driver.settle();
    const auto& keyboard = platform::ui::Keyboard::shared();
    EXPECT_TRUE(keyboard.isVisible()) << outlet << ": no keys came up";
    EXPECT_EQ(dynamic_cast<platform::ui::View*>(keyboard.currentInput()), field.get())
        << outlet << " is not the field being edited";
  }
  // A field of a form further down the stack.
  std::shared_ptr<platform::ui::TextField> earlierForm =
      std::make_shared<platform::ui::TextField>(platform::ui::Rect{0, 0, 100, 30});
};

// Whether the view shows whole between the bar and the keys, and a finger
// put on its middle lands on it ("" when it does, else what is wrong).
std::string inSight(const platform::ui::ViewPtr& view);

struct TypingRow {
  const char* state;
  const char* className;
  std::function<void()> edit;
};

TEST_F(Typing, TheEditedFieldAndTheFormsEndStayInSight) {
  const std::vector<TypingRow> rows = {
      {"application number typed", "PersonalSHomeViewController",
       [this] {
         tapAndSettle("承保进度");
         typeInto("applicationField", "1020260010");
       }},
      {"policy number typed", "PersonalSHomeViewController",
       [this] {
         tapAndSettle("缴费查询");
         typeInto("policyField", "8861002026");
       }},
      {"new password typed", "ChangePasswordViewControoler",
       [this] { typeInto("newField", "abc12345"); }},
      {"feedback typed", "FeedbackViewController",
       [this] { typeInto("feedContentView", "保全变更的进度能否在列表里显示"); }},
      {"SMS code typed", "ConfirmPaymentController",
       [this] {
         // The pre-collection form the payment follows recorded its field for
         // the keys' extras, and stays on the stack under the payment.
         AppUserSettings::REGISTERKEYBOARDEVENT();
         AppUserSettings::SetCurrentActivityField(earlierForm, 0);
         typeInto("verificationField", "123456");
       }},
      {"mobile number typed", "DepositPremiumDetailViewController",
       [this] {
         // The relation, chosen next, shows with the number at 480 points too.
         typeInto("touBaoMobileTF", "13800138000");
         for (const char* outlet : {"touBaoMobileTF", "relationsBtn", "buyBtn"})
           EXPECT_EQ(inSight(driver.findByOutlet(outlet)), "") << outlet;
       }},
      {"as it opens", "MyToolViewController",
       [this] {
         // With its keys up for 分红金 where the form shows whole above them
         // (568 points), without them where it would not (480): 客户姓名, its
         // first field, is in sight either way.
         const auto& keyboard = platform::ui::Keyboard::shared();
         const bool room = platform::ui::Screen::main().bounds().height() >= 568;
         EXPECT_EQ(keyboard.isVisible(), room) << "the keys as the tool opens";
         if (room)
           EXPECT_EQ(dynamic_cast<platform::ui::View*>(keyboard.currentInput()),
                     driver.findByOutlet("fenHongTF").get());
         for (const char* outlet : {"nameTF", "fenHongTF", "ceSuanBtn"})
           EXPECT_EQ(inSight(driver.findByOutlet(outlet)), "") << outlet;
       }},
      {"account number typed", "addAccountInfoController",
       [this] { typeInto("accountCotent", "6228480012345678"); }},
      {"month typed", "CommissionPollView",
       [this] {
         typeInto("dateField", "2026-0");
         // The pop-up's field has the keys' hide button on their top edge.
         bool hideButton = false;
         for (const auto& added : platform::ui::Keyboard::shared().view()->subviews())
           hideButton = hideButton || added->tag() == AppUserSettings::kTopButtonTag;
         EXPECT_TRUE(hideButton) << "no hide button over the keys";
       }},
  };
  std::vector<std::string> findings;
  for (const double height : {568.0, 480.0}) {
    for (const TypingRow& row : rows) {
      SCOPED_TRACE(std::string(row.state) + " at " + std::to_string(static_cast<int>(height)));
      freshStack();
      useScreenHeight(height);
      ASSERT_TRUE(openAnswered(row.className, openerSetupOf(row.className))) << row.className;
      row.edit();
      const std::string state =
          std::string(row.state) + ", " + std::to_string(static_cast<int>(height)) + " pt";
      for (auto& line : checkShown(row.className, state)) findings.push_back(std::move(line));
      if (auto window = host->window()) window->endEditing(true);
      driver.settle();
      dismissAlerts();
      settleRequests();
      AppUserSettings::resetForTesting();
    }
  }
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

// Where the field lies out of sight in its list, the list shows it first,
// as a person scrolls to it before tapping it.
void scrollToReach(const platform::ui::ViewPtr& field) {
  for (platform::ui::View* a = field->superviewPtr(); a; a = a->superviewPtr())
    if (auto* list = dynamic_cast<platform::ui::ScrollView*>(a); list && list->isScrollEnabled()) {
      list->scrollRectToVisible(field->convertRect(field->bounds(), list), false);
      return;
    }
}

// The top of the keys and of what stands on their top edge, on the screen
// (its foot while no keys are up).
double keysTop() {
  auto& keyboard = platform::ui::Keyboard::shared();
  if (!keyboard.isVisible()) return platform::ui::Keyboard::shared().hiddenFrame().minY();
  double top = keyboard.shownFrame().minY();
  auto keys = keyboard.view();
  if (keys)
    for (const auto& added : keys->subviews())
      if (added->showsItself())
        top = std::min(top, platform::render::onScreen(*added, added->bounds()).minY());
  if (auto window = keyboard.window())
    for (const auto& added : window->subviews())
      if (added != keys && added->showsItself())
        top = std::min(top, platform::render::onScreen(*added, added->bounds()).minY());
  return top;
}

// Whether the view shows whole between the bar and the keys, and a finger
// put on its middle lands on it.
std::string inSight(const platform::ui::ViewPtr& view) {
  if (!view || !view->isVisibleOnScreen()) return "not shown";
  const auto at = platform::render::onScreen(*view, view->bounds());
  const auto shown = platform::render::check::visiblePart(*view);
  char where[96];
  std::snprintf(where, sizeof where, " (%.0f..%.0f, keys at %.0f)", at.minY(), at.maxY(),
                keysTop());
  if (at.minY() < 64 - 0.5) return std::string("under the bar") + where;
  if (at.maxY() > keysTop() + 0.5) return std::string("under the keys") + where;
  if (shown.height() < at.height() - 0.5) return std::string("cut") + where;
  auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
  if (!hit || !hit->isDescendantOf(view.get()))
    return "covered by " +
           (hit ? platform::render::check::viewNameOf(*hit) : std::string("nothing")) + where;
  return "";
}

// A field by its outlet, or by its placeholder where it has none.
platform::ui::ViewPtr fieldNamed(platform::ui::TestDriver& driver, const std::string& name) {
  if (auto byOutlet = driver.findByOutlet(name)) return byOutlet;
  return driver.findFirst([&](const platform::ui::View& v) {
    auto* field = dynamic_cast<const platform::ui::TextField*>(&v);
    return field && field->placeholder() == name;
  });
}

struct FormRow {
  const char* className;
  const char* field;  // outlet or placeholder
  const char* end;    // the control that ends the form
  std::function<void()> before = {};
};

// In each form, at 568 and 480 points, the field tapped and the control that
// ends the form stand between the bar and the keys, where a finger reaches
// them; when the keys go, the form is back where it was.
TEST_F(Typing, EachFormShowsTheTypedFieldAndItsEndAboveTheKeys) {
  const std::vector<FormRow> rows = {
      {"DepositPremiumDetailViewController", "touBaoNameTF", "buyBtn"},
      {"DepositPremiumDetailViewController", "touBaoMobileTF", "buyBtn"},
      {"DepositPremiumDetailViewController", "请输入保费", "buyBtn"},
      {"addAccountInfoController", "accountCotent", "bottomBut"},
      {"KXCalculationViewController", "18~65岁", "calculateButton"},
      {"KXCalculationViewController", "请输入保费", "calculateButton"},
      {"Revision_AddCustomerController", "realName", "confirmBut"},
      {"Revision_AddCustomerController", "certiCode", "confirmBut"},
      {"Revision_AddCustomerController", "email", "confirmBut"},
      {"PersonalSHomeViewController", "applicationField", "applicationSearch",
       [this] { tapAndSettle("承保进度"); }},
      {"PersonalSHomeViewController", "policyField", "policySearch",
       [this] {
         tapAndSettle("承保进度");
         tapAndSettle("缴费查询");
       }},
      {"MyToolViewController", "shengCunTF", "ceSuanBtn"},
      {"MyToolViewController", "fenHongTF", "ceSuanBtn"},
      {"ChengBaoStatusViewController", "daiMaTF", "searchBtn"},
  };
  for (const double height : {568.0, 480.0}) {
    for (const FormRow& row : rows) {
      SCOPED_TRACE(std::string(row.className) + " " + row.field + " at " +
                   std::to_string(static_cast<int>(height)));
      freshStack();
      useScreenHeight(height);
      ASSERT_TRUE(openAnswered(row.className, openerSetupOf(row.className)));
      if (auto window = host->window()) window->endEditing(true);
      driver.settle();
      if (row.before) row.before();
      auto field = fieldNamed(driver, row.field);
      auto end = driver.findByOutlet(row.end);
      ASSERT_TRUE(field && end);
      scrollToReach(field);
      driver.settle();
      // Where everything stands at rest, to compare once the keys go.
      std::vector<std::pair<platform::ui::ViewPtr, platform::ui::Rect>> rest;
      for (const auto& view : {field, end})
        rest.emplace_back(view, platform::render::onScreen(*view, view->bounds()));
      EXPECT_TRUE(driver.tap(field)) << "the field is not reached at rest";
      driver.settle();
      ASSERT_TRUE(platform::ui::Keyboard::shared().isVisible());
      EXPECT_EQ(inSight(field), "") << "the field";
      EXPECT_EQ(inSight(end), "") << "the end";
      if (auto window = host->window()) window->endEditing(true);
      driver.settle();
      // A list goes back where it was scrolled (the service tab's too).
      for (const auto& [view, at] : rest)
        EXPECT_EQ(platform::render::onScreen(*view, view->bounds()), at)
            << platform::render::check::viewNameOf(*view) << " is not back in its place";
      dismissAlerts();
      settleRequests();
      AppUserSettings::resetForTesting();
    }
  }
}

// What the edited field and the form's end leave out of sight while the
// keys are up lies on in the form's list: a drag brings it whole into sight
// above the keys and the end, where a finger reaches it, and the keys stay
// up for the field. At 480 points 保费预收 shows the mobile number, the
// relation and 保费测算 with the insured below them out of sight, and the benefit tool,
// 分红金 tapped, shows it and 测算 with 客户姓名 scrolled away above.
TEST_F(Typing, WhatTheFieldAndTheEndLeaveOutOfSightIsReachedByADrag) {
  const struct {
    const char* className;
    const char* field;  // tapped, unless the keys open with the screen for it
    const char* end;
    const char* beyond;  // a control of the form the person drags to
  } rows[] = {
      {"DepositPremiumDetailViewController", "touBaoMobileTF", "buyBtn", "beiBaoNameTF"},
      {"MyToolViewController", "fenHongTF", "ceSuanBtn", "nameTF"},
      {"addAccountInfoController", "accountCotent", "bottomBut", "accountName"},
  };
  for (const double height : {568.0, 480.0}) {
    for (const auto& row : rows) {
      const std::string state = std::string(row.field) + " edited, " + row.beyond +
                                " dragged to, " + std::to_string(static_cast<int>(height)) + " pt";
      SCOPED_TRACE(state);
      freshStack();
      useScreenHeight(height);
      ASSERT_TRUE(openAnswered(row.className, openerSetupOf(row.className)));
      auto field = driver.findByOutlet(row.field);
      auto end = driver.findByOutlet(row.end);
      auto beyond = driver.findByOutlet(row.beyond);
      ASSERT_TRUE(field && end && beyond);
      auto& keyboard = platform::ui::Keyboard::shared();
      if (dynamic_cast<platform::ui::View*>(keyboard.currentInput()) != field.get()) {
        ASSERT_TRUE(driver.tap(field));
        driver.settle();
      }
      ASSERT_TRUE(keyboard.isVisible());
      EXPECT_EQ(inSight(field), "") << "the field";
      EXPECT_EQ(inSight(end), "") << "the end";
      platform::ui::ViewPtr list;
      for (auto* a = beyond->superviewPtr(); a && !list; a = a->superviewPtr())
        if (auto* scroll = dynamic_cast<platform::ui::ScrollView*>(a))
          list = std::static_pointer_cast<platform::ui::View>(scroll->shared_from_this());
      ASSERT_TRUE(list) << row.beyond << " lies in no list";
      if (!inSight(beyond).empty()) {
        // Dragged in its list until it stands inside the part of the list
        // that shows, by what room that part leaves up to 10 points.
        const auto shown = platform::render::check::visiblePart(*list);
        const auto at = platform::render::onScreen(*beyond, beyond->bounds());
        const double inside = std::clamp((shown.height() - at.height()) / 2, 0.0, 10.0);
        const double dy = at.maxY() > shown.maxY() ? shown.maxY() - inside - at.maxY()
                                                   : shown.minY() + inside - at.minY();
        driver.drag(list, 0, dy);
        driver.settle();
      }
      EXPECT_TRUE(keyboard.isVisible()) << "the drag put the keys away";
      EXPECT_EQ(dynamic_cast<platform::ui::View*>(keyboard.currentInput()), field.get());
      EXPECT_EQ(inSight(beyond), "") << row.beyond << " is not reached by a drag";
      // An end below the list stands on the keys meanwhile; one in the list
      // goes with the drag, as its other rows do.
      if (!end->isDescendantOf(list.get()))
        EXPECT_EQ(inSight(end), "") << "the end, after the drag";
      std::vector<std::string> findings = checkShown(row.className, state);
      EXPECT_TRUE(findings.empty()) << joined(findings);
      if (auto window = host->window()) window->endEditing(true);
      driver.settle();
      dismissAlerts();
      settleRequests();
      AppUserSettings::resetForTesting();
    }
  }
}

// 填写账户信息 while the account number is typed: at 568 points the form
// stays where it stood, every row in sight, with 确认 on the keys; at 480
// the number and 确认 show and the rows above lie on in the form's list,
// where a drag brings each whole into sight with the keys up and a tap on
// it then opens its pick list. (The form once rose inside its screen:
// everything above the number went out of sight until the keys went.)
TEST_F(Typing, TheAccountFormsRowsStayInReachWhileTheNumberIsTyped) {
  const char* kForm = "addAccountInfoController";
  const struct {
    double height;
    bool stays;                        // the form stands where it stood
    std::vector<const char*> inSight;  // besides the field and the end
  } cases[] = {
      {568.0, true, {"accountName", "accountType", "accountBank", "accountArea"}},
      {480.0, false, {"accountBank"}},
  };
  // The rows above the number, reached by a drag; those that pick open
  // their list on a tap.
  const struct {
    const char* outlet;
    bool picks;
  } above[] = {{"accountName", false}, {"accountType", true}, {"accountBank", true}};
  for (const auto& c : cases) {
    for (const auto& row : above) {
      const std::string state = std::string("the account number typed, ") + row.outlet +
                                " dragged to, " + std::to_string(static_cast<int>(c.height)) +
                                " pt";
      SCOPED_TRACE(state);
      freshStack();
      useScreenHeight(c.height);
      auto screen = openAnswered(kForm, openerSetupOf(kForm));
      ASSERT_TRUE(screen);
      auto field = driver.findByOutlet("accountCotent");
      auto end = driver.findByOutlet("bottomBut");
      auto target = driver.findByOutlet(row.outlet);
      ASSERT_TRUE(field && end && target);
      const auto rest = platform::render::onScreen(*field, field->bounds());
      ASSERT_TRUE(driver.tap(field));
      driver.settle();
      auto& keyboard = platform::ui::Keyboard::shared();
      ASSERT_TRUE(keyboard.isVisible());
      EXPECT_EQ(inSight(field), "") << "the field";
      EXPECT_EQ(inSight(end), "") << "the end";
      if (c.stays)
        EXPECT_EQ(platform::render::onScreen(*field, field->bounds()), rest) << "the form moved";
      for (const char* outlet : c.inSight)
        EXPECT_EQ(inSight(driver.findByOutlet(outlet)), "") << outlet;
      std::vector<std::string> findings = checkShown(kForm, state);
      EXPECT_TRUE(findings.empty()) << joined(findings);
      if (!inSight(target).empty()) {
        auto list = driver.findByOutlet("formList");
        ASSERT_TRUE(list && target->isDescendantOf(list.get())) << row.outlet << " is in no list";
        const auto shown = platform::render::check::visiblePart(*list);
        const auto at = platform::render::onScreen(*target, target->bounds());
        driver.drag(list, 0, shown.minY() - at.minY());
        driver.settle();
      }
      EXPECT_TRUE(keyboard.isVisible()) << "the drag put the keys away";
      EXPECT_EQ(dynamic_cast<platform::ui::View*>(keyboard.currentInput()), field.get());
      EXPECT_EQ(inSight(target), "") << row.outlet << " is not reached by a drag";
      findings = checkShown(kForm, state);
      EXPECT_TRUE(findings.empty()) << joined(findings);
      if (row.picks) {
        ASSERT_TRUE(driver.tap(target)) << row.outlet << " takes no tap";
        driver.settle();
        auto* form = dynamic_cast<addAccountInfoController*>(screen.get());
        ASSERT_TRUE(form);
        auto panel = form->poplistview();
        EXPECT_TRUE(panel && panel->isVisibleOnScreen()) << row.outlet << " opened no pick list";
      }
      if (auto window = host->window()) window->endEditing(true);
      driver.settle();
      dismissAlerts();
      settleRequests();
    }
  }
}

// The service tab with 承保进度 open: once a number has been typed under
// 缴费查询 and the keys have gone, the list rests where it was scrolled to
// reach the field, within its bounds, and the open section's field and 查询
// show where a tap meant for 查询 lands on it.
TEST_F(Typing, TheServiceTabShowsTheOpenSectionsRowsOnceTheKeysGo) {
  for (const double height : {568.0, 480.0}) {
    SCOPED_TRACE(std::to_string(static_cast<int>(height)) + " pt");
    freshStack();
    useScreenHeight(height);
    ASSERT_TRUE(
        openAnswered("PersonalSHomeViewController", openerSetupOf("PersonalSHomeViewController")));
    tapAndSettle("承保进度");
    tapAndSettle("缴费查询");
    scrollToReach(driver.findByOutlet("policyField"));
    driver.settle();
    auto table = std::dynamic_pointer_cast<platform::ui::ScrollView>(driver.findByOutlet("tableV"));
    ASSERT_TRUE(table);
    const auto scrolled = table->contentOffset();
    typeInto("policyField", "8861002026");
    if (auto window = host->window()) window->endEditing(true);
    driver.settle();
    ASSERT_FALSE(platform::ui::Keyboard::shared().isVisible());
    const auto offset = table->contentOffset();
    EXPECT_EQ(table->clampedOffset(offset), offset) << "the list rests outside its bounds";
    EXPECT_EQ(offset, scrolled) << "the list moved from where it was scrolled";
    for (const char* outlet : {"applicationField", "applicationSearch"}) {
      auto view = driver.findByOutlet(outlet);
      ASSERT_TRUE(view) << outlet;
      EXPECT_EQ(inSight(view), "") << outlet;
    }
    EXPECT_TRUE(driver.tap(driver.findByOutlet("applicationSearch")))
        << "查询 is not what a tap reaches";
    driver.settle();
    dismissAlerts();
    settleRequests();
  }
}

// The fields of the screen a person can type into, top to bottom as they
// stand at rest.
std::vector<platform::ui::ViewPtr> typingFields(platform::ui::TestDriver& driver) {
  std::vector<platform::ui::ViewPtr> inputs;
  for (auto& field : driver.findAllOf<platform::ui::TextField>())
    if (field->isEnabled()) inputs.push_back(field);
  for (auto& text : driver.findAllOf<platform::ui::TextView>())
    if (text->isEditable()) inputs.push_back(text);
  std::erase_if(inputs, [](const platform::ui::ViewPtr& input) {
    return !input->isVisibleOnScreen() || !platform::render::takesTouchesUpTheTree(*input);
  });
  auto top = [](const platform::ui::ViewPtr& input) {
    return platform::render::onScreen(*input, input->bounds()).minY();
  };
  std::stable_sort(inputs.begin(), inputs.end(),
                   [&](const auto& a, const auto& b) { return top(a) < top(b); });
  return inputs;
}

// Search fields whose result rows lie under the keys while a search is
// typed: the rows are the list the person reads once the keys go. Findings
// of texts in those rows (and only those) are theirs.
struct SearchField {
  const char* className;
  const char* outlet;
};
const std::vector<SearchField> kSearchFields = {
    {"BaoDanDetailViewController", "searchTF"},
    {"BaoDanJiaoFeiViewController", "searchTF"},
    {"HuiFangResultViewController", "searchTF"},
};

bool isSearchField(const std::string& className, const platform::ui::View& field) {
  return std::any_of(kSearchFields.begin(), kSearchFields.end(), [&](const SearchField& s) {
    return className == s.className && field.outletName() == s.outlet;
  });
}

// The names the check gives the texts below the field: the results of a
// search field.
std::vector<std::string> resultNames(platform::ui::TestDriver& driver,
                                     const platform::ui::View& field) {
  const double below = platform::render::onScreen(field, field.bounds()).maxY();
  std::vector<std::string> names;
  for (auto& view : driver.findAll([](const platform::ui::View& v) {
         return !v.displayedText().empty() || !v.outletName().empty();
       }))
    if (platform::render::onScreen(*view, view->bounds()).minY() >= below)
      names.push_back(platform::render::check::viewNameOf(*view));
  return names;
}

// Every registered screen with a field, on the small screens while each of
// its fields is edited in turn, in the suite's one signed-in session. Each
// field is tapped as a person taps it, with the form at rest.
TEST_F(Typing, EveryFieldOfEveryScreenReadsAndWorksWhileItIsEdited) {
  std::vector<std::string> findings;
  int edited = 0, screens = 0;
  for (const double height : {568.0, 480.0}) {
    const std::string state =
        "a field edited at " + std::to_string(static_cast<int>(height)) + " pt";
    for (const std::string& className : kit::registeredScreens()) {
      const nlohmann::json setup = openerSetupOf(className);
      auto reopen = [&] {
        freshStack();
        sim().clearFaults();
        useScreenHeight(height);
        return openAnswered(className, setup) != nullptr;
      };
      if (!reopen()) continue;
      const size_t count = typingFields(driver).size();
      bool any = false;
      for (size_t i = 0; i < count; ++i) {
        const auto fields = typingFields(driver);
        if (i >= fields.size()) break;
        const auto& field = fields[i];
        scrollToReach(field);
        driver.settle();
        // A field the screen offers that a finger cannot reach, brought
        // into sight as a person scrolls to it, is one nobody types into.
        const std::string where = className + " (" + state + "): ";
        const auto at = platform::render::onScreen(*field, field->bounds());
        auto hit = platform::ui::Application::shared().hitTest({at.midX(), at.midY()});
        if (!field->isVisibleOnScreen() || !hit || !hit->isDescendantOf(field.get())) {
          findings.push_back(where + platform::render::check::viewNameOf(*field) +
                             " cannot be reached: a finger on it lands on " +
                             (hit ? platform::render::check::viewNameOf(*hit) : "nothing"));
          continue;
        }
        const auto* layerBefore = frontLayerShown();
        const auto topBefore = stack()->topViewController();
        driver.tap(field);
        driver.settle();
        const auto& keyboard = platform::ui::Keyboard::shared();
        // A field that opens a picker or a screen of its own instead of keys
        // is the pop-ups' table's; one that opens nothing is a silent tap.
        const bool keys = keyboard.isVisible() &&
                          dynamic_cast<platform::ui::View*>(keyboard.currentInput()) == field.get();
        if (!keys && frontLayerShown() == layerBefore &&
            stack()->topViewController() == topBefore && alertMessages().empty())
          findings.push_back(where + platform::render::check::viewNameOf(*field) +
                             " takes a tap and brings neither keys nor a picker");
        if (keys) {
          ++edited;
          any = true;
          auto lines = checkShown(className, state);
          if (isSearchField(className, *field)) {
            const auto results = resultNames(driver, *field);
            std::erase_if(lines, [&](const std::string& line) {
              return std::any_of(results.begin(), results.end(), [&](const std::string& name) {
                return line.find(" " + name + ": ") != std::string::npos;
              });
            });
          }
          for (auto& line : lines) findings.push_back(std::move(line));
          if (auto window = host->window()) window->endEditing(true);
          driver.settle();
        } else {
          if (auto window = host->window()) window->endEditing(true);
          dismissAlerts();
          settleRequests();
          if (!reopen()) break;
        }
      }
      screens += any ? 1 : 0;
      if (auto window = host->window()) window->endEditing(true);
      driver.settle();
      dismissAlerts();
      settleRequests();
      AppUserSettings::resetForTesting();
    }
  }
  EXPECT_GE(screens, 30) << "too few screens had a field edited";
  EXPECT_GE(edited, 60) << "too few fields were edited";
  EXPECT_TRUE(findings.empty()) << findings.size() << " findings:\n" << joined(findings);
}

}  // namespace
