// The screen check looks at the front layer only: what lies under a pop-up
// or an overlay, and rows scrolled out of sight under a bar, are no faults;
// what the keyboard hides while a field is edited is.
#include <gtest/gtest.h>

#include "platform/render/screen_check.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_field.h"
#include "platform/ui/window.h"
#include "screen_check_fixture.h"

namespace platform::ui::checktest {
namespace {

using render::ScreenFault;

// A list unrolled over the screen: what it covers, and a faint text beside
// it, lie under the front layer; a faint text on the list is reported.
TEST_F(ScreenCheckTest, OnlyTheFrontLayerIsLookedAt) {
  page->view()->addSubview(label("白字", {20, 100, 60, 24}, Color::whiteColor()));
  page->view()->addSubview(label("历史缴费明细", {20, 200, 200, 24}));
  auto list = box({10, 190, 300, 120}, Color::withWhite(0.3));
  list->setAccessibilityViewIsModal(true);
  page->view()->addSubview(list);
  auto findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);

  auto row = label("已激活", {10, 10, 200, 24}, Color::withWhite(0.25));
  list->addSubview(row);
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].subject, row);
  EXPECT_EQ(findings[0].fault, ScreenFault::LowContrast);

  // Closed, it leaves the screen whole again.
  list->removeFromSuperview();
  findings = check();
  EXPECT_EQ(count(findings, ScreenFault::LowContrast), 1) << all(findings);
}

// The loading overlay over the window takes every touch while it shows:
// the back button under it is out of reach as meant, not a bar item of no
// size.
TEST_F(ScreenCheckTest, WhatTheLoadingOverlayCoversIsNotAFault) {
  auto second = std::make_shared<Page>();
  second->setTitle("详情");
  nav->pushViewController(second, false);
  second->view()->addSubview(label("缴费记录", {20, 300, 200, 24}));
  driver.settle();
  ASSERT_TRUE(check().empty()) << all(check());
  auto overlay = ProgressOverlay::showOn(window_, false);
  overlay->setLabelText("正在获取,请稍候");
  driver.settle();
  const auto findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);
}

// Rows scrolled up under a bar that lies over the list's top edge are out
// of sight, not covered: the list brings them back. A row the bar covers
// wherever the list scrolls is covered.
TEST_F(ScreenCheckTest, RowsScrolledUnderABarAreOutOfSight) {
  auto list = std::make_shared<ScrollView>(Rect{0, 64, 320, 400});
  list->setContentSize({320, 800});
  list->setContentInset({40, 0, 0, 0});
  for (int i = 0; i < 16; ++i)
    list->addSubview(label("记录 " + std::to_string(i), {10, 50.0 * i, 200, 24}));
  page->view()->addSubview(list);
  page->view()->addSubview(box({0, 64, 320, 40}, Color::withWhite(0.97)));  // a tab strip
  list->setContentOffset({0, 38});  // row 1 half under the strip
  auto findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);

  list->setContentInset({});
  list->setContentOffset({0, 0});  // row 0 under the strip, and no scrolling frees it
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::TextCovered);
  EXPECT_EQ(findings[0].view, "\"记录 0\"");
}

// While a field is edited, a button the keyboard lies over cannot be seen
// or tapped, even in a form a drag could scroll it out of: only the
// application's own moves count. Another field under the keys comes into
// sight as it is edited, and a text in a list is read by scrolling it.
TEST_F(ScreenCheckTest, ControlsAndTextsUnderTheKeyboard) {
  auto field = std::make_shared<TextField>(Rect{20, 100, 280, 40});
  field->setPlaceholder("用户名");
  field->setPlaceholderColor(Color::withWhite(0.4));
  page->view()->addSubview(field);
  auto login = std::make_shared<Button>(Rect{20, 440, 280, 40});
  login->setTitle("登 录");
  login->setTitleColor(Color::whiteColor());
  login->setBackgroundColor(Color::rgb(0x5a, 0x2c, 0x06));
  login->setOutletName("loginButton");
  page->view()->addSubview(login);
  auto password = std::make_shared<TextField>(Rect{20, 380, 280, 40});
  password->setPlaceholder("密码");
  password->setPlaceholderColor(Color::withWhite(0.4));
  page->view()->addSubview(password);
  auto note = label("忘记密码请联系管理员", {20, 400, 280, 24});
  ASSERT_TRUE(check().empty()) << all(check());
  ASSERT_TRUE(field->becomeFirstResponder());
  driver.settle();
  ASSERT_TRUE(Keyboard::shared().isVisible());
  auto findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::UnderKeyboard);
  EXPECT_EQ(findings[0].view, "loginButton");
  EXPECT_NE(findings[0].detail.find("用户名"), std::string::npos) << findings[0].detail;

  // In a form that scrolls, the button is still under the keys until the
  // form brings it out; the text is read by scrolling.
  auto form = std::make_shared<ScrollView>(Rect{0, 0, 320, 504});
  form->setContentSize({320, 760});
  page->view()->insertSubview(form, 0);
  form->addSubview(login);
  form->addSubview(note);
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].view, "loginButton");
  form->setContentOffset({0, 200});
  findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);

  // The field being typed into is never excused.
  ASSERT_TRUE(password->becomeFirstResponder());
  driver.settle();
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::UnderKeyboard);
  EXPECT_NE(findings[0].detail.find("while it is edited"), std::string::npos) << findings[0].detail;
  password->resignFirstResponder();
  driver.settle();
}

// A dimming over the window stands for the pop-up in front of it. Left
// behind once its pop-up has gone, it takes every touch and holds nothing a
// person can read or use: a finding, where the pop-up it stood for was none.
TEST_F(ScreenCheckTest, ADimmingLeftBehindIsAFinding) {
  auto button = std::make_shared<Button>(Rect{20, 300, 120, 40});
  button->setTitle("全部记录");
  button->setTitleColor(Color::blackColor());
  page->view()->addSubview(button);
  auto dimming = box(window_->bounds(), Color::blackColor().withAlpha(0.4));
  window_->addSubview(dimming);
  auto panel = box({20, 150, 280, 120}, Color::whiteColor());
  panel->addSubview(label("已复制", {20, 40, 200, 24}));
  dimming->addSubview(panel);
  auto findings = check();
  EXPECT_TRUE(findings.empty()) << all(findings);

  panel->removeFromSuperview();
  findings = check();
  ASSERT_EQ(findings.size(), 1u) << all(findings);
  EXPECT_EQ(findings[0].fault, ScreenFault::EmptyLayer);
  EXPECT_EQ(findings[0].subject, dimming);
  dimming->removeFromSuperview();
}

// A clear window left over the screen takes the touches of every control
// under it; the keyboard's window is the keyboard's check.
TEST_F(ScreenCheckTest, AClearWindowOverTheScreenHidesItsControls) {
  auto button = std::make_shared<Button>(Rect{20, 300, 120, 40});
  button->setTitle("全部记录");
  button->setTitleColor(Color::blackColor());
  page->view()->addSubview(button);
  ASSERT_TRUE(check().empty()) << all(check());
  auto clear = std::make_shared<Window>(window_->frame());
  clear->setWindowLevel(window_->windowLevel() + 1);
  clear->setBackgroundColor(Color::clearColor());
  clear->makeKeyAndVisible();
  driver.settle();
  const auto findings = check();
  EXPECT_EQ(count(findings, ScreenFault::ControlHidden), 1) << all(findings);
  clear->setHidden(true);
  window_->makeKeyAndVisible();
  driver.settle();
}

}  // namespace
}  // namespace platform::ui::checktest
