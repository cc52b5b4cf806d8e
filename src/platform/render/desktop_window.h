#pragma once

#include <functional>
#include <string>

#include "platform/render/host_keys.h"
#include "platform/render/pointer_shape.h"

namespace platform::render {

// An event of the desktop window, in window pixels.
struct DesktopEvent {
  enum class Kind {
    Quit,
    PointerDown,  // the left button
    PointerMoved,
    PointerUp,
    Back,          // the pointer's back button
    ContextClick,  // the right button pressed
    Wheel,
    Text,
    Key,
    FocusGained,
    FocusLost,
    Minimized,
    Restored,
    Exposed,
    Resized,  // the window's new size in width x height
  };
  Kind kind = Kind::Exposed;
  double x = 0, y = 0;    // the pointer (also for the wheel)
  double dx = 0, dy = 0;  // the wheel's notches
  int clicks = 1;         // a press's count in a quick series: 2 a double click
  bool zoom = false;      // the wheel with the zoom modifier (Ctrl) held
  std::string text;       // typed text
  HostKey key = HostKey::Return;
  HostModifiers modifiers;  // held with the key
  int width = 0, height = 0;
};

// The desktop window of the window plug-in (SDL2), which the window host
// loads only when it opens a window. The plug-in "agent_window" makes one
// with its entry agentDesktopWindow(); the caller owns it.
class DesktopWindow {
 public:
  virtual ~DesktopWindow() = default;
  // The part of the display a window may cover (without the desktop's
  // panels), in pixels; false when the display cannot be reached.
  virtual bool usableArea(int& width, int& height) = 0;
  // A window of width x height pixels that the person may resize; false when
  // it could not be made.
  virtual bool open(const std::string& title, int width, int height) = 0;
  // The least the person may make the window (width x height pixels).
  virtual void setMinimumSize(int width, int height) = 0;
  // Shows width x height pixels (32-bit, native-endian ARGB rows of stride
  // bytes) in the middle of the window, over black, of which only `rows`
  // rows from `top` differ from the last picture shown: only those are
  // drawn again, unless the window's size changed since.
  virtual void present(const unsigned char* pixels, int stride, int width, int height, int top,
                       int rows) = 0;
  // The next event: waiting up to waitMs for one when waitMs >= 0, else only
  // one already waiting; false when none came.
  virtual bool nextEvent(DesktopEvent& event, int waitMs) = 0;
  // Ends the wait of nextEvent (now or the next one), from any thread.
  virtual void wake() = 0;
  virtual void close() = 0;
  // The pointer's shape (see PointerShape).
  virtual void setPointerShape(PointerShape shape) = 0;
  // Calls `ended` (once, on a thread of the window's own) when the person
  // asks the window to end while the main thread is busy and reads no
  // events (Ctrl+Q, the window's close), or when the window is destroyed
  // from outside; null stops it. Where the window library offers no such
  // look (no X11 display), nothing is called.
  virtual void watchForEnd(std::function<void()> ended) = 0;
  // The desktop's clipboard, as text.
  virtual std::string clipboardText() = 0;
  virtual void setClipboardText(const std::string& text) = 0;
};

inline constexpr const char* kWindowPlugin = "agent_window";
inline constexpr const char* kWindowEntry = "agentDesktopWindow";

}  // namespace platform::render
