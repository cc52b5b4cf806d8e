// The window's end on a real X display (Xvfb, started here; the tests skip
// without it), in a process of its own (this test program again, running only
// the probe): Ctrl+Q, the desktop's close and the window destroyed from
// outside reach the application while its main thread is busy, and a window
// destroyed from outside while it is idle ends the window as a close does.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/clock.h"
#include "platform/foundation/run_loop.h"
#include "platform/render/session_bus.h"
#include "platform/render/window_host.h"
#include "platform/ui/testing/ui_test.h"
#include "support/child_process.h"
#include "support/test_env.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using testsupport::fileText;
using testsupport::waitInRealTime;

constexpr const char* kProbeVariable = "AGENT_WINDOW_END_PROBE";
constexpr const char* kTitle = "window-end-probe";
constexpr const char* kTitleVariable = "AGENT_WINDOW_END_PROBE_TITLE";
constexpr const char* kXvfb = "/usr/bin/Xvfb";
// "A few seconds", with room for a loaded machine (a probe that never ends
// is the fault).
constexpr double kEndsWithinSeconds = 5;

void say(const char* line) {
  [[maybe_unused]] auto written = write(STDOUT_FILENO, line, strlen(line));
}

// The probe: a window of the host, its end watched as the application
// watches it; busy, the main thread spins in one task from the start.
class WindowEndProbe : public platform::ui::UiTest {};

TEST_F(WindowEndProbe, Run) {
  const char* mode = std::getenv(kProbeVariable);
  if (!mode) GTEST_SKIP() << "started by the tests below";
  // As the application does first (see session_bus.h).
  platform::render::settleSessionBus();
  const bool busy = std::string(mode) == "busy";
  auto& loop = platform::RunLoop::main();
  loop.reset(std::make_shared<platform::SystemClock>());
  showWindow(std::make_shared<platform::ui::ViewController>());
  platform::render::WindowHost host;
  const char* title = std::getenv(kTitleVariable);
  ASSERT_TRUE(host.open({title ? title : kTitle, 1}));
  // Unwatched, the main thread alone sees the window's end.
  if (std::string(mode) != "unwatched") {
    host.watchForEnd([busy] {
      say("end asked\n");
      if (busy) _exit(0);  // as the application's grace period would end it
    });
  }
  // Idle, tasks come from another thread now and then, as answers do: each
  // wakes the window's wait.
  std::atomic<bool> closed{false};
  std::thread poster([&] {
    while (!closed) {
      loop.post([] {});
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  loop.postAfter(0.5, [busy] {
    say("probe ready\n");
    while (busy) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  host.run();
  closed = true;
  poster.join();
  say("window closed\n");
}

// The caller's sanitizer options (a preloaded library may need one), with
// `more` over them.
std::string sanitizerOptionsWith(const std::string& more) {
  const char* caller = std::getenv("ASAN_OPTIONS");
  return "ASAN_OPTIONS=" + (caller && *caller ? std::string(caller) + ":" : std::string()) + more;
}

// The probe's window at or below `parent` (a window manager puts it into a
// frame of its own), 0 while there is none.
Window findProbeWindow(Display* display, Window parent = 0) {
  if (parent == 0) parent = DefaultRootWindow(display);
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name && std::string(name) == kTitle)
      found = children[i];
    if (name) XFree(name);
  }
  for (unsigned i = 0; i < count && !found; ++i) found = findProbeWindow(display, children[i]);
  if (children) XFree(children);
  return found;
}

// Close: the close a window manager hands the client; ManagerClose: a
// close asked of the manager (a pager, a task bar, `wmctrl -c`), which hands
// it on; Destroy: the window destroyed by another client (`xdotool
// windowclose`); Kill: its client's connection ended by the server, as a
// manager or `xkill` asks.
enum class Act { CtrlQ, Close, ManagerClose, Destroy, Kill };

void act(Display* display, Window window, Act what) {
  XEvent event{};
  switch (what) {
    case Act::CtrlQ:
      event.xkey.type = KeyPress;
      event.xkey.display = display;
      event.xkey.window = window;
      event.xkey.root = DefaultRootWindow(display);
      event.xkey.time = CurrentTime;
      event.xkey.same_screen = True;
      event.xkey.keycode = XKeysymToKeycode(display, XK_q);
      event.xkey.state = ControlMask;
      XSendEvent(display, window, True, KeyPressMask, &event);
      break;
    case Act::Close:
      // As a window manager asks: to the client that made the window.
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display, window, False, NoEventMask, &event);
      break;
    case Act::ManagerClose:
      event.xclient.type = ClientMessage;
      event.xclient.window = window;
      event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = CurrentTime;
      event.xclient.data.l[1] = 2;  // from a pager or a tool
      XSendEvent(display, DefaultRootWindow(display), False,
                 SubstructureRedirectMask | SubstructureNotifyMask, &event);
      break;
    case Act::Destroy:
    case Act::Kill:
      // From a connection that closes at once, as a tool's does.
      if (Display* tool = XOpenDisplay(DisplayString(display))) {
        if (what == Act::Kill)
          XKillClient(tool, window);
        else
          XDestroyWindow(tool, window);
        XSync(tool, False);
        XCloseDisplay(tool);
      }
      break;
  }
  XSync(display, False);
}

// How a process ended after its window was ended as asked (the display is
// closed after): a process still running after `patience` seconds is killed.
struct ProcessEnd {
  bool ended;
  double seconds;
  int status;
};

ProcessEnd endAndWait(Display* display, Window window, Act what, pid_t pid, double patience) {
  const auto start = Clock::now();
  act(display, window, what);
  int status = -1;
  const bool ended =
      waitInRealTime([&] { return waitpid(pid, &status, WNOHANG) == pid; }, patience);
  const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
  XCloseDisplay(display);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
  return {ended, seconds, status};
}

struct Case {
  const char* name;
  const char* mode;
  Act what;
  const char* said;  // what the probe wrote last
};

void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class WindowEnd : public ::testing::TestWithParam<Case> {
 public:
  static void SetUpTestSuite() {
    if (access(kXvfb, X_OK) != 0) return;
    // The tests walk the display's windows while other clients' windows
    // come and go (the manager's frames, a probe that ends): a request about
    // a window gone meanwhile fails, and Xlib's default handler would end
    // the test program.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    for (int tries = 0; tries < 20 && xvfb_ < 0; ++tries) {
      const int number = 300 + (getpid() + tries * 7) % 600;
      if (std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number))) continue;
      display_ = ":" + std::to_string(number);
      xvfb_ = testsupport::spawnWithOutput(
          {kXvfb, display_, "-nolisten", "tcp", "-screen", "0", "800x1200x24"},
          {"PATH=/usr/bin:/bin"}, testenv::freshDir("xvfb") / "xvfb.txt");
      const auto socket = "/tmp/.X11-unix/X" + std::to_string(number);
      if (xvfb_ > 0 && !waitInRealTime([&] { return std::filesystem::exists(socket); }, 10)) {
        kill(xvfb_, SIGTERM);
        waitpid(xvfb_, nullptr, 0);
        xvfb_ = -1;
      }
    }
  }
  static void TearDownTestSuite() {
    if (xvfb_ <= 0) return;
    kill(xvfb_, SIGTERM);
    waitpid(xvfb_, nullptr, 0);
    xvfb_ = -1;
  }

 protected:
  static inline pid_t xvfb_ = -1;
  static inline std::string display_;

  // The probe in a process of its own on the display, in the mode, with the
  // extra "NAME=value" settings in place of the environment's own.
  static pid_t startProbe(const std::string& mode, const std::vector<std::string>& extra,
                          const std::filesystem::path& output) {
    std::vector<std::string_view> replaced = {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY",
                                              "ASAN_OPTIONS"};
    for (const auto& e : extra) replaced.push_back(std::string_view(e).substr(0, e.find('=')));
    auto env = testsupport::environmentWithout(replaced);
    env.push_back("DISPLAY=" + display_);
    env.push_back(std::string(kProbeVariable) + "=" + mode);
    // SDL keeps its D-Bus connection (for the screen saver) to the process's
    // end: no leak of the program's.
    env.push_back(sanitizerOptionsWith("detect_leaks=0"));
    env.insert(env.end(), extra.begin(), extra.end());
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    return testsupport::spawnWithOutput({self, "--gtest_filter=WindowEndProbe.Run"}, env, output);
  }

  // Runs the probe on the suite's display and ends its window as `c` says.
  static void endProbeWindow(const Case& c) {
    const auto output = testenv::freshDir(std::string("window-end-") + c.name) / "output.txt";
    const pid_t probe = startProbe(c.mode, {}, output);
    ASSERT_GT(probe, 0);
    // A probe that never gets ready is ended here: its window would
    // otherwise stand for the next case's.
    if (!waitInRealTime([&] { return fileText(output).find("probe ready") != std::string::npos; },
                        30)) {
      kill(probe, SIGKILL);
      waitpid(probe, nullptr, 0);
      FAIL() << "the probe never got ready\n" << fileText(output);
    }
    // Busy: longer than the watch waits before it looks for itself.
    if (std::string(c.mode) == "busy") std::this_thread::sleep_for(std::chrono::seconds(1));
    Display* display = XOpenDisplay(display_.c_str());
    ASSERT_TRUE(display);
    // Under a window manager the window is found once the manager has put
    // it into its frame, which may come after the probe is ready.
    Window window = 0;
    if (!waitInRealTime([&] { return (window = findProbeWindow(display)) != 0; }, 10)) {
      XCloseDisplay(display);
      kill(probe, SIGKILL);
      waitpid(probe, nullptr, 0);
      FAIL() << "the probe's window never showed\n" << fileText(output);
    }
    const auto [ended, seconds, status] =
        endAndWait(display, window, c.what, probe, 2 * kEndsWithinSeconds);
    const std::string said = fileText(output);
    ASSERT_TRUE(ended) << "the probe still ran\n" << said;
    EXPECT_LT(seconds, kEndsWithinSeconds);
    ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << "\n" << said;
    EXPECT_EQ(WEXITSTATUS(status), 0) << said;
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find("X Error"), std::string::npos) << said;
  }
};

TEST_P(WindowEnd, TheEndReachesTheApplication) {
  if (xvfb_ <= 0) GTEST_SKIP() << "no Xvfb";
  endProbeWindow(GetParam());
}

// The titles of the display's top-level windows in the older property
// (WM_NAME), as a client reads them whatever its locale.
std::vector<std::string> olderTitles(Display* display) {
  std::vector<std::string> titles;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
    return titles;
  for (unsigned i = 0; i < count; ++i) {
    XTextProperty property{};
    if (!XGetWMName(display, children[i], &property) || !property.value) continue;
    char** list = nullptr;
    int n = 0;
    if (Xutf8TextPropertyToTextList(display, &property, &list, &n) >= Success && list) {
      for (int k = 0; k < n; ++k) titles.emplace_back(list[k]);
      XFreeStringList(list);
    }
    XFree(property.value);
  }
  if (children) XFree(children);
  return titles;
}

class WindowTitle : public WindowEnd {};

TEST_F(WindowTitle, TheOlderPropertyReadsAsTheTitle) {
  if (xvfb_ <= 0) GTEST_SKIP() << "no Xvfb";
  const std::string title = "苇澜人寿 window-end-probe";
  const auto output = testenv::freshDir("window-title") / "output.txt";
  // A locale without Chinese, as a bare session has.
  const pid_t probe =
      startProbe("idle", {"LANG=C", "LC_ALL=C", std::string(kTitleVariable) + "=" + title}, output);
  ASSERT_GT(probe, 0);
  ASSERT_TRUE(
      waitInRealTime([&] { return fileText(output).find("probe ready") != std::string::npos; }, 30))
      << fileText(output);
  Display* display = XOpenDisplay(display_.c_str());
  ASSERT_TRUE(display);
  const auto titles = olderTitles(display);
  XCloseDisplay(display);
  kill(probe, SIGTERM);
  waitpid(probe, nullptr, 0);
  std::string read;
  for (const auto& t : titles) read += "\"" + t + "\" ";
  EXPECT_NE(std::find(titles.begin(), titles.end(), title), titles.end()) << read;
}

// The application itself in a window (the built agentapp, with no server to
// reach): the end the window brings reaches it as it is installed there. A
// window destroyed or killed from outside ends an idle application as quickly
// as Ctrl+Q; busy (its script holds the main thread), Ctrl+Q, the desktop's close
// and the window destroyed from outside each end it when its grace period is
// over. Every way ends with status 0.
class AppWindowEnd : public WindowEnd {};

// Seconds an idle application takes to end, at most, with the exit of a
// sanitized process on a loaded machine (it ends in 0.1-0.3 s on an idle
// one); an application that is not woken by the window's end never ends.
// What shows an end that lingered is the grace period's line, which an idle
// end never writes.
constexpr double kIdleAppEndsWithinSeconds = 3;
// The application's grace period for a busy main thread, and room beyond it.
constexpr double kAppGraceSeconds = 5;

// The window of the process at or below `parent` (a window manager puts
// it into a frame of its own), 0 while there is none.
Window findWindowOfProcess(Display* display, pid_t pid, Window parent = 0) {
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", True);
  if (pidAtom == 0) return 0;
  if (parent == 0) parent = DefaultRootWindow(display);
  Window root = 0, up = 0, *children = nullptr;
  unsigned count = 0;
  Window found = 0;
  if (!XQueryTree(display, parent, &root, &up, &children, &count)) return 0;
  for (unsigned i = 0; i < count && !found; ++i) {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], pidAtom, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &value) == Success &&
        value && items == 1 && format == 32 &&
        static_cast<pid_t>(*reinterpret_cast<unsigned long*>(value)) == pid)
      found = children[i];
    if (value) XFree(value);
  }
  for (unsigned i = 0; i < count && !found; ++i)
    found = findWindowOfProcess(display, pid, children[i]);
  if (children) XFree(children);
  return found;
}

// Runs agentapp on the suite's display and ends its window as `c` says.
void endApplicationWindow(const std::string& displayName, const Case& c) {
  const bool busy = std::string(c.mode) == "busy";
  const auto dir = testenv::freshDir(std::string("app-window-end-") + c.name);
  const auto output = dir / "output.txt";
  // Busy, the script holds the main thread from its first line on; idle,
  // the application waits for events.
  const std::string first = busy ? "busy 600" : "wait 600";
  std::ofstream(dir / "script.txt") << first << "\n";
  auto env = testsupport::environmentWithout(
      {"DISPLAY", "SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "ASAN_OPTIONS", "AGENT_LOG"});
  env.push_back("DISPLAY=" + displayName);
  env.push_back("AGENT_SECURE_STORE=file");
  // As for the probe: SDL's D-Bus connection lasts to the process's end.
  env.push_back(sanitizerOptionsWith("detect_leaks=0"));
  const pid_t app = testsupport::spawnWithOutput(
      {AGENTAPP_EXECUTABLE, "--data-dir", (dir / "data").string(), "--server", "http://127.0.0.1:9",
       "--script", (dir / "script.txt").string()},
      env, output);
  ASSERT_GT(app, 0);
  // The script's line is logged as it begins (a sanitized start on a loaded
  // machine can take a minute).
  ASSERT_TRUE(
      waitInRealTime([&] { return fileText(output).find(": " + first) != std::string::npos; }, 180))
      << fileText(output);
  Display* display = XOpenDisplay(displayName.c_str());
  ASSERT_TRUE(display);
  Window window = 0;
  if (!waitInRealTime([&] { return (window = findWindowOfProcess(display, app)) != 0; }, 10)) {
    XCloseDisplay(display);
    kill(app, SIGKILL);
    waitpid(app, nullptr, 0);
    FAIL() << "the application's window never showed\n" << fileText(output);
  }
  // Busy: longer than the watch waits before it looks for itself.
  if (busy) std::this_thread::sleep_for(std::chrono::seconds(1));
  const double bound = busy ? kAppGraceSeconds + 3 : kIdleAppEndsWithinSeconds;
  const auto [ended, seconds, status] =
      endAndWait(display, window, c.what, app, bound + kEndsWithinSeconds);
  const std::string said = fileText(output);
  ASSERT_TRUE(ended) << "the application still ran\n" << said;
  EXPECT_LT(seconds, bound) << said;
  ASSERT_TRUE(WIFEXITED(status)) << "signal " << WTERMSIG(status) << "\n" << said;
  EXPECT_EQ(WEXITSTATUS(status), 0) << said;
  EXPECT_NE(said.find(c.said), std::string::npos) << said;
  if (!busy) {
    EXPECT_EQ(said.find("grace period"), std::string::npos) << said;
  }
}

TEST_P(AppWindowEnd, TheApplicationEndsWithStatusZero) {
  if (xvfb_ <= 0) GTEST_SKIP() << "no Xvfb";
  endApplicationWindow(display_, GetParam());
}

// The same on a desktop: a window manager (openbox, when installed) frames
// the window, and closes it when asked. Every way ends an idle application
// within a second.
class ManagedAppWindowEnd : public WindowEnd {
 public:
  static void SetUpTestSuite() {
    if (access(kWindowManager, X_OK) != 0) return;
    WindowEnd::SetUpTestSuite();
    if (xvfb_ <= 0) return;
    manager_ = testsupport::spawnWithOutput({kWindowManager, "--sm-disable"},
                                            {"PATH=/usr/bin:/bin", "DISPLAY=" + display_},
                                            testenv::freshDir("window-manager") / "openbox.txt");
    // Running once it names itself on the root window.
    Display* display = XOpenDisplay(display_.c_str());
    // Named on the root window early in its start, the manager can still
    // lose a window mapped before that start ends (it never frames it, and
    // SDL waits for the map for good): it is ready once it has framed a
    // window of the suite's own.
    if (manager_ <= 0 || !display ||
        !waitInRealTime([&] { return managerRunning(display) && framesAWindow(display); }, 30)) {
      stopManager();
    }
    if (display) XCloseDisplay(display);
  }
  static void TearDownTestSuite() {
    stopManager();
    WindowEnd::TearDownTestSuite();
  }

 protected:
  static constexpr const char* kWindowManager = "/usr/bin/openbox";
  static inline pid_t manager_ = -1;

  static bool managerRunning(Display* display) {
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = 0;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* value = nullptr;
    const bool set =
        XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                           &type, &format, &items, &after, &value) == Success &&
        value && items == 1;
    if (value) XFree(value);
    return set;
  }
  // Maps a window and waits a little for the manager to put it into a frame.
  static bool framesAWindow(Display* display) {
    const Window root = DefaultRootWindow(display);
    const Window window = XCreateSimpleWindow(display, root, 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display, window);
    XSync(display, False);
    const bool framed = waitInRealTime(
        [&] {
          Window top = 0, parent = 0, *children = nullptr;
          unsigned count = 0;
          if (!XQueryTree(display, window, &top, &parent, &children, &count)) return false;
          if (children) XFree(children);
          return parent != root;
        },
        2);
    XDestroyWindow(display, window);
    XSync(display, False);
    return framed;
  }
  static void stopManager() {
    if (manager_ <= 0) return;
    kill(manager_, SIGTERM);
    waitpid(manager_, nullptr, 0);
    manager_ = -1;
  }
};

TEST_P(ManagedAppWindowEnd, TheApplicationEndsAsQuicklyAsCtrlQ) {
  if (manager_ <= 0) GTEST_SKIP() << "no Xvfb or no window manager";
  endApplicationWindow(display_, GetParam());
}

// The probe's window in a window manager's frame: unwatched, its main thread
// reads every event of the window's end (the manager's and the focus's after
// the window's own) before it sees that the window is gone; busy, the watch
// sees the close the manager hands on and the window's end.
class ManagedWindowEnd : public ManagedAppWindowEnd {};

TEST_P(ManagedWindowEnd, TheEndReachesTheApplication) {
  if (manager_ <= 0) GTEST_SKIP() << "no Xvfb or no window manager";
  endProbeWindow(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    OnX11, AppWindowEnd,
    ::testing::Values(Case{"busyCtrlQ", "busy", Act::CtrlQ, "did not end within its grace period"},
                      Case{"busyClose", "busy", Act::Close, "did not end within its grace period"},
                      Case{"busyDestroyed", "busy", Act::Destroy,
                           "did not end within its grace period"},
                      Case{"busyKilled", "busy", Act::Kill, "did not end within its grace period"},
                      Case{"idleClose", "idle", Act::Close, "in a window"},
                      Case{"idleDestroyed", "idle", Act::Destroy, "in a window"},
                      Case{"idleKilled", "idle", Act::Kill, "in a window"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OnX11, ManagedAppWindowEnd,
    ::testing::Values(
        Case{"busyClose", "busy", Act::ManagerClose, "did not end within its grace period"},
        Case{"busyDestroyed", "busy", Act::Destroy, "did not end within its grace period"},
        Case{"busyKilled", "busy", Act::Kill, "did not end within its grace period"},
        Case{"idleClose", "idle", Act::Close, "in a window"},
        Case{"idleManagerClose", "idle", Act::ManagerClose, "in a window"},
        Case{"idleDestroyed", "idle", Act::Destroy, "in a window"},
        Case{"idleKilled", "idle", Act::Kill, "in a window"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OnX11, ManagedWindowEnd,
    ::testing::Values(Case{"busyClose", "busy", Act::ManagerClose, "end asked"},
                      Case{"busyDestroyed", "busy", Act::Destroy, "end asked"},
                      Case{"idleDestroyed", "idle", Act::Destroy, "window closed"},
                      Case{"unwatchedDestroyed", "unwatched", Act::Destroy, "window closed"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OnX11, WindowEnd,
    ::testing::Values(Case{"busyCtrlQ", "busy", Act::CtrlQ, "end asked"},
                      Case{"busyClose", "busy", Act::Close, "end asked"},
                      Case{"busyDestroyed", "busy", Act::Destroy, "end asked"},
                      Case{"idleDestroyed", "idle", Act::Destroy, "window closed"},
                      Case{"unwatchedDestroyed", "unwatched", Act::Destroy, "window closed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
