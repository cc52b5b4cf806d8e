/*
 * Hosts one controller's view at the bottom of the window's subviews, in the area rootViewFrame()
 * works out, and gathers layout requests into one task on the main run loop. The shared
 * application keeps the key window and is the next responder after a window.
 */
#include "platform/ui/window.h"

#include "platform/foundation/run_loop.h"
#include "platform/ui/application.h"
#include "platform/ui/screen.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

Window::Window() : Window(Screen::main().bounds()) {}

Window::Window(const Rect& frame) : View(frame) {
  setHidden(true);
}

Window::~Window() = default;

Rect Window::rootViewFrame() const {
  const Rect b = bounds();
  if (Device::current().hasFlatBars() || Application::shared().isStatusBarHidden()) return b;
  // Before 7.0 the screens begin under the status bar.
  const double top = std::max(0.0, Screen::kStatusBarHeight - frame().y());
  // A window at y 0 loses the whole bar height at its top; one that starts below the bar loses
  // nothing, as top stops at 0.
  return {b.x(), b.y() + top, b.width(), b.height() - top};
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
  if (controller == root_) return;
  // Asking isViewLoaded() first keeps a replaced controller from loading its view just to drop it;
  // a view since moved elsewhere stays there.
  if (root_ && root_->isViewLoaded() && root_->viewIfLoaded()->superviewPtr() == this)
    root_->viewIfLoaded()->removeFromSuperview();
  root_ = std::move(controller);
  if (!root_) return;
  auto view = root_->view();
  view->setFrame(rootViewFrame());
  view->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  insertSubview(view, 0);
}

void Window::makeKeyAndVisible() {
  setHidden(false);
  makeKeyWindow();
}

void Window::makeKeyWindow() {
  auto self = std::static_pointer_cast<Window>(weak_from_this().lock());
  if (self) Application::shared().makeKeyWindow(self);
}

bool Window::isKeyWindow() const {
  return Application::shared().keyWindow().get() == this;
}

void Window::scheduleLayoutPass() {
  if (layoutScheduled_) return;
  auto weak = std::weak_ptr<Responder>(weak_from_this());
  if (weak.expired()) return;
  layoutScheduled_ = true;
  RunLoop::main().post([weak] {
    auto self = std::static_pointer_cast<Window>(weak.lock());
    if (!self) return;
    // Cleared before the layout, so a request made during it posts another pass instead of being
    // dropped.
    self->layoutScheduled_ = false;
    self->layoutIfNeeded();
  });
}

Responder* Window::nextResponder() const {
  return &Application::shared();
}

}  // namespace platform::ui
