#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/ui/testing/test_driver.h"

namespace platform::ui {

// A GoogleTest fixture for UI tests: a fresh application object before and
// after each case, a driver, and a helper that puts a screen on a window.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override { resetUiForTest(); }
  void TearDown() override {
    window_.reset();
    resetUiForTest();
  }

  // A key window of the screen's size showing root; the fixture keeps it.
  WindowPtr showWindow(const std::shared_ptr<ViewController>& root) {
    window_ = std::make_shared<Window>();
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
    Application::shared().layoutIfNeeded();
    return window_;
  }

  TestDriver driver;
  WindowPtr window_;
};

}  // namespace platform::ui
