/*
 * Puts a titled white page on screen before each test and supplies builders for labels and plain
 * boxes, plus helpers to run the check and read its findings. A test adds views to the page, calls
 * the check, then counts the findings or prints them in a failure message.
 */
#pragma once

// One white screen on a navigation stack, and what the screen check's own
// tests put on it.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/render/screen_check.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::ui {

class Page : public ViewController {};

namespace checktest {

class ScreenCheckTest : public UiTest {
 protected:
  // The base set-up runs first, and settling comes last so that each test starts from a screen at
  // rest.
  void SetUp() override {
    UiTest::SetUp();
    page = std::make_shared<Page>();
    page->setTitle("页面");
    nav = std::make_shared<NavigationController>(page);
    showWindow(nav);
    page->view()->setBackgroundColor(Color::whiteColor());
    driver.settle();
  }
  // The defaults, black at size 15 on the white page, are easy to read; tests pass a paler colour
  // to provoke a contrast finding.
  static std::shared_ptr<Label> label(const std::string& text, const Rect& frame,
                                      Color colour = Color::blackColor(), double size = 15) {
    auto l = std::make_shared<Label>(frame);
    l->setText(text);
    l->setFont(Font::systemFont(size));
    l->setTextColor(colour);
    return l;
  }
  static std::shared_ptr<View> box(const Rect& frame, Color colour) {
    auto view = std::make_shared<View>(frame);
    view->setBackgroundColor(colour);
    return view;
  }
  // Lays out first, so views added or moved since the last pass are judged at their current
  // frames. With no argument, no finding is allowed for.
  std::vector<render::ScreenFinding> check(std::span<const render::AllowedFinding> allowed = {}) {
    Application::shared().layoutIfNeeded();
    return render::checkScreen(allowed);
  }
  // One line per finding, and an empty string when there are none.
  static std::string all(const std::vector<render::ScreenFinding>& findings) {
    std::string out;
    for (const auto& f : findings) out += render::describe(f) + "\n";
    return out;
  }
  static int count(const std::vector<render::ScreenFinding>& findings, render::ScreenFault fault) {
    return static_cast<int>(
        std::count_if(findings.begin(), findings.end(),
                      [&](const render::ScreenFinding& f) { return f.fault == fault; }));
  }

  std::shared_ptr<Page> page;
  // Holds the page as its root; tests push further pages here.
  std::shared_ptr<NavigationController> nav;
};

}  // namespace checktest
}  // namespace platform::ui
