#include "platform/render/window_host.h"

#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/run_loop.h"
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

struct WindowHost::Sdl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  ~Sdl() {
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
};

WindowHost::WindowHost() = default;

WindowHost::~WindowHost() {
  close();
}

bool WindowHost::displayAvailable() {
  return std::getenv("SDL_VIDEODRIVER") || std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

bool WindowHost::open(const Options& options) {
  if (sdl_) return true;
  if (!displayAvailable()) return false;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  auto sdl = std::make_unique<Sdl>();
  zoom_ = options.zoom > 0 ? options.zoom : ui::Screen::main().scale();
  const ui::Rect screen = ui::Screen::main().bounds();
  sdl->width = static_cast<int>(std::lround(screen.width() * zoom_));
  sdl->height = static_cast<int>(std::lround(screen.height() * zoom_));
  sdl->window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                 SDL_WINDOWPOS_CENTERED, sdl->width, sdl->height, 0);
  if (!sdl->window) return false;
  sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
  if (!sdl->renderer) return false;
  sdl->texture = SDL_CreateTexture(sdl->renderer, SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, sdl->width, sdl->height);
  if (!sdl->texture) return false;
  SDL_StartTextInput();
  sdl_ = std::move(sdl);
  redraw();
  return true;
}

bool WindowHost::isOpen() const {
  return sdl_ != nullptr;
}

void WindowHost::close() {
  if (!sdl_) return;
  SDL_StopTextInput();
  sdl_.reset();
}

void WindowHost::redraw() {
  if (!sdl_) return;
  const bool drawn = frame_.drawScreen(zoom_);
  drawnAt_ = ui::View::changeCount();
  lastDraw_ = wallClock();
  if (!drawn) return;
  const int w = std::min(frame_.pixelWidth(), sdl_->width);
  const int h = std::min(frame_.pixelHeight(), sdl_->height);
  SDL_Rect area{0, 0, w, h};
  SDL_UpdateTexture(sdl_->texture, &area, frame_.pixels(), frame_.stride());
  SDL_RenderClear(sdl_->renderer);
  SDL_RenderCopy(sdl_->renderer, sdl_->texture, nullptr, nullptr);
  SDL_RenderPresent(sdl_->renderer);
  ++frames_;
}

bool WindowHost::step(double waitSeconds) {
  if (!sdl_) return false;
  auto& app = ui::Application::shared();
  SDL_Event event;
  bool first = true;
  const int waitMs = std::max(0, static_cast<int>(waitSeconds * 1000));
  while (first ? SDL_WaitEventTimeout(&event, waitMs) : SDL_PollEvent(&event)) {
    first = false;
    const auto point = [this](double x, double y) { return ui::Point{x / zoom_, y / zoom_}; };
    switch (event.type) {
      case SDL_QUIT:
        app.terminate();
        close();
        return false;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
          input_.pointerDown(point(event.button.x, event.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (input_.isPointerDown()) input_.pointerMoved(point(event.motion.x, event.motion.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
          input_.pointerUp(point(event.button.x, event.button.y));
        break;
      case SDL_MOUSEWHEEL: {
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        const bool zoom = (SDL_GetModState() & KMOD_CTRL) != 0;
        input_.wheel(point(x, y), event.wheel.x, event.wheel.y, zoom);
        break;
      }
      case SDL_TEXTINPUT:
        input_.text(event.text.text);
        break;
      case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_BACKSPACE) input_.key(HostKey::Backspace);
        if (event.key.keysym.sym == SDLK_RETURN || event.key.keysym.sym == SDLK_KP_ENTER)
          input_.key(HostKey::Return);
        if (event.key.keysym.sym == SDLK_ESCAPE) input_.key(HostKey::Escape);
        break;
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (app.applicationState() == ui::ApplicationState::Inactive) app.becomeActive();
            break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            app.resignActive();
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
            app.enterBackground();
            break;
          case SDL_WINDOWEVENT_RESTORED:
            app.enterForeground();
            break;
          case SDL_WINDOWEVENT_EXPOSED:
            drawnAt_ = ~uint64_t{0};
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
  RunLoop::main().runPending();
  if (!sdl_) return false;
  app.layoutIfNeeded();
  if (ui::View::changeCount() != drawnAt_ || wallClock() - lastDraw_ >= kIdleRedraw) redraw();
  return sdl_ != nullptr;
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
