#include "platform/render/window_host.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/plugin.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/desktop_window.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/view.h"

namespace platform::render {

namespace {
// While nothing changes, a frame this often keeps spinners turning.
constexpr double kIdleRedraw = 0.25;

double wallClock() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
  close();
}

bool WindowHost::displayAvailable() {
  return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool WindowHost::open(const Options& options) {
  if (window_) return true;
  if (!displayAvailable()) return false;
  // The window library comes with the window plug-in, loaded only now.
  std::unique_ptr<DesktopWindow> window(
      platform::pluginInterface<DesktopWindow>(kWindowPlugin, kWindowEntry));
  if (!window) return false;
  zoom_ = options.zoom > 0 ? options.zoom : ui::Screen::main().scale();
  const ui::Rect screen = ui::Screen::main().bounds();
  if (!window->open(options.title, static_cast<int>(std::lround(screen.width() * zoom_)),
                    static_cast<int>(std::lround(screen.height() * zoom_))))
    return false;
  window_ = std::move(window);
  redraw();
  return true;
}

bool WindowHost::isOpen() const {
  return window_ != nullptr;
}

void WindowHost::close() {
  if (!window_) return;
  window_->close();
  window_.reset();
}

void WindowHost::quit() {
  ui::Application::shared().terminate();
  close();
}

void WindowHost::redraw() {
  if (!window_) return;
  const bool drawn = frame_.drawScreen(zoom_);
  drawnAt_ = ui::View::changeCount();
  lastDraw_ = wallClock();
  if (!drawn) return;
  window_->present(frame_.pixels(), frame_.stride(), frame_.pixelWidth(), frame_.pixelHeight());
  ++frames_;
}

bool WindowHost::step(double waitSeconds) {
  if (!window_) return false;
  auto& app = ui::Application::shared();
  using Kind = DesktopEvent::Kind;
  DesktopEvent event;
  int waitMs = std::max(0, static_cast<int>(waitSeconds * 1000));
  while (window_->nextEvent(event, waitMs)) {
    waitMs = -1;
    const ui::Point point{event.x / zoom_, event.y / zoom_};
    switch (event.kind) {
      case Kind::Quit:
        quit();
        return false;
      case Kind::PointerDown:
        input_.pointerDown(point);
        break;
      case Kind::PointerMoved:
        if (input_.isPointerDown()) input_.pointerMoved(point);
        break;
      case Kind::PointerUp:
        input_.pointerUp(point);
        break;
      case Kind::Wheel:
        input_.wheel(point, event.dx, event.dy, event.zoom);
        break;
      case Kind::Text:
        input_.text(event.text);
        break;
      case Kind::Key:
        if (event.key == HostKey::Q && event.modifiers.control) {
          quit();
          return false;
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
      case Kind::Exposed:
      case Kind::Resized:
        drawnAt_ = ~uint64_t{0};
        break;
    }
  }
  RunLoop::main().runPending();
  if (!window_) return false;
  app.layoutIfNeeded();
  if (ui::View::changeCount() != drawnAt_ || wallClock() - lastDraw_ >= kIdleRedraw) redraw();
  return window_ != nullptr;
}

void WindowHost::run() {
  while (step(1.0 / 60)) {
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
