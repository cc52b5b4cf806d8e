#include "platform/render/window_end_watch.h"

#include <SDL_syswm.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>

#if defined(AGENT_WINDOW_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#define AGENT_X11_WATCH 1
#endif

namespace platform::render {

namespace {

using Clock = std::chrono::steady_clock;

constexpr char kStopByte = 'x';  // the watch ends
constexpr char kWakeByte = 'w';  // the main thread left its reading

int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct WindowEndWatch::State {
  std::function<void()> ended;
  std::function<void()> wake;
  std::atomic<bool> reading{false};
  std::atomic<int64_t> lastRead{0};
  // The watch waits for its connection alone (no time limit): the main
  // thread's next leaving of its reading wakes it.
  std::atomic<bool> asleep{false};
  std::once_flag told;
  int stop[2] = {-1, -1};
  std::thread thread;

  void end() {
    std::call_once(told, [this] {
      if (ended) ended();
    });
  }
  // Busy: out of the event reading for longer than a person waits.
  bool mainThreadBusy() const {
    constexpr int64_t kBusyAfterMs = 700;
    return !reading && nowMs() - lastRead > kBusyAfterMs;
  }
};

#ifdef AGENT_X11_WATCH

namespace {

std::atomic<unsigned long> gWindow{0};  // the X window of guardX11Errors
std::atomic<bool> gGone{false};

int onXError(Display*, XErrorEvent* error) {
  // A request about the window that failed (BadWindow, BadDrawable, ...)
  // after it was destroyed from outside: the window is gone. Any other
  // failed request is passed over: the application keeps its work.
  if (error->resourceid == gWindow.load() && gWindow.load() != 0 &&
      (error->error_code == BadWindow || error->error_code == BadDrawable))
    gGone = true;
  return 0;
}

// A connection ended (the desktop killed the client, the display went):
// Xlib's handler, which ends the process at once, is left out; the exit
// handler of the connection tells, and the application ends as when closed.
int onXIOError(Display*) {
  return 0;
}

// The exit handler of a connection that ended: the window of SDL's
// connection is gone with it. Xlib calls on the connection return at once
// from now on, but Xlib hands the handler the connection locked for the
// thread that met the end (XLockDisplay's lock, as for a handler that ends
// the process): held, it would stop the other thread's next call on the
// connection for good (the main thread's SDL_DestroyWindow, or the watch's
// look into SDL's events). The lock is given back here.
void onXConnectionLost(Display* display, void* lost) {
  XUnlockDisplay(display);
  if (lost) static_cast<std::atomic<bool>*>(lost)->store(true);
  gGone = true;
}

struct X11Window {
  Display* display = nullptr;
  Window window = 0;
};

X11Window x11Of(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return {};
  return {info.info.x11.display, info.info.x11.window};
}

// What the watch looks for in the events it sees.
struct Sought {
  Window window;
  Atom protocols;
  Atom deleteWindow;
  bool found = false;
};

// For XCheckIfEvent on SDL's connection: notes the desktop's request to
// close the window and answers false, so every event stays for SDL.
Bool noteClose(Display*, XEvent* event, XPointer data) {
  auto* sought = reinterpret_cast<Sought*>(data);
  if (event->type == ClientMessage && event->xclient.window == sought->window &&
      event->xclient.message_type == sought->protocols &&
      static_cast<Atom>(event->xclient.data.l[0]) == sought->deleteWindow)
    sought->found = true;
  return False;
}

void watch(const std::shared_ptr<WindowEndWatch::State>& state, X11Window target) {
  // A connection of the watch's own: key presses and the window's end come
  // to every client that asks for them.
  Display* own = XOpenDisplay(XDisplayString(target.display));
  if (!own) return;
  std::atomic<bool> ownLost{false};
  XSetIOErrorExitHandler(own, onXConnectionLost, &ownLost);
  XSelectInput(own, target.window, KeyPressMask | StructureNotifyMask);
  Sought sought{target.window, XInternAtom(own, "WM_PROTOCOLS", False),
                XInternAtom(own, "WM_DELETE_WINDOW", False)};
  const KeyCode q = XKeysymToKeycode(own, XK_q);
  XFlush(own);
  constexpr int kLookMs = 200;
  for (;;) {
    while (XPending(own) > 0) {
      XEvent event;
      XNextEvent(own, &event);
      const bool quitKey = event.type == KeyPress && event.xkey.keycode == q &&
                           (event.xkey.state & ControlMask) != 0;
      const bool destroyed =
          event.type == DestroyNotify && event.xdestroywindow.window == target.window;
      if (destroyed) gGone = true;  // SDL's connection has the news too
      // Not busy, the main thread sees the key itself.
      if (destroyed || (quitKey && state->mainThreadBusy())) state->end();
    }
    if (gGone) state->end();
    if (ownLost) break;
    // The desktop's close goes to SDL's connection alone: while the main
    // thread reads nothing, the watch looks into what waits there (once the
    // window is gone, there is nothing more to look for).
    if (state->mainThreadBusy() && !gGone) {
      XEvent unused;
      XLockDisplay(target.display);
      XCheckIfEvent(target.display, &unused, noteClose, reinterpret_cast<XPointer>(&sought));
      const bool waiting = XEventsQueued(target.display, QueuedAlready) > 0;
      XUnlockDisplay(target.display);
      if (sought.found) state->end();
      // Events read into the queue end the main thread's next wait.
      if (waiting) state->wake();
    }
    // While the main thread reads its events the watch sleeps (idle, the
    // process wakes for nothing); once it has left them, it looks a few
    // times a second.
    int waitMs = kLookMs;
    if (state->reading) {
      state->asleep = true;
      if (state->reading) waitMs = -1;
    }
    pollfd fds[2] = {{ConnectionNumber(own), POLLIN, 0}, {state->stop[0], POLLIN, 0}};
    const int ready = poll(fds, 2, waitMs);
    state->asleep = false;
    if (ready < 0 && errno != EINTR) break;
    if (fds[1].revents) {
      char bytes[16];
      const auto n = read(state->stop[0], bytes, sizeof bytes);
      if (n <= 0 || std::memchr(bytes, kStopByte, static_cast<size_t>(n))) break;
    }
  }
  XCloseDisplay(own);
}

}  // namespace

void prepareX11() {
  XInitThreads();
  // A connection the server closed (the desktop killing the client) ends
  // the process at its next write by SIGPIPE, with no word and no orderly
  // end: XCB writes without asking to be spared it. Passed over, the write
  // fails and the connection's end is told as when it is read. A handler
  // the process has of its own is kept.
  struct sigaction broken {};
  if (sigaction(SIGPIPE, nullptr, &broken) == 0 && broken.sa_handler == SIG_DFL) {
    broken.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &broken, nullptr);
  }
  XSetIOErrorHandler(onXIOError);
  // Set before SDL's video starts: SDL's own handler hands every error on to
  // this one and brings it back when its video ends, so errors that come in
  // later (as a connection closes) find it too.
  XSetErrorHandler(onXError);
}

void guardX11Errors(SDL_Window* window) {
  const X11Window x11 = x11Of(window);
  if (!x11.display) return;
  gWindow = x11.window;
  gGone = false;
  XSetIOErrorExitHandler(x11.display, onXConnectionLost, nullptr);
}

bool x11WindowGone() {
  return gGone;
}

void settleGoneX11Window(SDL_Window* window) {
  if (!gGone) return;
  const X11Window x11 = x11Of(window);
  if (!x11.display || x11.window != gWindow.load()) return;
  XEvent unmapped{};
  unmapped.xunmap.type = UnmapNotify;
  unmapped.xunmap.display = x11.display;
  unmapped.xunmap.event = x11.window;
  unmapped.xunmap.window = x11.window;
  XLockDisplay(x11.display);
  XPutBackEvent(x11.display, &unmapped);
  XUnlockDisplay(x11.display);
}

WindowEndWatch::WindowEndWatch(SDL_Window* window, std::function<void()> ended,
                               std::function<void()> wake)
    : state_(std::make_shared<State>()) {
  state_->ended = std::move(ended);
  state_->wake = std::move(wake);
  state_->lastRead = nowMs();
  const X11Window x11 = x11Of(window);
  if (!x11.display || pipe2(state_->stop, O_CLOEXEC | O_NONBLOCK) != 0) return;
  state_->thread = std::thread([state = state_, x11] { watch(state, x11); });
}

WindowEndWatch::~WindowEndWatch() {
  if (state_->stop[1] >= 0) {
    const char byte = kStopByte;
    [[maybe_unused]] auto written = write(state_->stop[1], &byte, 1);
  }
  if (state_->thread.joinable()) state_->thread.join();
  for (int fd : state_->stop)
    if (fd >= 0) close(fd);
}

#else

void prepareX11() {}
void guardX11Errors(SDL_Window*) {}
bool x11WindowGone() {
  return false;
}
void settleGoneX11Window(SDL_Window*) {}

WindowEndWatch::WindowEndWatch(SDL_Window*, std::function<void()> ended, std::function<void()> wake)
    : state_(std::make_shared<State>()) {
  state_->ended = std::move(ended);
  state_->wake = std::move(wake);
}

WindowEndWatch::~WindowEndWatch() = default;

#endif

void WindowEndWatch::reading(bool now) {
  state_->lastRead = nowMs();
  state_->reading = now;
  if (!now && state_->asleep.exchange(false) && state_->stop[1] >= 0) {
    [[maybe_unused]] auto written = write(state_->stop[1], &kWakeByte, 1);
  }
}

}  // namespace platform::render
