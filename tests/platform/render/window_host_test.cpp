#include "platform/render/window_host.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/foundation/notification_center.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/session_bus.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/layer.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/picker_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/table_view_cell.h"
#include "platform/ui/testing/ui_test.h"
#include "platform/ui/text_undo.h"
#include "platform/ui/text_view.h"
#include "platform/ui/unsent_work.h"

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
  static SDL_Event motion(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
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

  // Typed work would be asked about first (discard_question.h).
  field->setText("");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  EXPECT_FALSE(host.step(0));
  EXPECT_FALSE(host.isOpen());
}

// Idle, the window neither draws nor looks around: it waits for an event, the
// next task due, or a task posted from another thread.
TEST_F(WindowHostTest, AnIdleWindowDrawsNothingAndAPostEndsItsWaitAtOnce) {
  using Clock = std::chrono::steady_clock;
  auto secondsSince = [](Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  ASSERT_TRUE(host.open({"test", 1}));
  driver.settle();
  EXPECT_TRUE(host.step(0));
  const auto frames = host.framesDrawn();
  auto start = Clock::now();
  EXPECT_TRUE(host.step(0.6));
  EXPECT_GE(secondsSince(start), 0.5) << "nothing came to end the wait";
  EXPECT_EQ(host.framesDrawn(), frames) << "nothing changed: no frame";

  bool ran = false;
  std::thread poster([&ran] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    RunLoop::main().post([&ran] { ran = true; });
  });
  start = Clock::now();
  EXPECT_TRUE(host.step(30));
  poster.join();
  EXPECT_TRUE(ran);
  EXPECT_LT(secondsSince(start), 10) << "the post did not end the wait";
}

// A spinner turns by its layer's animation alone: while one moves, frames
// come a few times a second without any view changing; once it stops, none.
TEST_F(WindowHostTest, AMovingLayerAnimationIsDrawnAFewTimesASecond) {
  ASSERT_TRUE(host.open({"test", 1}));
  auto spinner = std::make_shared<ui::View>(ui::Rect{100, 100, 40, 40});
  spinner->setBackgroundColor(ui::Color::grayColor());
  screen->view()->addSubview(spinner);
  ui::LayerAnimation turn;
  turn.keyPath = "transform.rotation.z";
  turn.toValue = 2 * M_PI;
  turn.duration = 1;
  turn.repeatCount = ui::LayerAnimation::kForever;
  spinner->layer().addAnimation(turn, "spin");
  EXPECT_TRUE(host.step(0));
  auto frames = host.framesDrawn();
  EXPECT_TRUE(host.step(0.6));
  EXPECT_TRUE(host.step(0.6));
  EXPECT_GE(host.framesDrawn(), frames + 2);

  spinner->layer().removeAnimation("spin");
  EXPECT_TRUE(host.step(0));
  frames = host.framesDrawn();
  EXPECT_TRUE(host.step(0.6));
  EXPECT_EQ(host.framesDrawn(), frames);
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

// The window as the desktop shows it: the picture lies in the middle of
// whatever size the window is given (maximised, tall or wide), and the
// window never gets smaller than the phone's screen at a pixel a point.
TEST_F(WindowHostTest, ThePictureStaysInTheMiddleOfAnySizeAndTheWindowHasAMinimum) {
  screen->view()->setBackgroundColor(ui::Color::whiteColor());
  ASSERT_TRUE(host.open({"test"}));
  SDL_Window* window = nullptr;  // the plug-in's, through the same SDL
  for (Uint32 id = 1; id < 64 && !window; ++id) window = SDL_GetWindowFromID(id);
  ASSERT_NE(window, nullptr);
  int leastWidth = 0, leastHeight = 0;
  SDL_GetWindowMinimumSize(window, &leastWidth, &leastHeight);
  EXPECT_EQ(leastWidth, 320);
  EXPECT_EQ(leastHeight, 568);

  // What the window shows: the box of its pixels that are not black.
  struct Box {
    int left = -1, top = -1, right = -1, bottom = -1;
  };
  auto picture = [&] {
    Box box;
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    if (!shown) return box;
    for (int y = 0; y < shown->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const char*>(shown->pixels) +
                                                        y * shown->pitch);
      for (int x = 0; x < shown->w; ++x) {
        if ((row[x] & 0xFFFFFF) == 0) continue;
        if (box.top < 0) box.top = y;
        box.bottom = y + 1;
        if (box.left < 0 || x < box.left) box.left = x;
        box.right = std::max(box.right, x + 1);
      }
    }
    return box;
  };
  const struct {
    const char* what;
    int askedWidth, askedHeight;  // as the desktop asks
    int width, height;            // as the window becomes
  } sizes[] = {
      {"maximised on a wide display", 1600, 900, 1600, 900},
      {"tall and narrow", 400, 1400, 400, 1400},
      {"dragged smaller than the least", 100, 100, 320, 568},
  };
  for (const auto& size : sizes) {
    SDL_SetWindowSize(window, size.askedWidth, size.askedHeight);
    EXPECT_TRUE(host.step(0));
    EXPECT_EQ(host.windowWidth(), size.width) << size.what;
    EXPECT_EQ(host.windowHeight(), size.height) << size.what;
    const double zoom = std::min(size.width / 320.0, size.height / 568.0);
    const int width = static_cast<int>(std::ceil(320 * zoom - 1e-6));
    const int height = static_cast<int>(std::ceil(568 * zoom - 1e-6));
    const Box box = picture();
    EXPECT_NEAR(box.left, (size.width - width) / 2, 1) << size.what;
    EXPECT_NEAR(box.right, (size.width + width) / 2, 1) << size.what;
    EXPECT_NEAR(box.top, (size.height - height) / 2, 1) << size.what;
    EXPECT_NEAR(box.bottom, (size.height + height) / 2, 1) << size.what;
  }
}

// Text fields typed into from the desktop's keyboard.
class WindowHostEditingTest : public WindowHostTest {
 protected:
  void SetUp() override {
    WindowHostTest::SetUp();
    ASSERT_TRUE(host.open({"test", 1}));
  }
  std::shared_ptr<ui::TextField> addField(ui::Rect frame, std::string text = "") {
    auto field = std::make_shared<ui::TextField>(frame);
    field->setText(std::move(text));
    screen->view()->addSubview(field);
    return field;
  }
  void typeText(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    feed(e);
  }
  void click(ui::Point at) {
    push(mouse(SDL_MOUSEBUTTONDOWN, int(at.x), int(at.y)));
    feed(mouse(SDL_MOUSEBUTTONUP, int(at.x), int(at.y)));
  }
  static std::string clipboard() {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }
};

TEST_F(WindowHostEditingTest, TabMovesThroughTheFieldsInReadingOrder) {
  auto third = addField({20, 300, 200, 40});
  auto first = addField({20, 100, 120, 40});
  auto second = addField({180, 102, 120, 40});  // the same row, to the right
  auto disabled = addField({20, 200, 200, 40});
  disabled->setEnabled(false);
  auto hidden = addField({20, 250, 200, 40});
  hidden->setHidden(true);

  const struct {
    Uint16 modifiers;
    std::shared_ptr<ui::TextField> focused;
  } steps[] = {
      {KMOD_NONE, first}, {KMOD_NONE, second},  {KMOD_NONE, third},
      {KMOD_NONE, first}, {KMOD_LSHIFT, third}, {KMOD_LSHIFT, second},
  };
  for (const auto& step : steps) {
    feed(keyDown(SDLK_TAB, step.modifiers));
    EXPECT_TRUE(step.focused->isEditing()) << "at " << step.focused->frame().y();
  }

  // A panel laid over the screen (as the sign-in screen over the tabs)
  // keeps Tab among its own fields.
  auto panel = std::make_shared<ui::View>(window_->bounds());
  auto onPanel = std::make_shared<ui::TextField>(ui::Rect{20, 400, 200, 40});
  panel->addSubview(onPanel);
  window_->addSubview(panel);
  feed(keyDown(SDLK_TAB));
  EXPECT_TRUE(onPanel->isEditing());
  feed(keyDown(SDLK_TAB));
  EXPECT_TRUE(onPanel->isEditing()) << "round to itself";
}

TEST_F(WindowHostEditingTest, ClicksAndCaretKeysPlaceTheCaretAndShiftSelects) {
  auto field = addField({20, 100, 280, 40}, "王小明abc");
  click({60, 120});
  ASSERT_TRUE(field->isEditing());
  const double x = 20 + ui::measureText("王小", field->font()).width;
  click({x, 120});
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{2, 0})) << "a click places the caret";
  typeText("大");
  EXPECT_EQ(field->text(), "王小大明abc");

  const struct {
    SDL_Keycode key;
    Uint16 modifiers;
    ui::TextRange selected;
  } steps[] = {
      {SDLK_HOME, KMOD_NONE, {0, 0}},    {SDLK_RIGHT, KMOD_NONE, {1, 0}},
      {SDLK_RIGHT, KMOD_LSHIFT, {1, 1}}, {SDLK_RIGHT, KMOD_LSHIFT, {1, 2}},
      {SDLK_LEFT, KMOD_NONE, {1, 0}},    {SDLK_END, KMOD_LSHIFT, {1, 6}},
      {SDLK_END, KMOD_NONE, {7, 0}},     {SDLK_LEFT, KMOD_NONE, {6, 0}},
      {SDLK_RIGHT, KMOD_NONE, {7, 0}},   {SDLK_RIGHT, KMOD_NONE, {7, 0}},
  };
  for (const auto& step : steps) {
    feed(keyDown(step.key, step.modifiers));
    EXPECT_EQ(field->selectedRange(), step.selected)
        << SDL_GetKeyName(step.key) << " ends at " << step.selected.location;
  }
  feed(keyDown(SDLK_HOME));
  feed(keyDown(SDLK_RIGHT, KMOD_LSHIFT));
  typeText("张");
  EXPECT_EQ(field->text(), "张小大明abc") << "typing replaces the selection";
  feed(keyDown(SDLK_DELETE));
  feed(keyDown(SDLK_BACKSPACE));
  EXPECT_EQ(field->text(), "大明abc");
}

TEST_F(WindowHostEditingTest, CopyCutAndPasteGoThroughTheDesktopClipboard) {
  auto field = addField({20, 100, 280, 40}, "110105");
  auto secret = addField({20, 200, 280, 40}, "123456");
  secret->setSecureTextEntry(true);
  SDL_SetClipboardText("before");

  click({60, 220});
  ASSERT_TRUE(secret->isEditing());
  feed(keyDown(SDLK_a, KMOD_LCTRL));
  EXPECT_EQ(secret->selectedRange(), (ui::TextRange{0, 6}));
  feed(keyDown(SDLK_c, KMOD_LCTRL));
  feed(keyDown(SDLK_x, KMOD_LCTRL));
  EXPECT_EQ(clipboard(), "before") << "a secure field never copies or cuts";
  EXPECT_EQ(secret->text(), "123456");

  click({250, 120});  // beyond the text's end
  ASSERT_TRUE(field->isEditing());
  feed(keyDown(SDLK_HOME, KMOD_LSHIFT));
  feed(keyDown(SDLK_c, KMOD_LCTRL));
  EXPECT_EQ(clipboard(), "110105");
  feed(keyDown(SDLK_END));
  feed(keyDown(SDLK_v, KMOD_LCTRL));
  EXPECT_EQ(field->text(), "110105110105");
  feed(keyDown(SDLK_a, KMOD_LCTRL));
  feed(keyDown(SDLK_x, KMOD_LCTRL));
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(clipboard(), "110105110105");

  // Something copied elsewhere, with its line break: one change, one line.
  struct Numbers : ui::TextFieldDelegate {
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange,
                                       const std::string& text) override {
      changes.push_back(text);
      return text.find_first_not_of("0123456789X") == std::string::npos;
    }
    std::vector<std::string> changes;
  };
  auto numbers = std::make_shared<Numbers>();
  field->setDelegate(numbers);
  SDL_SetClipboardText("11010519850315232X\r\n");
  feed(keyDown(SDLK_v, KMOD_LCTRL));
  EXPECT_EQ(field->text(), "11010519850315232X");
  SDL_SetClipboardText("1101 0519");
  feed(keyDown(SDLK_v, KMOD_LCTRL));
  EXPECT_EQ(field->text(), "11010519850315232X") << "the field's rules refuse it whole";
  EXPECT_EQ(numbers->changes, (std::vector<std::string>{"11010519850315232X", "1101 0519"}));
}

// Ctrl+Z takes the person's changes back a step at a time (a typed word, a
// run of deletions, a replaced selection), Ctrl+Shift+Z and Ctrl+Y do them
// again, in a field and in a text view alike; every step is heard as a
// change, so what the input shows is what its screen reads and sends.
TEST_F(WindowHostEditingTest, CtrlZUndoesAndCtrlShiftZRedoesAStepAtATime) {
  struct Heard : ui::TextViewDelegate {
    void textViewDidChange(ui::TextView& view) override { texts.push_back(view.text()); }
    std::vector<std::string> texts;
  };
  auto heard = std::make_shared<Heard>();
  auto field = addField({20, 100, 280, 40});
  field->addAction(ui::kControlEventEditingChanged,
                   [&](ui::Control&) { heard->texts.push_back(field->text()); });
  auto notes = std::make_shared<ui::TextView>(ui::Rect{20, 200, 280, 100});
  notes->setDelegate(heard);
  screen->view()->addSubview(notes);
  const struct {
    const char* what;
    ui::Point at;
    std::function<std::string()> text;
    std::function<ui::TextRange()> selected;
  } inputs[] = {
      {"a field", {60, 120}, [&] { return field->text(); }, [&] { return field->selectedRange(); }},
      {"a text view",
       {60, 220},
       [&] { return notes->text(); },
       [&] { return notes->selectedRange(); }},
  };
  const Uint16 ctrl = KMOD_LCTRL, ctrlShift = KMOD_LCTRL | KMOD_LSHIFT;
  for (const auto& input : inputs) {
    click(input.at);
    for (const char* typed : {"王", "小", "明", " ", "a", "b", "c"}) typeText(typed);
    feed(keyDown(SDLK_BACKSPACE));
    feed(keyDown(SDLK_BACKSPACE));
    ASSERT_EQ(input.text(), "王小明 a") << input.what;
    heard->texts.clear();
    const struct {
      SDL_Keycode key;
      Uint16 modifiers;
      const char* text;  // after the key
    } steps[] = {
        {SDLK_z, ctrl, "王小明 abc"},  // the two deletions, one step
        {SDLK_z, ctrl, "王小明 "},     // the last word
        {SDLK_z, ctrl, ""},            // the first word and its space
        {SDLK_z, ctrl, ""},            // nothing before it
        {SDLK_z, ctrlShift, "王小明 "},
        {SDLK_y, ctrl, "王小明 abc"},
        {SDLK_z, KMOD_NONE, "王小明 abc"},  // z alone is no undo
    };
    std::vector<std::string> expected;
    std::string shown = input.text();
    for (const auto& step : steps) {
      feed(keyDown(step.key, step.modifiers));
      EXPECT_EQ(input.text(), step.text) << input.what << ": " << SDL_GetKeyName(step.key);
      if (shown != step.text) expected.push_back(shown = step.text);
    }
    EXPECT_EQ(heard->texts, expected) << input.what << ": every step is heard, and only they";

    // A new change drops what was undone; a replaced selection comes back
    // selected.
    typeText("d");
    EXPECT_EQ(input.text(), "王小明 abcd") << input.what;
    feed(keyDown(SDLK_z, ctrlShift));
    EXPECT_EQ(input.text(), "王小明 abcd") << input.what << ": nothing to redo";
    feed(keyDown(SDLK_a, ctrl));
    typeText("新");
    EXPECT_EQ(input.text(), "新") << input.what;
    feed(keyDown(SDLK_z, ctrl));
    EXPECT_EQ(input.text(), "王小明 abcd") << input.what;
    EXPECT_EQ(input.selected(), (ui::TextRange{0, 8})) << input.what;
    // A caret move ends a typing run: the letters after it are a step.
    feed(keyDown(SDLK_END));
    typeText("e");
    feed(keyDown(SDLK_LEFT));
    typeText("f");
    feed(keyDown(SDLK_z, ctrl));
    EXPECT_EQ(input.text(), "王小明 abcde") << input.what;
  }
}

// What undo keeps: nothing of a secret, nothing from before the text was
// set in code, and at most its bound of steps; an undo the input's
// delegate refuses changes nothing and stays to be done.
TEST_F(WindowHostEditingTest, UndoKeepsNoSecretAndIsBounded) {
  auto secret = addField({20, 100, 280, 40});
  secret->setSecureTextEntry(true);
  click({60, 120});
  typeText("123456");
  feed(keyDown(SDLK_z, KMOD_LCTRL));
  EXPECT_EQ(secret->text(), "123456") << "a secure field keeps no history";

  auto field = addField({20, 200, 280, 40});
  click({60, 220});
  typeText("ab");
  field->setText("set in code");
  feed(keyDown(SDLK_z, KMOD_LCTRL));
  EXPECT_EQ(field->text(), "set in code");

  struct Gate : ui::TextFieldDelegate {
    bool shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string&) override {
      return open;
    }
    bool open = true;
  };
  auto gate = std::make_shared<Gate>();
  field->setDelegate(gate);
  field->setText("");
  // Each word is a step: one more than the bound.
  for (size_t i = 0; i <= ui::TextUndo::kMaxSteps; ++i) typeText(i % 2 ? "b " : "a ");
  const std::string typed = field->text();
  gate->open = false;
  EXPECT_FALSE(field->undo()) << "refused";
  EXPECT_EQ(field->text(), typed);
  gate->open = true;
  size_t undone = 0;
  while (field->undo()) ++undone;
  EXPECT_EQ(undone, ui::TextUndo::kMaxSteps);
  EXPECT_EQ(field->text(), "a ") << "the oldest step went first";
}

// A press and drag in a field selects its text, as on a desktop, whether
// the field was being edited or not, and either way along the text; the
// scroll view the field lies in stays where it is.
TEST_F(WindowHostEditingTest, ADragInAFieldSelectsItsText) {
  auto scroll = std::make_shared<ui::ScrollView>(ui::Rect{0, 80, 320, 200});
  scroll->setContentSize({320, 1000});
  screen->view()->addSubview(scroll);
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 20, 280, 40});
  field->setText("王小明abc");
  scroll->addSubview(field);
  auto at = [&](const char* before) { return 20 + ui::measureText(before, field->font()).width; };
  auto drag = [&](double fromX, double toX) {
    push(mouse(SDL_MOUSEBUTTONDOWN, int(fromX), 120));
    for (double x = fromX; fromX < toX ? x < toX : x > toX; x += fromX < toX ? 5 : -5)
      push(motion(int(x), 121));
    push(motion(int(toX), 121));
    feed(mouse(SDL_MOUSEBUTTONUP, int(toX), 121));
  };
  drag(at("王") + 1, at("王小明a") + 1);
  ASSERT_TRUE(field->isEditing()) << "the press began the editing";
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{1, 3}));
  EXPECT_EQ(scroll->contentOffset().y, 0);
  feed(keyDown(SDLK_c, KMOD_LCTRL));
  EXPECT_EQ(clipboard(), "小明a");

  drag(at("王小明ab") + 1, 21);  // leftwards, to the start
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{0, 5}));
  feed(keyDown(SDLK_RIGHT, KMOD_LSHIFT));
  EXPECT_EQ(field->selectedRange(), (ui::TextRange{1, 4})) << "anchored where the drag began";
  typeText("大");
  EXPECT_EQ(field->text(), "王大c");
}

TEST_F(WindowHostEditingTest, TheDesktopsKeysTypeAndNoOnScreenKeyboardCoversTheScreen) {
  auto first = addField({20, 100, 280, 40});
  auto second = addField({20, 200, 280, 40});
  auto& keyboard = ui::Keyboard::shared();
  bool keysCameUp = false;
  platform::NotificationCenter::defaultCenter().addObserver(
      this, ui::kKeyboardWillShowNotification,
      [&](const platform::Notification&) { keysCameUp = true; });
  click({60, 120});
  EXPECT_TRUE(first->isEditing());
  EXPECT_FALSE(keyboard.isVisible()) << "a click alone: no phone keys in the window";
  EXPECT_EQ(keyboard.coveredHeight(), 0) << "screens make no room for keys not there";
  typeText("a");
  EXPECT_EQ(first->text(), "a");
  feed(keyDown(SDLK_TAB));
  EXPECT_TRUE(second->isEditing());
  EXPECT_FALSE(keyboard.isVisible()) << "nor for the fields that follow";
  EXPECT_FALSE(keysCameUp);
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// The wheel, drags and the pointer over a scroll view and a picker.
class WindowHostPointerTest : public WindowHostTest {
 protected:
  void SetUp() override {
    WindowHostTest::SetUp();
    ASSERT_TRUE(host.open({"test", 1}));
    list = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, 320, 300});
    list->setContentSize({320, 1000});
    list->setDelegate(record);
    screen->view()->addSubview(list);
  }
  // Turns the wheel; nothing else happens meanwhile (no time passes).
  void turn(int x, int y, int notches) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = notches;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    push(e);
    host.step(0);
  }
  struct Record : ui::ScrollViewDelegate {
    void scrollViewDidEndDragging(ui::ScrollView& s, bool) override {
      releasedAt.push_back(s.contentOffset().y);
    }
    void scrollViewDidWheelPastEdge(ui::ScrollView& s) override {
      pushes.push_back(s.wheelPush().y);
    }
    std::vector<double> releasedAt;
    std::vector<double> pushes;
  };
  std::shared_ptr<Record> record = std::make_shared<Record>();
  std::shared_ptr<ui::ScrollView> list;
};

TEST_F(WindowHostPointerTest, TheWheelScrollsThreeLinesANotchAndStopsAtTheEdgesTellingThePush) {
  // Three lines of text a notch where the list shows no label.
  const double lines =
      HostInput::kWheelRows * ui::Font::systemFont(HostInput::kBodyTextSize).lineHeight();
  turn(100, 100, -1);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, lines);
  turn(100, 100, -2);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 3 * lines);
  EXPECT_TRUE(record->releasedAt.empty()) << "the notches are one drag";
  driver.wait(ui::ScrollView::kWheelRelease);
  ASSERT_EQ(record->releasedAt.size(), 1u);
  EXPECT_DOUBLE_EQ(record->releasedAt.front(), 3 * lines);

  // Over a table of tall rows a notch moves as far: three lines, not three
  // of its rows.
  struct Rows : ui::TableViewDataSource {
    int numberOfRowsInSection(ui::TableView&, int) override { return 50; }
    ui::TableViewCellPtr cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
      return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    }
  };
  auto rows = std::make_shared<Rows>();
  auto table = std::make_shared<ui::TableView>(ui::Rect{0, 320, 320, 200});
  table->setRowHeight(60);
  table->setDataSource(rows);
  screen->view()->addSubview(table);
  table->reloadData();
  turn(100, 400, -1);
  turn(100, 400, 1);
  turn(100, 400, -2);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 2 * lines);
  EXPECT_DOUBLE_EQ(list->contentOffset().y, 3 * lines) << "only the list under the pointer moves";
  driver.wait(ui::ScrollView::kWheelRelease);

  // On to the end: the notch that reaches it stops there, and the notches
  // that find the list resting at its end move nothing past it, each told
  // as a push past the edge (where a list loads more).
  list->setContentOffset({0, 700 - lines / 2});
  record->releasedAt.clear();
  turn(100, 100, -1);
  EXPECT_EQ(list->contentOffset().y, 700);
  EXPECT_TRUE(record->pushes.empty()) << "the notch that reached the end is no push";
  for (int i = 0; i < 3; ++i) {
    turn(100, 100, -1);
    EXPECT_EQ(list->contentOffset().y, 700) << "no blank space past the end";
  }
  EXPECT_EQ(record->pushes, (std::vector<double>{lines, lines, lines}));
  driver.wait(ui::ScrollView::kWheelRelease + ui::ScrollView::kSettleDuration + 0.1);
  EXPECT_EQ(record->releasedAt, std::vector<double>{700});
  EXPECT_EQ(list->contentOffset().y, 700);

  // And at the top, the same the other way.
  record->pushes.clear();
  list->setContentOffset({0, lines / 2});
  turn(100, 100, 1);
  turn(100, 100, 1);
  EXPECT_EQ(list->contentOffset().y, 0);
  EXPECT_EQ(record->pushes, std::vector<double>{-lines});
}

// With no field being edited, the scrolling keys move the list under the
// pointer: a row, a screenful less a row, to either end; never past them.
TEST_F(WindowHostPointerTest, TheScrollingKeysMoveTheListUnderThePointer) {
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 400, 200, 40});
  screen->view()->addSubview(field);
  feed(motion(100, 450));
  feed(keyDown(SDLK_DOWN));
  EXPECT_EQ(list->contentOffset().y, 0) << "the pointer is over no list";

  feed(motion(100, 150));
  const struct {
    SDL_Keycode key;
    double offset;
  } steps[] = {
      {SDLK_DOWN, 40}, {SDLK_DOWN, 80},      {SDLK_PAGEDOWN, 80 + 260}, {SDLK_UP, 300},
      {SDLK_END, 700}, {SDLK_PAGEDOWN, 700}, {SDLK_DOWN, 700},          {SDLK_PAGEUP, 440},
      {SDLK_HOME, 0},  {SDLK_UP, 0},         {SDLK_PAGEUP, 0},          {SDLK_END, 700},
  };
  for (const auto& step : steps) {
    push(keyDown(step.key));
    host.step(0);  // no time passes: a pull past an edge would show
    EXPECT_EQ(list->contentOffset().y, step.offset) << SDL_GetKeyName(step.key);
  }
  driver.wait(ui::ScrollView::kWheelRelease + ui::ScrollView::kSettleDuration);
  EXPECT_EQ(list->contentOffset().y, 700) << "nothing to settle back from";
  EXPECT_FALSE(record->releasedAt.empty()) << "the list hears its drags end, as for the wheel";

  // A field being edited takes the keys for its caret.
  push(mouse(SDL_MOUSEBUTTONDOWN, 60, 420));
  feed(mouse(SDL_MOUSEBUTTONUP, 60, 420));
  ASSERT_TRUE(field->isEditing());
  feed(motion(100, 150));
  feed(keyDown(SDLK_HOME));
  feed(keyDown(SDLK_PAGEUP));
  EXPECT_EQ(list->contentOffset().y, 700);
}

TEST_F(WindowHostPointerTest, APickersWheelTurnsARowANotch) {
  struct Wheel : ui::PickerViewDataSource, ui::PickerViewDelegate {
    int numberOfComponentsInPickerView(ui::PickerView&) override { return 1; }
    int numberOfRowsInComponent(ui::PickerView&, int) override { return 12; }
    void didSelectRow(ui::PickerView&, int row, int) override { told.push_back(row); }
    std::vector<int> told;
  };
  auto months = std::make_shared<Wheel>();
  auto picker = std::make_shared<ui::PickerView>(ui::Rect{0, 320, 320, 216});
  picker->setDataSource(months);
  picker->setDelegate(months);
  screen->view()->addSubview(picker);
  turn(160, 420, -2);
  turn(160, 420, 1);
  turn(160, 420, 5);
  EXPECT_EQ(months->told, (std::vector<int>{2, 1, 0})) << "held at the first row";
  EXPECT_EQ(list->contentOffset().y, 0) << "the list under it stays";
  // The arrows turn it a row too; the other scrolling keys leave it.
  months->told.clear();
  for (SDL_Keycode key : {SDLK_DOWN, SDLK_DOWN, SDLK_UP, SDLK_PAGEDOWN, SDLK_END})
    feed(keyDown(key));
  EXPECT_EQ(months->told, (std::vector<int>{1, 2, 1}));
  EXPECT_EQ(list->contentOffset().y, 0);
}

TEST_F(WindowHostPointerTest, ADragLetGoWhileMovingGlidesOnAndARestedOneStops) {
  auto drag = [&](bool restFirst) {
    auto send = [this](SDL_Event event) {
      push(event);
      host.step(0);
    };
    list->setContentOffset({0, 0});
    send(mouse(SDL_MOUSEBUTTONDOWN, 100, 250));
    for (int y = 240; y >= 140; y -= 20) {
      driver.wait(1.0 / 60);  // 20 points a frame: 1200 points a second
      send(motion(100, y));
    }
    if (restFirst) driver.wait(0.3);
    send(mouse(SDL_MOUSEBUTTONUP, 100, 140));
    const double released = list->contentOffset().y;
    driver.wait(ui::ScrollView::kGlideDuration + 0.1);
    return std::pair{released, list->contentOffset().y};
  };
  const auto [released, rested] = drag(false);
  EXPECT_EQ(released, 110);
  EXPECT_GT(rested, released + 100) << "it glided on";
  EXPECT_LE(rested, list->maximumContentOffset().y);
  const auto [stoppedAt, stayed] = drag(true);
  EXPECT_EQ(stayed, stoppedAt) << "a finger that rested leaves the content there";
}

// The pointer: an I-beam over a field that takes typing, a hand over what
// else acts on a click, the arrow elsewhere.
TEST_F(WindowHostPointerTest, ThePointerShowsWhatAClickDoes) {
  auto button = std::make_shared<ui::Button>(ui::Rect{20, 400, 100, 44});
  button->addAction(ui::kControlEventTouchUpInside, [](ui::Control&) {});  // it acts
  screen->view()->addSubview(button);
  auto off = std::make_shared<ui::Button>(ui::Rect{200, 400, 100, 44});
  off->setEnabled(false);
  screen->view()->addSubview(off);
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 320, 130, 40});
  screen->view()->addSubview(field);
  auto readOnly = std::make_shared<ui::TextField>(ui::Rect{170, 320, 130, 40});
  readOnly->setEnabled(false);
  screen->view()->addSubview(readOnly);
  auto notes = std::make_shared<ui::TextView>(ui::Rect{20, 460, 280, 60});
  screen->view()->addSubview(notes);
  using Shape = PointerShape;
  const struct {
    int x, y;
    Shape shape;
  } places[] = {{50, 420, Shape::Hand},  {160, 420, Shape::Arrow}, {250, 420, Shape::Arrow},
                {50, 100, Shape::Arrow}, {60, 340, Shape::IBeam},  {200, 340, Shape::Arrow},
                {60, 480, Shape::IBeam}, {50, 420, Shape::Hand}};
  for (const auto& place : places) {
    feed(motion(place.x, place.y));
    EXPECT_EQ(host.pointerShape(), place.shape) << place.x << "," << place.y;
  }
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

  // A field being edited is no pop-up: its editing ends and the screen goes
  // back at once. On the root, with no back item, the editing only ends.
  auto field = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  stack->topViewController()->view()->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_FALSE(field->isEditing());
  EXPECT_EQ(stack->viewControllers().size(), 1u);
  auto rootField = std::make_shared<ui::TextField>(ui::Rect{20, 100, 200, 40});
  stack->topViewController()->view()->addSubview(rootField);
  ASSERT_TRUE(rootField->becomeFirstResponder());
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_FALSE(rootField->isEditing());
  EXPECT_EQ(stack->viewControllers().size(), 1u);

  // Pressed twice while the screen slides back, Escape goes back once.
  pushSecond();
  pushSecond();
  ASSERT_EQ(stack->viewControllers().size(), 3u);
  push(keyDown(SDLK_ESCAPE));
  push(keyDown(SDLK_ESCAPE));
  EXPECT_TRUE(host.step(0));
  driver.settle();
  EXPECT_EQ(stack->viewControllers().size(), 2u);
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

// A screen holding typed work not sent yet: Ctrl+Q and the window's close
// ask once before the work goes. 取消 (or Escape) keeps the application and
// the work; 确定 (or Return) ends it. Escape leaving the screen asks the
// same. Without typed work nothing is asked.
TEST_F(WindowHostBackTest, TypedWorkNotSentIsLostOnlyOnceThePersonAgrees) {
  struct Delegate : ui::ApplicationDelegate {
    void applicationWillTerminate(ui::Application&) override { ++ends; }
    int ends = 0;
  };
  auto delegate = std::make_shared<Delegate>();
  ui::Application::shared().setDelegate(delegate);
  struct Form : ui::ViewController, ui::UnsentWork {
    bool holdsUnsentWork() const override { return typed; }
    bool typed = true;
  };
  auto form = std::make_shared<Form>();
  stack->pushViewController(form, false);
  driver.settle();
  auto question = [] {
    auto& app = ui::Application::shared();
    auto panel = app.hasAlertWindow() ? app.alertWindow().frontPanel() : nullptr;
    auto alert = std::dynamic_pointer_cast<ui::AlertView>(panel);
    return alert && alert->isVisible() ? alert->message() : std::string();
  };
  SDL_Event close{};
  close.type = SDL_QUIT;
  const struct {
    const char* what;
    SDL_Event event;
  } ways[] = {{"Ctrl+Q", keyDown(SDLK_q, KMOD_LCTRL)}, {"the window's close", close}};
  for (const auto& way : ways) {
    EXPECT_TRUE(feed(way.event)) << way.what << " ended without asking";
    EXPECT_EQ(question(), "放弃已填写的内容？") << way.what;
    EXPECT_TRUE(feed(way.event)) << way.what << " asked again ended it";
    EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));  // 取消
    EXPECT_EQ(question(), "") << way.what;
    EXPECT_TRUE(host.isOpen()) << way.what;
    EXPECT_EQ(delegate->ends, 0) << way.what;
  }
  // Escape leaving the screen asks too; 取消 keeps it.
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_EQ(question(), "放弃已填写的内容？");
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_EQ(stack->topViewController(), form) << "取消 left the screen";
  // Agreed: the application ends.
  EXPECT_TRUE(feed(keyDown(SDLK_q, KMOD_LCTRL)));
  push(keyDown(SDLK_RETURN));  // 确定
  EXPECT_FALSE(host.step(0));
  EXPECT_FALSE(host.isOpen());
  EXPECT_EQ(delegate->ends, 1);
}

TEST_F(WindowHostBackTest, WithNothingTypedEscapeLeavesWithoutAQuestion) {
  struct Form : ui::ViewController, ui::UnsentWork {
    bool holdsUnsentWork() const override { return false; }
  };
  stack->pushViewController(std::make_shared<Form>(), false);
  driver.settle();
  EXPECT_TRUE(feed(keyDown(SDLK_ESCAPE)));
  EXPECT_EQ(stack->viewControllers().size(), 1u);
  EXPECT_FALSE(ui::Application::shared().hasAlertWindow() &&
               ui::Application::shared().alertWindow().frontPanel());
}

// The click that brings the window to the front, with another window
// active, acts: the hint is there before SDL's video starts, so the window
// is made with it.
TEST_F(WindowHostTest, TheFirstClickIntoAnInactiveWindowActs) {
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "0");
  struct Seen {
    bool clickThrough = false;
    bool videoWasUp = false;
  } seen;
  auto note = [](void* data, const char*, const char*, const char* value) {
    auto* seen = static_cast<Seen*>(data);
    if (!value || std::string(value) != "1") return;
    seen->clickThrough = true;
    seen->videoWasUp = SDL_WasInit(SDL_INIT_VIDEO) != 0;
  };
  SDL_AddHintCallback(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, note, &seen);
  ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  const bool opened = host.open({"test", 1});
  SDL_DelHintCallback(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, note, &seen);
  ASSERT_TRUE(opened);
  EXPECT_TRUE(seen.clickThrough);
  EXPECT_FALSE(seen.videoWasUp) << "set before the video and its window";
  EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, SDL_FALSE));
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

namespace platform::render {
namespace {

// The session bus the window's library is pointed at: the environment's,
// else the runtime folder's, else none, never one it would start itself.
struct BusCase {
  const char* name;
  const char* given;
  bool runtimeBus;   // a bus socket in the runtime folder
  bool runtimeDir;   // a runtime folder at all
  const char* want;  // "" leaves the environment; "bus" the runtime folder's
};

void PrintTo(const BusCase& c, std::ostream* os) {
  *os << c.name;
}

class SessionBusTest : public ::testing::TestWithParam<BusCase> {};

TEST_P(SessionBusTest, TheWindowNeverStartsABusOfItsOwn) {
  const BusCase c = GetParam();
  char folder[] = "/tmp/agent-bus-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::filesystem::path dir = folder;
  const std::string socketPath = (dir / "bus").string();
  if (c.runtimeBus) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);
  } else {
    std::ofstream(socketPath) << "not a socket";
  }
  const std::string runtime = dir.string();
  const std::string got = sessionBusAddress(c.given, c.runtimeDir ? runtime.c_str() : nullptr);
  const std::string want = std::string(c.want) == "bus" ? "unix:path=" + socketPath : c.want;
  EXPECT_EQ(got, want);
  std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Addresses, SessionBusTest,
    ::testing::Values(BusCase{"given", "unix:path=/run/user/1/bus", true, true, ""},
                      BusCase{"runtimeBus", nullptr, true, true, "bus"},
                      BusCase{"emptyGivenRuntimeBus", "", true, true, "bus"},
                      BusCase{"runtimeFileNotASocket", nullptr, false, true, "disabled:"},
                      BusCase{"noRuntimeFolder", nullptr, false, false, "disabled:"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform::render
