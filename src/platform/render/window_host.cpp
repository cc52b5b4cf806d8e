#include "platform/render/window_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/plugin.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/desktop_window.h"
#include "platform/render/discard_question.h"
#include "platform/ui/application.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/layer.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace platform::render {

namespace {
// While a layer animation moves and no view changes, a frame this often
// keeps spinners turning.
constexpr double kIdleRedraw = 0.25;
// While a view fades, slides or changes its frame, a frame this often
// (sixty a second), counted from the previous frame's start.
constexpr double kMotionFrame = 1.0 / 60;
// A wait for the next frame may end a millisecond early (the window
// library counts whole milliseconds): a frame that close to due is drawn.
constexpr double kFrameSlack = 0.001;
// The longest wait for an event in one step, in milliseconds: longer than any
// idle stretch matters, short enough for the wait's arithmetic.
constexpr double kLongestWaitMs = 3600e3;

double wallClock() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

WindowHost::WindowHost() : cadence_(kMotionFrame, kFrameSlack) {}

WindowHost::~WindowHost() {
  close();
}

double WindowHost::fittingZoom(ui::Size screen, double preferred, int usableWidth,
                               int usableHeight) {
  if (screen.width <= 0 || screen.height <= 0) return preferred;
  double zoom = preferred;
  if (usableHeight > kFrameAllowance)
    zoom = std::min(zoom, (usableHeight - kFrameAllowance) / screen.height);
  if (usableWidth > 0) zoom = std::min(zoom, usableWidth / screen.width);
  // Whole hundredths, rounded down: the window's pixels stay within.
  return std::max(0.25, std::floor(zoom * 100) / 100);
}

void WindowHost::minimumSize(ui::Size screen, int openedWidth, int openedHeight, int& width,
                             int& height) {
  width = std::min(openedWidth, static_cast<int>(std::ceil(screen.width)));
  height = std::min(openedHeight, static_cast<int>(std::ceil(screen.height)));
}

void WindowHost::resized(int width, int height) {
  if (width <= 0 || height <= 0) return;
  windowWidth_ = width;
  windowHeight_ = height;
  const ui::Size screen = ui::Screen::main().bounds().size;
  if (screen.width > 0 && screen.height > 0)
    zoom_ = std::min(width / screen.width, height / screen.height);
}

ui::Point WindowHost::pointAt(double x, double y) const {
  const ui::Size screen = ui::Screen::main().bounds().size;
  const double left = (windowWidth_ - screen.width * zoom_) / 2;
  const double top = (windowHeight_ - screen.height * zoom_) / 2;
  return {(x - left) / zoom_, (y - top) / zoom_};
}

bool WindowHost::displayAvailable() {
  return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool WindowHost::open(const Options& options) {
  if (window_) return true;
  if (!displayAvailable()) return false;
  quitAgreed_ = false;
  // The window library comes with the window plug-in, loaded only now.
  std::unique_ptr<DesktopWindow> window(
      platform::pluginInterface<DesktopWindow>(kWindowPlugin, kWindowEntry));
  if (!window) return false;
  const ui::Size screen = ui::Screen::main().bounds().size;
  double zoom = options.zoom > 0 ? options.zoom : ui::Screen::main().scale();
  if (int width = 0, height = 0; options.zoom <= 0 && window->usableArea(width, height))
    zoom = fittingZoom(screen, zoom, width, height);
  const int width = static_cast<int>(std::lround(screen.width * zoom));
  const int height = static_cast<int>(std::lround(screen.height * zoom));
  if (!window->open(options.title, width, height)) return false;
  int leastWidth = 0, leastHeight = 0;
  minimumSize(screen, width, height, leastWidth, leastHeight);
  window->setMinimumSize(leastWidth, leastHeight);
  window_ = std::move(window);
  // A change is drawn at once: its fades and slides are timed from a frame
  // before, so that the first frame after a tap shows their first step.
  ui::View::setDrawnMotionLead(kMotionFrame);
  // A task posted from any thread ends the window's wait for events.
  RunLoop::main().setWakeHandler([window = window_.get()] { window->wake(); });
  // Typing comes from the desktop's keyboard: no keys come up on the screen.
  ui::Keyboard::shared().setHardwareKeyboard(true);
  resized(width, height);
  // Copy and paste go through the desktop's clipboard while the window is open.
  ui::Pasteboard::general().connect(
      [this] { return window_ ? window_->clipboardText() : std::string(); },
      [this](const std::string& text) {
        if (window_) window_->setClipboardText(text);
      });
  redraw();
  return true;
}

bool WindowHost::isOpen() const {
  return window_ != nullptr;
}

void WindowHost::close() {
  if (!window_) return;
  ui::Pasteboard::general().connect(nullptr, nullptr);
  RunLoop::main().setWakeHandler(nullptr);
  ui::View::setDrawnMotionLead(0);
  window_->watchForEnd(nullptr);
  window_->close();
  window_.reset();
}

void WindowHost::watchForEnd(std::function<void()> ended) {
  if (window_) window_->watchForEnd(std::move(ended));
}

void WindowHost::quit() {
  ui::Application::shared().terminate();
  close();
}

// Typed work not sent yet is lost only once the person agrees.
void WindowHost::askToQuit() {
  discardAfterAsking(nullptr, [this] { quitAgreed_ = true; });
}

void WindowHost::redraw() {
  if (!window_) return;
  // The next frame counts from this one's start, not its end.
  lastDraw_ = wallClock();
  cadence_.started(lastDraw_);
  const bool drawn = frame_.drawScreen(zoom_);
  drawnAt_ = ui::View::changeCount();
  if (!drawn) return;
  // Only the rows that changed go to the display; a frame like the last, none.
  if (frame_.damagedRows() > 0)
    window_->present(frame_.pixels(), frame_.stride(), frame_.pixelWidth(), frame_.pixelHeight(),
                     frame_.damagedTop(), frame_.damagedRows());
  ++frames_;
}

int WindowHost::waitMillisecondsFor(double waitSeconds) const {
  double wait = std::min(waitSeconds, RunLoop::main().secondsUntilDue());
  // A change not drawn yet is drawn at once; a moving animation, a few times
  // a second; a fade, a slide or a frame change, at the frame rate.
  if (ui::View::changeCount() != drawnAt_) wait = 0;
  if (ui::Layer::animationsInMotion() > 0)
    wait = std::min(wait, kIdleRedraw - (wallClock() - lastDraw_));
  if (ui::View::drawnAnimationsInMotion() > 0)
    wait = std::min(wait, cadence_.secondsUntilDue(wallClock()));
  // Whole milliseconds, rounded up: a wait that ends a little early would
  // find nothing due and wait again for nothing.
  return static_cast<int>(std::clamp(std::ceil(wait * 1000), 0.0, kLongestWaitMs));
}

bool WindowHost::step(double waitSeconds) {
  if (!window_) return false;
  auto& app = ui::Application::shared();
  using Kind = DesktopEvent::Kind;
  DesktopEvent event;
  int waitMs = waitMillisecondsFor(waitSeconds);
  while (window_->nextEvent(event, waitMs)) {
    waitMs = -1;
    const ui::Point point = pointAt(event.x, event.y);
    if (event.kind == Kind::PointerMoved) input_.pointerAt(point);
    switch (event.kind) {
      case Kind::Quit:
        askToQuit();
        break;
      case Kind::PointerDown:
        input_.pointerDown(point, event.clicks);
        break;
      case Kind::PointerMoved:
        if (input_.isPointerDown()) {
          input_.pointerMoved(point);
        } else if (const auto shape = input_.pointerShapeAt(point); shape != pointer_) {
          pointer_ = shape;
          window_->setPointerShape(shape);
        }
        break;
      case Kind::PointerUp:
        input_.pointerUp(point);
        break;
      case Kind::ContextClick:
        input_.contextClick(point);
        break;
      case Kind::Wheel:
        input_.wheel(point, event.dx, event.dy, event.zoom);
        break;
      case Kind::Text:
        input_.text(event.text);
        break;
      case Kind::Key:
        if (event.key == HostKey::Q && event.modifiers.control) {
          askToQuit();
          break;
        }
        input_.key(event.key, event.modifiers);
        break;
      case Kind::Back:
        input_.back();
        break;
      case Kind::FocusGained:
        if (app.applicationState() == ui::ApplicationState::Inactive) app.becomeActive();
        break;
      case Kind::FocusLost:
        app.resignActive();
        break;
      case Kind::Minimized:
        app.enterBackground();
        break;
      case Kind::Restored:
        app.enterForeground();
        break;
      case Kind::Resized:
        resized(event.width, event.height);
        drawnAt_ = ~uint64_t{0};
        frame_.invalidate();
        break;
      case Kind::Exposed:
        drawnAt_ = ~uint64_t{0};
        frame_.invalidate();
        break;
    }
    if (quitAgreed_) break;
  }
  if (quitAgreed_) {
    quit();
    return false;
  }
  RunLoop::main().runPending();
  if (quitAgreed_) quit();  // 确定 pressed on the question
  if (!window_) return false;
  app.layoutIfNeeded();
  const double now = wallClock();
  if (ui::View::changeCount() != drawnAt_ ||
      (ui::Layer::animationsInMotion() > 0 && now - lastDraw_ >= kIdleRedraw - kFrameSlack) ||
      (ui::View::drawnAnimationsInMotion() > 0 && cadence_.isDue(now)))
    redraw();
  return window_ != nullptr;
}

void WindowHost::run() {
  while (step(kWaitForEvents)) {
  }
}

void runMainLoop(const WindowHost::Options& options) {
  WindowHost host;
  if (host.open(options)) {
    host.run();
    return;
  }
  RunLoop::main().run();
}

}  // namespace platform::render
