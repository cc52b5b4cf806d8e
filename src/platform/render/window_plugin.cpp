// The window plug-in: the desktop window through SDL2, loaded by the window
// host only when it opens a window.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <memory>
#include <optional>

#include "platform/foundation/plugin.h"
#include "platform/render/desktop_window.h"
#include "platform/render/window_end_watch.h"
#include "platform/render/window_title_x11.h"

namespace {

using platform::render::DesktopEvent;
using platform::render::PointerShape;

// Set before the video starts, so that every window is made with them.
void setWindowHints() {
  // SDL's default drops the click that brings the window to the front, when
  // another window was active; here it acts, as on other desktop programs.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // The frame drawn here goes to the window as it is (on X11 through shared
  // memory), not through an OpenGL renderer of SDL's: on a desktop without
  // a graphics card that renderer is Mesa's software rasteriser, whose
  // threads and compiler cost seconds as the window opens and as it goes (a
  // window ended from outside would keep its process that long).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

class SdlWindow : public platform::render::DesktopWindow {
 public:
  ~SdlWindow() override { close(); }

  bool usableArea(int& width, int& height) override {
    if (!startVideo()) return false;
    SDL_Rect area;
    if (SDL_GetDisplayUsableBounds(0, &area) != 0 && SDL_GetDisplayBounds(0, &area) != 0)
      return false;
    width = area.w;
    height = area.h;
    return true;
  }

  bool open(const std::string& title, int width, int height) override {
    if (window_) return true;
    if (!startVideo()) return false;
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width,
                               height, SDL_WINDOW_RESIZABLE);
    if (!window_ || !SDL_GetWindowSurface(window_)) {
      close();
      return false;
    }
    SDL_StartTextInput();
    wakeEvent_ = SDL_RegisterEvents(1);
    platform::render::guardX11Errors(window_);
    platform::render::setOlderX11Title(window_, title);
    return true;
  }

  void setMinimumSize(int width, int height) override {
    if (window_) SDL_SetWindowMinimumSize(window_, width, height);
  }

  void wake() override {
    // A window gone from outside takes the wake-up too. Destroyed, SDL's
    // wait sees the end itself; but a client the desktop killed learns it on
    // the watch's connection first, and its own connection is found dead
    // only later, as SDL reads it: its wait then reads the queue again and
    // again, and only an event ends it. (SDL hands the wake-up on to the
    // gone window: the BadWindow that comes back is passed over.)
    if (wakeEvent_ == static_cast<Uint32>(-1) || wakePending_.exchange(true)) return;
    SDL_Event event{};
    event.type = wakeEvent_;
    SDL_PushEvent(&event);
  }

  // The picture goes straight onto the window's own surface (on X11 shared
  // memory): the rows that changed are copied and only they are sent to the
  // display. A window whose surface is new (made, resized), or a picture
  // changed whole, is drawn whole, over black.
  void present(const unsigned char* pixels, int stride, int width, int height, int top,
               int rows) override {
    if (!window_ || !pixels || width <= 0 || height <= 0) return;
    SDL_Surface* target = SDL_GetWindowSurface(window_);
    if (!target) return;
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<unsigned char*>(pixels), width, height, 32, stride, SDL_PIXELFORMAT_ARGB8888);
    if (!picture) return;
    SDL_SetSurfaceBlendMode(picture, SDL_BLENDMODE_NONE);
    const SDL_Rect place{(target->w - width) / 2, (target->h - height) / 2, width, height};
    // A new surface, or the whole picture (an exposed window): the margins
    // are sent again too.
    const bool whole = target != surface_ || target->w != surfaceWidth_ ||
                       target->h != surfaceHeight_ || (top <= 0 && rows >= height);
    if (whole) {
      SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
      top = 0;
      rows = height;
    }
    top = std::clamp(top, 0, height);
    rows = std::clamp(rows, 0, height - top);
    SDL_Rect from{0, top, width, rows};
    SDL_Rect to{place.x, place.y + top, width, rows};
    if (rows > 0) SDL_BlitSurface(picture, &from, target, &to);
    SDL_FreeSurface(picture);
    if (whole) {
      SDL_UpdateWindowSurface(window_);
    } else if (rows > 0) {
      // What falls outside the window (a window smaller than the picture)
      // is not sent.
      SDL_Rect shown;
      const SDL_Rect all{0, 0, target->w, target->h};
      if (SDL_IntersectRect(&to, &all, &shown)) SDL_UpdateWindowSurfaceRects(window_, &shown, 1);
    }
    surface_ = target;
    surfaceWidth_ = target->w;
    surfaceHeight_ = target->h;
  }

  bool nextEvent(DesktopEvent& out, int waitMs) override {
    // Destroyed from outside: the window ends as when it is closed.
    if (window_ && platform::render::x11WindowGone()) {
      out = DesktopEvent();
      out.kind = DesktopEvent::Kind::Quit;
      return true;
    }
    // A wake from now on pushes its event again.
    wakePending_ = false;
    if (endWatch_) endWatch_->reading(true);
    SDL_Event event;
    bool found = false;
    while (waitMs >= 0 ? SDL_WaitEventTimeout(&event, waitMs) : SDL_PollEvent(&event)) {
      if ((found = translate(event, out))) break;
      waitMs = -1;  // one came: take only what else waits
    }
    if (endWatch_) endWatch_->reading(false);
    if (!found && window_ && platform::render::x11WindowGone()) {
      out = DesktopEvent();
      out.kind = DesktopEvent::Kind::Quit;
      return true;
    }
    return found;
  }

  void watchForEnd(std::function<void()> ended) override {
    endWatch_.reset();
    if (!ended || !window_) return;
    endWatch_ = std::make_unique<platform::render::WindowEndWatch>(window_, std::move(ended),
                                                                   [this] { wake(); });
  }

  void setPointerShape(PointerShape shape) override {
    const auto at = static_cast<size_t>(shape);
    if (at >= cursors_.size()) return;
    SDL_Cursor*& cursor = cursors_[at];
    if (!cursor) {
      const SDL_SystemCursor kind = shape == PointerShape::Hand    ? SDL_SYSTEM_CURSOR_HAND
                                    : shape == PointerShape::IBeam ? SDL_SYSTEM_CURSOR_IBEAM
                                                                   : SDL_SYSTEM_CURSOR_ARROW;
      cursor = SDL_CreateSystemCursor(kind);
    }
    if (cursor) SDL_SetCursor(cursor);
  }

  std::string clipboardText() override {
    char* text = SDL_GetClipboardText();
    std::string out = text ? text : "";
    SDL_free(text);
    return out;
  }

  void setClipboardText(const std::string& text) override { SDL_SetClipboardText(text.c_str()); }

  void close() override {
    endWatch_.reset();
    if (window_) SDL_StopTextInput();
    if (window_) {
      platform::render::settleGoneX11Window(window_);
      SDL_DestroyWindow(window_);
    }
    for (SDL_Cursor*& cursor : cursors_) {
      if (cursor) SDL_FreeCursor(cursor);
      cursor = nullptr;
    }
    window_ = nullptr;
    surface_ = nullptr;
    surfaceWidth_ = surfaceHeight_ = 0;
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    video_ = false;
  }

 private:
  bool startVideo() {
    if (!video_) {
      platform::render::prepareX11();
      setWindowHints();
      video_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    }
    return video_;
  }

  static std::optional<platform::render::HostKey> hostKey(SDL_Keycode code) {
    using platform::render::HostKey;
    switch (code) {
      case SDLK_BACKSPACE:
        return HostKey::Backspace;
      case SDLK_DELETE:
        return HostKey::Delete;
      case SDLK_RETURN:
      case SDLK_KP_ENTER:
        return HostKey::Return;
      case SDLK_ESCAPE:
        return HostKey::Escape;
      case SDLK_TAB:
        return HostKey::Tab;
      case SDLK_LEFT:
        return HostKey::Left;
      case SDLK_RIGHT:
        return HostKey::Right;
      case SDLK_UP:
        return HostKey::Up;
      case SDLK_DOWN:
        return HostKey::Down;
      case SDLK_HOME:
        return HostKey::Home;
      case SDLK_END:
        return HostKey::End;
      case SDLK_PAGEUP:
        return HostKey::PageUp;
      case SDLK_PAGEDOWN:
        return HostKey::PageDown;
      case SDLK_SPACE:
        return HostKey::Space;
      case SDLK_a:
        return HostKey::A;
      case SDLK_c:
        return HostKey::C;
      case SDLK_f:
        return HostKey::F;
      case SDLK_F5:
        return HostKey::F5;
      case SDLK_x:
        return HostKey::X;
      case SDLK_v:
        return HostKey::V;
      case SDLK_q:
        return HostKey::Q;
      case SDLK_y:
        return HostKey::Y;
      case SDLK_z:
        return HostKey::Z;
      default:
        return std::nullopt;
    }
  }

  // The event as the host needs it; false for one it does not use.
  static bool translate(const SDL_Event& event, DesktopEvent& out) {
    using Kind = DesktopEvent::Kind;
    out = DesktopEvent();
    switch (event.type) {
      case SDL_QUIT:
        out.kind = Kind::Quit;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_X1) {
          out.kind = Kind::Back;
          return event.type == SDL_MOUSEBUTTONDOWN;
        }
        if (event.button.button == SDL_BUTTON_RIGHT) {
          out.kind = Kind::ContextClick;
          out.x = event.button.x;
          out.y = event.button.y;
          return event.type == SDL_MOUSEBUTTONDOWN;
        }
        if (event.button.button != SDL_BUTTON_LEFT) return false;
        out.kind = event.type == SDL_MOUSEBUTTONDOWN ? Kind::PointerDown : Kind::PointerUp;
        out.x = event.button.x;
        out.y = event.button.y;
        out.clicks = std::max<int>(1, event.button.clicks);
        return true;
      case SDL_MOUSEMOTION:
        out.kind = Kind::PointerMoved;
        out.x = event.motion.x;
        out.y = event.motion.y;
        return true;
      case SDL_MOUSEWHEEL: {
        const double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        out.kind = Kind::Wheel;
        out.x = event.wheel.mouseX;
        out.y = event.wheel.mouseY;
        out.dx = event.wheel.x * flip;
        out.dy = event.wheel.y * flip;
        out.zoom = (SDL_GetModState() & KMOD_CTRL) != 0;
        return true;
      }
      case SDL_MULTIGESTURE: {
        // A two-finger pinch on a touchpad zooms as Ctrl+wheel does, under
        // the pointer: its spread (dDist, a share of the pad's diagonal)
        // becomes wheel notches of the zoom step (1.1 each).
        if (event.mgesture.numFingers != 2 || event.mgesture.dDist == 0) return false;
        const double spread = std::max(0.1, 1.0 + 4.0 * event.mgesture.dDist);
        int x = 0, y = 0;
        SDL_GetMouseState(&x, &y);
        out.kind = Kind::Wheel;
        out.x = x;
        out.y = y;
        out.dy = std::log(spread) / std::log(1.1);
        out.zoom = true;
        return true;
      }
      case SDL_TEXTINPUT:
        out.kind = Kind::Text;
        out.text = event.text.text;
        return true;
      case SDL_KEYDOWN: {
        const auto key = hostKey(event.key.keysym.sym);
        if (!key) return false;
        out.kind = Kind::Key;
        out.key = *key;
        const Uint16 mod = event.key.keysym.mod;
        out.modifiers = {.shift = (mod & KMOD_SHIFT) != 0,
                         .control = (mod & KMOD_CTRL) != 0,
                         .alt = (mod & KMOD_ALT) != 0};
        return true;
      }
      case SDL_WINDOWEVENT:
        switch (event.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            out.kind = Kind::FocusGained;
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            out.kind = Kind::FocusLost;
            return true;
          case SDL_WINDOWEVENT_MINIMIZED:
            out.kind = Kind::Minimized;
            return true;
          case SDL_WINDOWEVENT_RESTORED:
            out.kind = Kind::Restored;
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            out.kind = Kind::Exposed;
            return true;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = Kind::Resized;
            out.width = event.window.data1;
            out.height = event.window.data2;
            return true;
          default:
            return false;
        }
      default:
        return false;
    }
  }

  SDL_Window* window_ = nullptr;
  // The window's surface the last picture went onto, and its size then: a
  // new or resized one is drawn whole.
  SDL_Surface* surface_ = nullptr;
  int surfaceWidth_ = 0;
  int surfaceHeight_ = 0;
  std::array<SDL_Cursor*, 3> cursors_{};  // by PointerShape, made when first shown
  bool video_ = false;
  Uint32 wakeEvent_ = static_cast<Uint32>(-1);  // ends a wait; the host skips it
  std::atomic<bool> wakePending_{false};
  std::unique_ptr<platform::render::WindowEndWatch> endWatch_;  // stopped before the window goes
};

}  // namespace

AGENT_PLUGIN_ENTRY platform::render::DesktopWindow* agentDesktopWindow() {
  return new SdlWindow();
}
