#pragma once

#include <SDL.h>

#include <atomic>
#include <functional>
#include <memory>

namespace platform::render {

// The window plug-in's own look at its X11 window, beside what SDL2 reads
// on the main thread (nothing of this on another display):
// - X errors about the window are passed over and tell that it is gone: a
//   window destroyed from outside ends the application as a close does,
//   not by Xlib's default handler (which exits with status 1); so does the
//   end of the window's connection (the desktop killing the client);
// - a thread of its own sees, while the main thread is busy and reads no
//   events, Ctrl+Q pressed in the window, the window's close asked by the
//   desktop, and the window destroyed from outside.

// Before SDL's video starts: Xlib locks its connections (so that the
// watch's thread may look into SDL's), and X errors come to the plug-in's
// handler.
void prepareX11();
// Marks the window whose errors tell that it is gone (on X11).
void guardX11Errors(SDL_Window* window);
// True once the window of guardX11Errors was destroyed from outside, or its
// connection to the display ended.
bool x11WindowGone();
// Before SDL destroys a window that is gone: SDL hides a window it destroys
// and, on X11, waits for the server to tell that it is unmapped. Under a
// window manager the events that follow the window's end (focus, the
// manager's state) make SDL take the gone window for shown again, and that
// news never comes: the wait would last until the process is ended. The
// news is queued here, so that the wait ends at once.
void settleGoneX11Window(SDL_Window* window);

class WindowEndWatch {
 public:
  // `ended` is called once, on the watch's thread; `wake` ends a wait of
  // the main thread for events.
  WindowEndWatch(SDL_Window* window, std::function<void()> ended, std::function<void()> wake);
  ~WindowEndWatch();
  WindowEndWatch(const WindowEndWatch&) = delete;
  WindowEndWatch& operator=(const WindowEndWatch&) = delete;

  // The main thread enters (true) or leaves (false) its reading of events.
  void reading(bool now);

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace platform::render
