#include "platform/render/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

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
