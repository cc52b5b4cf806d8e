/*
 * Holds the state of the running application and connects its delegate, windows, URLs and touches.
 * Life cycle calls step through the states and tell first the delegate, then the observers. A
 * touch is hit-tested through the visible windows from front to back and lives as a TouchSession
 * in touches_, keyed by finger, from touchDown until touchUp or touchCancel. Delegates, observers
 * and touch handlers may call back into this object, so entries are taken out of touches_ before
 * their sessions are ended or cancelled.
 */
#include "platform/ui/application.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <thread>

#include "platform/foundation/log.h"
#include "platform/foundation/run_loop.h"
#include "platform/ui/alert_view.h"
#include "platform/ui/alert_window.h"
#include "platform/ui/navigation_bar.h"
#include "platform/ui/text_field.h"
#include "platform/ui/touch_session.h"
#include "platform/ui/view.h"
#include "platform/ui/window.h"

extern char** environ;

namespace platform::ui {

namespace {

std::string schemeOf(const std::string& url) {
  const auto colon = url.find(':');
  if (colon == std::string::npos || colon == 0) return {};
  std::string scheme;
  for (size_t i = 0; i < colon; ++i) {
    // isalnum and tolower are undefined for negative values, which a plain char may hold for
    // non-ASCII bytes.
    const unsigned char c = static_cast<unsigned char>(url[i]);
    if (!std::isalnum(c) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(c));
  }
  return scheme;
}

// The address as the desktop's handlers read it: the phone takes
// "mailto://a@b" as "mailto:a@b" (and "tel://" as "tel:"), a desktop
// program would not.
std::string desktopForm(const std::string& url) {
  const std::string scheme = schemeOf(url);
  if ((scheme == "mailto" || scheme == "tel") && url.compare(scheme.size(), 3, "://") == 0)
    return url.substr(0, scheme.size() + 1) + url.substr(scheme.size() + 3);
  return url;
}

// Hands a URL to the desktop's opener (GLib's "gio open") as one argument
// after "--", without a shell: whatever the address holds, it is never read
// as an option. The opener ends with a failure when the desktop has no
// handler for it: the person is told then.
bool openWithDesktop(const std::string& url) {
  // Without a display no handler could show anything, so the caller hears of the failure at once.
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) return false;
  pid_t pid = 0;
  // argv takes pointers to mutable characters, so the words are kept in local strings that outlive
  // the spawn call.
  std::string program = "gio", open = "open", endOfOptions = "--";
  char* argv[] = {program.data(), open.data(), endOfOptions.data(), const_cast<char*>(url.c_str()),
                  nullptr};
  // Zero means that the process was started, not that the address was opened; that is known only
  // when it exits.
  if (posix_spawnp(&pid, "gio", nullptr, nullptr, argv, environ) != 0) return false;
  // Waiting on a thread of its own keeps the caller from blocking and still collects the child's
  // exit status. The address is copied, as the caller's string may be gone by then.
  std::thread([pid, url] {
    int status = 0;
    const bool opened =
        waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    // The alert belongs to the main loop, so the news is posted there from the waiting thread.
    if (!opened) RunLoop::main().post([url] { Application::shared().tellNotOpened(url); });
  }).detach();
  return true;
}

constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 20;
// How far a finger may travel between down and up for the touch to be a tap
// (beyond it, it was a drag).
constexpr double kTapTravel = 10;

}  // namespace

Application& Application::shared() {
  // Never destroyed: views it holds may outlive other static objects.
  static Application* app = new Application;
  return *app;
}

Application::Application() : opener_(openWithDesktop) {}

Application::~Application() = default;

void Application::reset() {
  touches_.clear();
  if (alertWindow_) alertWindow_->dismissAll();
  alertWindow_.reset();
  windows_.clear();
  keyWindow_.reset();
  delegate_.reset();
  state_ = ApplicationState::Inactive;
  terminated_ = false;
  badge_ = 0;
  openedURLs_.clear();
  opener_ = openWithDesktop;
  notificationTypes_ = kRemoteNotificationTypeNone;
  statusBarHidden_ = false;
  statusBarStyle_ = StatusBarStyle::Default;
  networkActivity_ = false;
  ignoring_ = 0;
  // Functions handed out by pauseInteraction before the reset now do nothing, so they cannot lower
  // the fresh ignoring_ count.
  ++generation_;
  // Far enough in the past that the next touch does not count as a repeated tap.
  lastTapTime_ = -1e9;
  lastTapCount_ = 0;
  if (auto current = Responder::currentFirstResponder()) current->resignFirstResponder();
}

void Application::post(const char* name) {
  NotificationCenter::defaultCenter().post(name);
}

// ---- Life cycle

bool Application::launch(const LaunchOptions& options) {
  auto delegate = delegate_;
  bool ok = true;
  if (delegate) ok = delegate->didFinishLaunchingWithOptions(*this, options);
  // The application becomes active even if the delegate answered false; that answer only goes back
  // to the caller.
  becomeActive();
  return ok;
}

void Application::becomeActive() {
  if (state_ == ApplicationState::Active) return;
  state_ = ApplicationState::Active;
  if (auto d = delegate_) d->applicationDidBecomeActive(*this);
  post(kApplicationDidBecomeActiveNotification);
}

void Application::resignActive() {
  if (state_ != ApplicationState::Active) return;
  // The delegate and the observers still find the state Active here and it changes after them,
  // whereas becomeActive changes it first.
  if (auto d = delegate_) d->applicationWillResignActive(*this);
  post(kApplicationWillResignActiveNotification);
  state_ = ApplicationState::Inactive;
}

void Application::enterBackground() {
  if (state_ == ApplicationState::Background) return;
  // An active application passes through Inactive on its way, with the notices that go with it; an
  // inactive one skips this.
  resignActive();
  state_ = ApplicationState::Background;
  if (auto d = delegate_) d->applicationDidEnterBackground(*this);
  post(kApplicationDidEnterBackgroundNotification);
}

void Application::enterForeground() {
  if (state_ != ApplicationState::Background) return;
  if (auto d = delegate_) d->applicationWillEnterForeground(*this);
  post(kApplicationWillEnterForegroundNotification);
  state_ = ApplicationState::Inactive;
  becomeActive();
}

void Application::terminate() {
  // The flag is set before the delegate is told, so a nested call returns here and the delegate
  // hears of the end once.
  if (terminated_) return;
  terminated_ = true;
  if (auto d = delegate_) d->applicationWillTerminate(*this);
}

bool Application::handleOpenURL(const std::string& url, const std::string& sourceApplication) {
  auto d = delegate_;
  return d && d->openURL(*this, url, sourceApplication);
}

// ---- URLs

bool Application::canOpenURL(const std::string& url) const {
  const std::string scheme = schemeOf(url);
  return scheme == "http" || scheme == "https" || scheme == "mailto" || scheme == "tel";
}

void Application::setURLOpener(std::function<bool(const std::string&)> opener) {
  // An empty function brings back the desktop opener.
  opener_ = opener ? std::move(opener) : openWithDesktop;
}

bool Application::openURL(const std::string& url) {
  // The address is recorded whether or not it can be opened.
  openedURLs_.push_back(url);
  const std::string scheme = schemeOf(url);
  // Schemes that canOpenURL refuses, such as sms, never reach the opener and go straight to the
  // alert. True means that the opener took the address; the desktop opener may still report a
  // failure later through tellNotOpened.
  if (canOpenURL(url) && opener_ && opener_(desktopForm(url))) {
    log("open URL", "a " + scheme + ": address handed to the desktop");
    return true;
  }
  tellNotOpened(url);
  return false;
}

std::string Application::cannotOpenText(const std::string& url) {
  const std::string scheme = schemeOf(url);
  if (scheme == "tel" || scheme == "telprompt") return "此设备无法拨打电话";
  if (scheme == "sms") return "此设备无法发送短信";
  if (scheme == "mailto") return "此设备无法发送邮件";
  if (scheme == "itms-apps" || scheme == "itms" || scheme == "itms-services")
    return "此设备无法打开应用商店";
  if (scheme == "http" || scheme == "https") return "此设备无法打开网页";
  return "此设备无法打开该地址";
}

void Application::tellNotOpened(const std::string& url) {
  // The address itself may be a person's number: only its kind is logged.
  const std::string scheme = schemeOf(url);
  log("open URL",
      (scheme.empty() ? std::string("an address without a scheme") : "a " + scheme + ": address") +
          " has no handler here; the person is told");
  // A failure can arrive late from the waiting thread, and after terminate no alert is put up for
  // it.
  if (terminated_) return;
  auto alert = std::make_shared<AlertView>(
      "", cannotOpenText(url), std::weak_ptr<AlertViewDelegate>(), std::string(kOkTitle));
  alert->show();
}

// ---- Windows

void Application::registerWindow(const std::shared_ptr<Window>& window) {
  if (!window) return;
  // Windows that are gone are dropped along with the window's own earlier entry, so it appears
  // once and at the end. The list holds weak pointers and keeps no window alive.
  windows_.erase(std::remove_if(windows_.begin(), windows_.end(),
                                [&](const std::weak_ptr<Window>& w) {
                                  auto s = w.lock();
                                  return !s || s == window;
                                }),
                 windows_.end());
  windows_.push_back(window);
}

void Application::makeKeyWindow(const std::shared_ptr<Window>& window) {
  registerWindow(window);
  keyWindow_ = window;
}

std::vector<std::shared_ptr<Window>> Application::windows() const {
  std::vector<std::shared_ptr<Window>> out;
  for (auto& w : windows_)
    if (auto s = w.lock(); s && !s->isHidden()) out.push_back(s);
  // The sort is stable, so windows of equal level stay in order of registration: A at 0, B at 1
  // and C at 0 come out as A, C, B. The last is the frontmost.
  std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) {
    return a->windowLevel() < b->windowLevel();
  });
  return out;
}

AlertWindow& Application::alertWindow() {
  if (!alertWindow_) {
    // Made on first use and owned here, since the window list would not keep it alive.
    alertWindow_ = std::make_shared<AlertWindow>();
    registerWindow(alertWindow_);
  }
  return *alertWindow_;
}

void Application::layoutIfNeeded() {
  for (auto& w : windows()) w->layoutIfNeeded();
}

// ---- Touches

std::shared_ptr<View> Application::hitTest(Point screenPoint) {
  auto all = windows();
  // Walks from the back of the list, so the frontmost window that reports a hit gets the touch.
  for (auto it = all.rbegin(); it != all.rend(); ++it) {
    Window& w = **it;
    // Undoes the window's own placement, turning the screen point into the window's coordinates.
    const Point local = w.transformToSuperview().inverted().apply(screenPoint);
    if (auto hit = w.hitTest(local)) return hit;
  }
  return nullptr;
}

std::function<void()> Application::pauseInteraction() {
  beginIgnoringInteractionEvents();
  // Shared by copies of the returned function, so the pause is lifted once however many of them
  // are called.
  auto ended = std::make_shared<bool>(false);
  return [this, ended, generation = generation_] {
    if (*ended) return;
    *ended = true;
    if (generation == generation_) endIgnoringInteractionEvents();
  };
}

bool Application::touchDown(Point screenPoint, int finger) {
  if (ignoring_ > 0) return false;
  // A finger that is still down has its old touch cancelled before a new one begins.
  touchCancel(finger);
  // Pending layout is done first, so the hit test sees the frames as they will be shown.
  layoutIfNeeded();
  auto hit = hitTest(screenPoint);
  if (!hit) return false;
  auto window = hit->window();
  const double now = RunLoop::main().now();
  // The time runs from the end of the last tap to this touch down. A touch 0.3 seconds later and
  // 12 by 16 points away, a distance of 20, still counts and raises tapCount by one.
  const bool repeat = now - lastTapTime_ <= kMultiTapInterval &&
                      std::hypot(screenPoint.x - lastTapPoint_.x,
                                 screenPoint.y - lastTapPoint_.y) <= kMultiTapDistance;
  Touch touch;
  touch.id = finger;
  touch.phase = TouchPhase::Began;
  touch.locationInWindow = window->transformToSuperview().inverted().apply(screenPoint);
  touch.previousLocationInWindow = touch.locationInWindow;
  touch.tapCount = repeat ? lastTapCount_ + 1 : 1;
  touch.timestamp = now;
  touch.view = hit;
  touch.window = window;
  auto session = std::make_unique<TouchSession>(window, hit, touch);
  // Ownership moves into touches_ on the next line; this pointer serves to recognise the session
  // after the observers have run.
  TouchSession* raw = session.get();
  // Stored before the notification is posted, so an observer that resets or cancels finds the
  // touch.
  touches_[finger] = std::move(session);
  NotificationCenter::defaultCenter().post(kApplicationTouchDidBeginNotification, hit.get(),
                                           {{kTouchFingerKey, finger}});
  // An observer may have ended the touch (a reset).
  if (auto it = touches_.find(finger); it == touches_.end() || it->second.get() != raw) return true;
  raw->began();
  return true;
}

void Application::touchMove(Point screenPoint, int finger) {
  auto it = touches_.find(finger);
  if (it == touches_.end()) return;
  auto window = it->second->touch().window.lock();
  // The window has gone since the touch began, so there are no coordinates left to report a move
  // in.
  if (!window) return touchCancel(finger);
  it->second->moved(window->transformToSuperview().inverted().apply(screenPoint),
                    RunLoop::main().now());
}

namespace {

// What the navigation bars of the visible windows show: each bar's screen
// (its top item) and the text fields in it (a field in a bar is a search
// field).
struct BarsShown {
  std::vector<std::pair<const NavigationBar*, NavigationItemPtr>> bars;
  std::vector<std::pair<std::shared_ptr<TextField>, const NavigationBar*>> fields;

  // Walks the view trees of the given windows. A view that does not show itself is skipped with
  // all its subviews, and fields outside a bar are not recorded.
  static BarsShown now(const std::vector<std::shared_ptr<Window>>& windows) {
    BarsShown shown;
    std::function<void(const ViewPtr&, const NavigationBar*)> visit =
        [&](const ViewPtr& view, const NavigationBar* bar) {
          if (!view->showsItself()) return;
          if (auto* own = dynamic_cast<const NavigationBar*>(view.get())) {
            // Changes only this call's copy, so the new bar applies to the views beneath it and
            // not to its siblings.
            bar = own;
            shown.bars.emplace_back(own, own->topItem());
          }
          if (auto field = std::dynamic_pointer_cast<TextField>(view); field && bar)
            shown.fields.emplace_back(field, bar);
          for (const auto& sub : view->subviews()) visit(sub, bar);
        };
    for (const auto& window : windows) visit(window, nullptr);
    return shown;
  }

  // A field shown now and not before, in a bar that shows the same screen
  // as before (a screen that has just come shows its bar as it was made).
  std::shared_ptr<TextField> openedSince(const BarsShown& before) const {
    for (const auto& shownField : fields) {
      // Plain references: clang before 16 cannot capture a structured binding.
      const auto& field = shownField.first;
      const auto& bar = shownField.second;
      const auto sameField = [&](const auto& f) { return f.first == field; };
      // A field that was already shown has not been opened by this tap.
      if (std::any_of(before.fields.begin(), before.fields.end(), sameField)) continue;
      const auto sameScreen = [&](const auto& b) {
        // Compares the item recorded before the tap with the bar's present one; a push or pop in
        // between makes them differ and rules the field out.
        return b.first == bar && b.second == bar->topItem();
      };
      if (!std::any_of(before.bars.begin(), before.bars.end(), sameScreen)) continue;
      if (field->isEnabled() && field->isUserInteractionEnabled() && field->editsWhenOpened())
        return field;
    }
    return nullptr;
  }
};

}  // namespace

void Application::touchUp(Point screenPoint, int finger) {
  auto it = touches_.find(finger);
  if (it == touches_.end()) return;
  // Taken out of the map first, so a handler that resets the application or cancels this finger
  // cannot destroy the session while it runs.
  std::unique_ptr<TouchSession> session = std::move(it->second);
  touches_.erase(it);
  auto window = session->touch().window.lock();
  if (!window) return session->cancelled(RunLoop::main().now());
  const double now = RunLoop::main().now();
  // Recorded before the handlers run, since they are what may open a search field.
  const BarsShown before = BarsShown::now(windows());
  const Point at = window->transformToSuperview().inverted().apply(screenPoint);
  session->ended(at, now);
  // Only the start and the end are compared: lifting 6 by 8 points away, a distance of 10, is
  // still a tap. Observers hear of it after the session has handled the end.
  if (std::hypot(at.x - session->beganAt().x, at.y - session->beganAt().y) <= kTapTravel)
    NotificationCenter::defaultCenter().post(kApplicationTapDidEndNotification,
                                             session->hitView().get(), {{kTouchFingerKey, finger}});
  // A tap that opens a search field in a bar (a magnifier, a 搜索 button)
  // means to search: the field takes typing at once, as it would had it been
  // tapped itself, unless it waits for a tap of its own.
  if (auto opened = BarsShown::now(windows()).openedSince(before)) opened->becomeFirstResponder();
  // Uses the time read before the handlers ran, so what they take counts towards the interval for
  // the next tap.
  lastTapTime_ = now;
  lastTapPoint_ = screenPoint;
  // Carried into the next touchDown, so a third quick tap in the same place counts 3.
  lastTapCount_ = session->touch().tapCount;
}

void Application::touchCancel(int finger) {
  auto it = touches_.find(finger);
  if (it == touches_.end()) return;
  // Removed before it is told, as in touchUp, so a nested cancel for this finger finds nothing.
  std::unique_ptr<TouchSession> session = std::move(it->second);
  touches_.erase(it);
  session->cancelled(RunLoop::main().now());
}

}  // namespace platform::ui
