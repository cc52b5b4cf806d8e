// What a desk person's keys and mouse do on the screens, by being screens: a
// form or search screen opens with its first field taking the keys, Ctrl+F
// goes to the search field, F5 refreshes a list that can be pulled, Left and
// Right (and a sideways wheel) move along the tab strip clicked last, and a
// right click in a field offers 剪切 / 复制 / 粘贴.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/customer_view.h"
#include "platform/render/discard_question.h"
#include "platform/render/host_input.h"
#include "platform/ui/action_sheet.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/text_field.h"
#include "registered_screen_test.h"

namespace apptest {
namespace {

using platform::render::HostKey;
using platform::ui::ViewPtr;

class DesktopHabits : public RegisteredScreenTest {
 protected:
  void SetUp() override {
    RegisteredScreenTest::SetUp();
    // The keyboard object is shared, so the flag is set for each test, after the base set-up has
    // run.
    platform::ui::Keyboard::shared().setHardwareKeyboard(true);
  }
  // The screens a test opened are popped first, while the base fixture still stands.
  void TearDown() override {
    backToRoot();
    RegisteredScreenTest::TearDown();
  }
  std::shared_ptr<platform::ui::ViewController> open(const std::string& className) {
    return openAnswered(className, openerSetupOf(className));
  }
  // Gives null both when no view has the outlet and when the view is not a text field, so callers
  // assert the result before using it.
  std::shared_ptr<platform::ui::TextField> field(const char* outlet) {
    return std::dynamic_pointer_cast<platform::ui::TextField>(driver.findByOutlet(outlet));
  }
  // Converting to a null view gives window coordinates, which is what the pointer calls of
  // HostInput take.
  static platform::ui::Point middleOf(const platform::ui::View& view) {
    return view.convertPoint(view.bounds().center(), nullptr);
  }
  // The press and release go through desk, not driver.tap, so the click reaches the same HostInput
  // that later gets the keys and the wheel.
  void click(const platform::ui::View& view) {
    desk.pointerDown(middleOf(view));
    desk.pointerUp(middleOf(view));
    driver.settle();
  }
  // The titles of the menu up, cancel last.
  std::vector<std::string> menu() const {
    // Stays empty when no menu is up, so comparing the list also fails if the right click opened
    // nothing.
    std::vector<std::string> titles;
    if (auto sheet = driver.frontActionSheet())
      for (int i = 0; i < sheet->numberOfButtons(); ++i)
        titles.push_back(sheet->buttonTitleAtIndex(i));
    return titles;
  }
  // Taps the first button whose title matches exactly. False means no menu, no such title, or a
  // tap that did not land; the caller asserts it, since later checks rely on the choice having
  // been made.
  bool choose(const std::string& title) {
    auto sheet = driver.frontActionSheet();
    if (!sheet) return false;
    for (int i = 0; i < sheet->numberOfButtons(); ++i)
      if (sheet->buttonTitleAtIndex(i) == title) {
        const bool tapped = driver.tap(sheet->buttonAtIndex(i));
        driver.settle();
        return tapped;
      }
    return false;
  }
  // A member of the fixture, and googletest builds a new fixture for each test, so no part of a
  // wheel notch or earlier click carries over from one test to the next.
  platform::render::HostInput desk;
};

TEST_F(DesktopHabits, FormsAndSearchesOpenWithTheirFirstFieldTakingTheKeys) {
  struct Row {
    const char* className;
    const char* first;  // the field the first keys go to
  };
  const Row rows[] = {
      {"Revision_AddCustomerController", "realName"},          // 新增客户
      {"HuiFangResultViewController", "searchTF"},             // 回访结果查询
      {"DepositPremiumDetailViewController", "touBaoNameTF"},  // 保费预收
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.className);
    ASSERT_TRUE(open(row.className)) << driver.dump();
    // Nothing is tapped between opening the screen and typing, so the text can only land in a
    // field that took the keys by itself.
    desk.text("王芳");
    auto first = field(row.first);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text(), "王芳") << "the first keys went nowhere";
    // Emptied before leaving, so the screen is not left with typed words in it.
    first->setText("");
    backToRoot();
  }
}

TEST_F(DesktopHabits, CtrlFGoesToTheSearchFieldAndReturnSearches) {
  ASSERT_TRUE(open("HuiFangResultViewController"));
  auto search = field("searchTF");
  ASSERT_TRUE(search);
  // The screen opens with this field already taking the keys, as the test above checks. Without
  // giving them up first, the check after Ctrl+F would pass even if the shortcut did nothing.
  search->resignFirstResponder();
  desk.key(HostKey::F, {.control = true});
  EXPECT_TRUE(search->isFirstResponder()) << "Ctrl+F";
  // Counted just before the search, so that requests sent while the screen opened do not matter;
  // the check below wants exactly one more, and a search sent twice fails too.
  const size_t before = receivedBodies("5060").size();
  desk.text("王芳");
  desk.key(HostKey::Return);
  settleRequests();
  driver.settle();
  const auto sent = receivedBodies("5060");
  ASSERT_EQ(sent.size(), before + 1) << "Return did not search";
  EXPECT_EQ(sent.back().value("inputStr", ""), "王芳");
  EXPECT_FALSE(platform::render::holdsUnsentWork(nullptr)) << "a search's words are no work";
}

TEST_F(DesktopHabits, F5RefreshesAListThatCanBePulled) {
  ASSERT_TRUE(open("InsuranceManagementViewController"));
  // Only requests after this point count: the screen may have asked for its list on opening, and
  // F5 must add exactly one.
  const size_t before = receivedBodies("5082").size();
  desk.key(HostKey::F5);
  driver.wait(2.5);  // the pull's own wait before it asks
  settleRequests();
  driver.settle();
  EXPECT_EQ(receivedBodies("5082").size(), before + 1) << "F5 refreshed nothing";
}

TEST_F(DesktopHabits, LeftRightAndASidewaysWheelMoveAlongTheStripClicked) {
  auto screen = open("InsuranceManagementViewController");
  ASSERT_TRUE(screen);
  const auto strips = driver.findAll(
      [](const platform::ui::View& view) { return dynamic_cast<const CustomerView*>(&view); });
  ASSERT_FALSE(strips.empty()) << driver.dump();
  auto& tabs = dynamic_cast<CustomerView&>(*strips.front());
  // The steps below go as far as tab 3.
  ASSERT_GE(tabs.tabCount(), 3);
  // Makes this the strip that the arrow keys act on, and puts it on tab 2, which has a neighbour
  // on both sides. The tag of a tab is also its index, counted from 1.
  click(*tabs.viewWithTag(2));
  settleRequests();
  driver.settle();
  ASSERT_EQ(tabs.currentIndex(), 2);

  struct Step {
    const char* what;
    std::function<void()> move;
    int64_t tab;  // current after it
  };
  // The steps build on each other, so their order matters: from tab 2 the strip goes 3, 2, 1, 1,
  // 2, 2, 1. Left on tab 1 stays there and does not wrap round. Wheel movement adds up: the first
  // -0.5 moves nothing, the second makes a whole notch of -1 and moves one tab left.
  const Step steps[] = {
      {"Right", [&] { desk.key(HostKey::Right); }, 3},
      {"Left", [&] { desk.key(HostKey::Left); }, 2},
      {"Left at the first but one", [&] { desk.key(HostKey::Left); }, 1},
      {"Left at the first", [&] { desk.key(HostKey::Left); }, 1},
      {"a sideways notch right", [&] { desk.wheel(middleOf(tabs), 1, 0, false); }, 2},
      {"half a notch left", [&] { desk.wheel(middleOf(tabs), -0.5, 0, false); }, 2},
      {"another half", [&] { desk.wheel(middleOf(tabs), -0.5, 0, false); }, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.what);
    step.move();
    settleRequests();
    driver.settle();
    EXPECT_EQ(tabs.currentIndex(), step.tab);
    // Looks at the latest request, not at how many there were, so it also holds for the steps that
    // leave the tab as it was: the last list asked for must be that of the current tab.
    const auto bodies = receivedBodies("5082");
    ASSERT_FALSE(bodies.empty());
    EXPECT_EQ(bodies.back().value("typeId", ""), std::to_string(step.tab));
  }
  // An alert in front takes the keys and the wheel: the strip behind it
  // stays where it is.
  auto alert = std::make_shared<platform::ui::AlertView>(
      "", "网络异常", std::weak_ptr<platform::ui::AlertViewDelegate>{}, "确定");
  alert->show();
  driver.settle();
  // Both moves go right because the strip stands on tab 1: a move left would change nothing there
  // even if it got past the alert.
  desk.key(HostKey::Right);
  desk.wheel(middleOf(tabs), 1, 0, false);
  settleRequests();
  driver.settle();
  EXPECT_EQ(tabs.currentIndex(), 1) << "moved behind the alert";
  // The alert window belongs to the shared application, so the alert is taken down before the
  // fixture goes back to the root.
  platform::ui::Application::shared().alertWindow().dismissAll();
  driver.settle();
}

TEST_F(DesktopHabits, ARightClickInAFieldOffersCutCopyAndPaste) {
  ASSERT_TRUE(open("Revision_AddCustomerController"));
  auto name = field("realName");
  ASSERT_TRUE(name);
  ASSERT_TRUE(driver.typeInto(name, "王芳"));
  // Ctrl+A selects the whole text; without a selection the menu would not offer cut and copy.
  desk.key(HostKey::A, {.control = true});
  desk.contextClick(middleOf(*name));
  driver.settle();
  EXPECT_EQ(menu(), (std::vector<std::string>{"剪切", "复制", "取消"})) << "nothing to paste yet";
  ASSERT_TRUE(choose("剪切"));
  EXPECT_EQ(name->text(), "");
  // What was cut has to be on the pasteboard, since the next menu offers paste because of it.
  EXPECT_EQ(platform::ui::Pasteboard::general().string(), "王芳");

  // Nothing selected: only what can be done is offered.
  desk.contextClick(middleOf(*name));
  driver.settle();
  EXPECT_EQ(menu(), (std::vector<std::string>{"粘贴", "取消"}));
  ASSERT_TRUE(choose("粘贴"));
  EXPECT_EQ(name->text(), "王芳");
  // The typed character goes after the pasted text, giving 王芳丽. This differs from what the
  // pasteboard still holds, so the last check can tell a new copy from the old cut.
  ASSERT_TRUE(driver.typeInto(name, "丽"));
  desk.key(HostKey::A, {.control = true});
  desk.contextClick(middleOf(*name));
  driver.settle();
  ASSERT_TRUE(choose("复制"));
  EXPECT_EQ(name->text(), "王芳丽") << "a copy takes nothing away";
  EXPECT_EQ(platform::ui::Pasteboard::general().string(), "王芳丽");
}

}  // namespace
}  // namespace apptest
