#include "platform/render/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/ui/alert_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/testing/ui_test.h"

namespace platform::render {
namespace {

// The window runs on SDL's display-less driver: nothing appears on any
// screen, but events and frames go the whole way.
class WindowHostTest : public ui::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    screen = std::make_shared<ui::ViewController>();
    showWindow(screen);
  }
  void TearDown() override {
    host.close();
    UiTest::TearDown();
  }
  static void push(SDL_Event event) { SDL_PushEvent(&event); }
  static SDL_Event keyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.keysym.mod = modifiers;
    return e;
  }
  static SDL_Event button(Uint8 which) {
    SDL_Event e = mouse(SDL_MOUSEBUTTONDOWN, 10, 10);
    e.button.button = which;
    return e;
  }
  // Feeds one event through the window and lets what it started settle.
  bool feed(SDL_Event event) {
    push(event);
    const bool open = host.step(0);
    driver.settle();
    return open;
  }
  static SDL_Event mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    return e;
  }

  std::shared_ptr<ui::ViewController> screen;
  WindowHost host;
};

TEST_F(WindowHostTest, ClicksAndTypingReachTheApplicationAndChangesAreRedrawn) {
  ASSERT_TRUE(host.open({"test", 1}));
  const auto firstFrames = host.framesDrawn();
  EXPECT_GE(firstFrames, 1u);

  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  screen->view()->addSubview(field);
  EXPECT_TRUE(host.step(0));
  EXPECT_GT(host.framesDrawn(), firstFrames) << "the new field is drawn";
  const auto settled = host.framesDrawn();
  EXPECT_TRUE(host.step(0));
  EXPECT_EQ(host.framesDrawn(), settled) << "nothing changed: no frame";

  // One point is one pixel at zoom 1.
  push(mouse(SDL_MOUSEBUTTONDOWN, 60, 120));
  push(mouse(SDL_MOUSEBUTTONUP, 60, 120));
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  SDL_strlcpy(text.text.text, "你好", sizeof text.text.text);
  push(text);
  EXPECT_TRUE(host.step(0));
  EXPECT_TRUE(field->isEditing());
  EXPECT_EQ(field->text(), "你好");

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(host.step(0));
  EXPECT_FALSE(host.isOpen());
}

TEST(WindowHostScale, TheWindowFitsTheDisplaysUsableHeightKeepingTheAspect) {
  const ui::Size phone{320, 568};  // shown at 2 pixels a point: 640 x 1136
  const struct {
    const char* display;
    int usableWidth, usableHeight;
    double zoom;
  } cases[] = {
      {"1080 lines under a 27-pixel panel", 1920, 1053, 1.78},
      {"1080 lines, no panel", 1920, 1080, 1.83},
      {"1440 lines: the scale setting", 2560, 1400, 2},
      {"768 lines", 1366, 740, 1.23},
      {"a narrow portrait display", 600, 1900, 1.87},
  };
  for (const auto& c : cases) {
    const double zoom = WindowHost::fittingZoom(phone, 2, c.usableWidth, c.usableHeight);
    EXPECT_DOUBLE_EQ(zoom, c.zoom) << c.display;
    EXPECT_LE(phone.height * zoom + WindowHost::kFrameAllowance, c.usableHeight) << c.display;
    EXPECT_LE(phone.width * zoom, c.usableWidth) << c.display;
  }
}

TEST_F(WindowHostTest, OpensToFitTheDisplayAndThePictureFollowsAResize) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  screen->view()->addSubview(field);
  ASSERT_TRUE(host.open({"test"}));
  // SDL's display-less driver offers a display of 1024 x 768 pixels.
  EXPECT_LE(host.windowHeight() + WindowHost::kFrameAllowance, 768);
  EXPECT_NEAR(double(host.windowWidth()) / host.windowHeight(), 320.0 / 568, 0.005);
  EXPECT_NEAR(host.zoom(), host.windowHeight() / 568.0, 0.01);

  // Twice as wide as the aspect needs: the picture keeps its shape in the
  // middle, and clicks land where it shows.
  SDL_Event resize{};
  resize.type = SDL_WINDOWEVENT;
  resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
  resize.window.data1 = 1280;
  resize.window.data2 = 1136;
  push(resize);
  const auto frames = host.framesDrawn();
  EXPECT_TRUE(host.step(0));
  EXPECT_DOUBLE_EQ(host.zoom(), 2);
  EXPECT_GT(host.framesDrawn(), frames) << "drawn again at the new size";
  const int left = (1280 - 640) / 2;
  push(mouse(SDL_MOUSEBUTTONDOWN, left + 2 * 60, 2 * 120));
  push(mouse(SDL_MOUSEBUTTONUP, left + 2 * 60, 2 * 120));
  EXPECT_TRUE(host.step(0));
  EXPECT_TRUE(field->isEditing());
}

// A navigation stack with a second screen pushed, shown in the window.
class WindowHostBackTest : public WindowHostTest {
 protected:
  void SetUp() override {
    WindowHostTest::SetUp();
    stack = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    showWindow(stack);
    ASSERT_TRUE(host.open({"test", 1}));
  }
  void pushSecond() {
    stack->pushViewController(std::make_shared<ui::ViewController>(), false);
    driver.settle();
  }
  std::shared_ptr<ui::NavigationController> stack;
};

TEST_F(WindowHostBackTest, EscapeAltLeftAndTheBackButtonPressTheBackItem) {
  const struct {
    const char* what;
    SDL_Event event;
  } cases[] = {
      {"Escape", keyDown(SDLK_ESCAPE)},
      {"Alt+Left", keyDown(SDLK_LEFT, KMOD_LALT)},
      {"the pointer's back button", button(SDL_BUTTON_X1)},
  };
  for (const auto& c : cases) {
    pushSecond();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(feed(c.event));
    EXPECT_EQ(stack->viewControllers().size(), 1u) << c.what;
    EXPECT_TRUE(feed(c.event)) << "the root has no back item: nothing happens";
    EXPECT_EQ(stack->viewControllers().size(), 1u) << c.what;
  }
  pushSecond();
  EXPECT_TRUE(feed(keyDown(SDLK_LEFT)));
  EXPECT_EQ(stack->viewControllers().size(), 2u) << "Left alone is a caret key";

  // A view laid over the bar (as the sign-in screen over the tabs) hides its
  // back item from the keys too.
  auto cover = std::make_shared<ui::View>(window_->bounds());
  window_->addSubview(cover);
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_EQ(stack->viewControllers().size(), 2u);
  cover->removeFromSuperview();

  // Editing ends first, then the screen goes back.
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  stack->topViewController()->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(stack->viewControllers().size(), 2u);
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_EQ(stack->viewControllers().size(), 1u);
}

TEST_F(WindowHostBackTest, EscapeAndReturnAnswerTheFrontAlert) {
  struct Record : ui::AlertViewDelegate {
    void clickedButtonAtIndex(ui::AlertView&, int index) override { clicked.push_back(index); }
    std::vector<int> clicked;
  };
  auto record = std::make_shared<Record>();
  pushSecond();
  const struct {
    const char* what;
    std::optional<std::string> cancel;
    std::vector<std::string> others;
    SDL_Keycode key;
    int pressed;  // -1: the alert stays up
  } cases[] = {
      {"Escape: the cancel button", "取消", {"确定"}, SDLK_ESCAPE, 0},
      {"Return: the button beside cancel", "取消", {"确定"}, SDLK_RETURN, 1},
      {"Return: the only button", std::nullopt, {"确定"}, SDLK_RETURN, 0},
      {"Return: the only button, a cancel", "知道了", {}, SDLK_RETURN, 0},
      {"Escape: no cancel to press", std::nullopt, {"确定"}, SDLK_ESCAPE, -1},
      {"Return: no default among three", "取消", {"一", "二"}, SDLK_RETURN, -1},
  };
  for (const auto& c : cases) {
    record->clicked.clear();
    auto alert = std::make_shared<ui::AlertView>("", c.what, record, c.cancel, c.others);
    alert->show();
    driver.settle();
    EXPECT_TRUE(feed(keyDown(c.key)));
    if (c.pressed >= 0) {
      EXPECT_EQ(record->clicked, std::vector<int>{c.pressed}) << c.what;
      EXPECT_FALSE(alert->isVisible()) << c.what;
    } else {
      EXPECT_TRUE(record->clicked.empty()) << c.what;
      EXPECT_TRUE(alert->isVisible()) << c.what;
      alert->dismissWithClickedButtonIndex(0, false);
    }
    EXPECT_EQ(stack->viewControllers().size(), 2u) << c.what << ": the screen under it stays";
  }

  // A pop-up of the screen's own that can be cancelled goes before the
  // screen does.
  struct PopUp : ui::View {
    using View::View;
    bool accessibilityPerformEscape() override {
      removeFromSuperview();
      return true;
    }
  };
  auto popUp = std::make_shared<PopUp>(ui::Rect{40, 200, 240, 200});
  window_->addSubview(popUp);
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_EQ(popUp->superview(), nullptr);
  EXPECT_EQ(stack->viewControllers().size(), 2u);
}

TEST_F(WindowHostBackTest, CtrlQEndsTheApplication) {
  struct Delegate : ui::ApplicationDelegate {
    void applicationWillTerminate(ui::Application&) override { ++ends; }
    int ends = 0;
  };
  auto delegate = std::make_shared<Delegate>();
  ui::Application::shared().setDelegate(delegate);
  EXPECT_TRUE(feed(keyDown(SDLK_q)));
  EXPECT_TRUE(host.isOpen()) << "q alone is a letter";
  push(keyDown(SDLK_q, KMOD_LCTRL));
  EXPECT_FALSE(host.step(0));
  EXPECT_FALSE(host.isOpen());
  EXPECT_EQ(delegate->ends, 1);
}

TEST_F(WindowHostTest, WithoutADisplayNothingOpens) {
  unsetenv("SDL_VIDEODRIVER");
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (display || wayland) GTEST_SKIP() << "this machine has a display";
  EXPECT_FALSE(WindowHost::displayAvailable());
  EXPECT_FALSE(host.open({}));
}

}  // namespace
}  // namespace platform::render
