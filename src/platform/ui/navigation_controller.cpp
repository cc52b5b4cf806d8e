/*
 * Keeps a stack of screens, root first, and shows the last one's view in a container with a
 * navigation bar. A push, pop or replacement edits children_ at once and then calls transition(),
 * which ends a slide still running, updates the bar, tells the delegate and the screens, and puts
 * the new view in place. The closing work runs at once without animation; otherwise it waits in
 * pendingFinish_ for the animation's end or the next transition(). While it waits, layoutContent()
 * moves the bar but leaves the screens' frames alone.
 */
#include "platform/ui/navigation_controller.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

namespace platform::ui {

// The stack's own view: lays out the bar and the top screen's view.
class NavigationContainerView : public View {
 public:
  NavigationContainerView(const Rect& frame, NavigationController* nav) : View(frame), nav_(nav) {}
  void layoutSubviews() override {
    if (nav_) nav_->layoutContent();
  }
  void detach() { nav_ = nullptr; }

 private:
  // Not owned. The controller's destructor calls detach(), since the view can outlive the
  // controller when something else holds it.
  NavigationController* nav_;
};

NavigationController::NavigationController() = default;

NavigationController::NavigationController(std::shared_ptr<ViewController> root) {
  if (root) {
    children_.push_back(root);
    root->parent_ = this;
  }
}

NavigationController::~NavigationController() {
  if (auto* container = dynamic_cast<NavigationContainerView*>(viewIfLoaded())) container->detach();
}

std::shared_ptr<NavigationBar> NavigationController::navigationBar() {
  if (!bar_) {
    bar_ = std::make_shared<NavigationBar>();
    // Weak, because the controller owns the bar and a strong capture would keep both alive for
    // ever.
    std::weak_ptr<NavigationController> weak = sharedAs<NavigationController>();
    bar_->setBackAction([weak] {
      if (auto nav = weak.lock()) nav->popViewControllerAnimated(true);
    });
  }
  return bar_;
}

void NavigationController::loadView() {
  const Rect frame =
      Device::current().hasFlatBars() ? Screen::main().bounds() : Screen::main().applicationFrame();
  auto container = std::make_shared<NavigationContainerView>(frame, this);
  container->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  container->setBackgroundColor(Color::whiteColor());
  setView(container);
  auto bar = navigationBar();
  if (auto top = topViewController()) {
    auto v = top->view();
    v->setFrame(contentFrameFor(*top));
    container->addSubview(v);
  }
  container->addSubview(bar);
  bar->setHidden(barHidden_);
  updateBar();
  // Places the bar below the status bar where there is one to clear, which may change the frame
  // the screen was given above.
  layoutContent();
}

std::shared_ptr<ViewController> NavigationController::topViewController() const {
  return children_.empty() ? nullptr : children_.back();
}

std::shared_ptr<ViewController> NavigationController::visibleViewController() const {
  auto top = topViewController();
  if (!top) return nullptr;
  auto shown = top;
  while (shown->presentedViewController()) shown = shown->presentedViewController();
  return shown;
}

// Reads the bar's present frame, so layoutContent() places the bar first. With flat bars, in a
// container 568 high with the bar from 20 to 64, a screen that does not extend to the top gets y
// 64 and height 504; one that does gets the full 568.
Rect NavigationController::contentFrameFor(const ViewController& controller) const {
  const View* container = viewIfLoaded();
  const Rect b = container ? container->bounds() : Screen::main().bounds();
  double top = 0;
  if (Device::current().hasFlatBars()) {
    const double barBottom = barHidden_ || !bar_ ? 0 : bar_->frame().maxY();
    if (!(controller.edgesForExtendedLayout() & kRectEdgeTop)) top = barBottom;
  } else if (!barHidden_) {
    top = NavigationBar::kHeight;
  }
  return {b.x(), b.y() + top, b.width(), b.height() - top};
}

void NavigationController::layoutContent() {
  View* container = viewIfLoaded();
  if (!container || !bar_) return;
  const Rect b = container->bounds();
  double barTop = 0;
  if (Device::current().hasFlatBars() && !Application::shared().isStatusBarHidden()) {
    // The bar sits below the status bar and its background reaches under it.
    const double screenY = container->convertPoint({0, 0}, nullptr).y;
    // With a 20 point status bar, a container at the top of the screen gives 20, and one starting
    // 20 or further down gives 0.
    barTop = std::max(0.0, Screen::kStatusBarHeight - screenY);
  }
  bar_->setFrame({b.x(), b.y() + barTop, b.width(), NavigationBar::kHeight});
  bar_->setBackgroundExtension(barTop);
  if (pendingFinish_) return;  // the sliding views keep their frames
  if (auto top = topViewController(); top && top->isViewLoaded()) {
    top->viewIfLoaded()->setFrame(contentFrameFor(*top));
    adjustScrollViewInsets(*top);
  }
}

void NavigationController::adjustScrollViewInsets(ViewController& controller) {
  // From 7.0 on, a screen whose view reaches under the bar has its scroll
  // view (the view itself, or its first subview) inset by the part the bar
  // covers, unless it opts out. The change is added to the insets the
  // screen set itself, and a list resting at its top stays there.
  if (!Device::current().hasFlatBars() || !controller.automaticallyAdjustsScrollViewInsets())
    return;
  View* view = controller.viewIfLoaded();
  if (!view) return;
  auto* scroll = dynamic_cast<ScrollView*>(view);
  if (!scroll && !view->subviews().empty())
    scroll = dynamic_cast<ScrollView*>(view->subviews().front().get());
  if (!scroll) return;
  const double barBottom = barHidden_ || !bar_ ? 0 : bar_->frame().maxY();
  const double wanted = std::max(0.0, barBottom - contentFrameFor(controller).y());
  // Only the difference from the last adjustment is applied, so repeated layouts add nothing. With
  // the bar reaching 64 over a view at y 0, an inset of 10 becomes 74; hiding the bar gives a
  // delta of -64 and 10 again.
  const double delta = wanted - controller.insetAdjustment_;
  if (delta == 0) return;
  controller.insetAdjustment_ = wanted;
  EdgeInsets inset = scroll->contentInset();
  // Must be read before the inset changes, as the resting offset is minus the old inset.
  const bool atTop = scroll->contentOffset().y == -inset.top;
  inset.top += delta;
  scroll->setContentInset(inset);
  EdgeInsets indicators = scroll->scrollIndicatorInsets();
  indicators.top += delta;
  scroll->setScrollIndicatorInsets(indicators);
  if (atTop) scroll->setContentOffset({scroll->contentOffset().x, -inset.top});
}

void NavigationController::setNavigationBarHidden(bool hidden, bool) {
  barHidden_ = hidden;
  if (bar_) bar_->setHidden(hidden);
  if (isViewLoaded()) {
    layoutContent();
    viewIfLoaded()->setNeedsLayout();
  }
}

void NavigationController::updateBar() {
  if (!bar_) return;
  std::vector<NavigationItemPtr> items;
  for (auto& c : children_) items.push_back(c->navigationItem());
  bar_->setItems(std::move(items));
}

void NavigationController::finishPendingTransition() {
  if (!pendingFinish_) return;
  // Moved out and cleared before the call, because finish() tells the delegate, which may navigate
  // again; that nested call must find nothing pending.
  auto finish = std::move(pendingFinish_);
  pendingFinish_ = nullptr;
  finish();
}

// Expects children_ to hold the new stack already; from is the old top and to the new one, and
// either may be null. Without a loaded view only the bar is updated, and loadView() places the top
// screen later.
void NavigationController::transition(const std::shared_ptr<ViewController>& from,
                                      const std::shared_ptr<ViewController>& to, bool animated,
                                      bool forward) {
  finishPendingTransition();
  updateBar();
  if (!isViewLoaded() || from == to) return;
  View* container = viewIfLoaded();
  const bool visible = container->windowPtr() != nullptr;
  animated = animated && visible;
  auto d = delegate_.lock();
  if (d && to) d->willShowViewController(*this, *to, animated);

  std::shared_ptr<View> fromView =
      from && from->isViewLoaded() && from->viewIfLoaded()->superviewPtr() == container
          ? from->view()
          : nullptr;
  std::shared_ptr<View> toView = to ? to->view() : nullptr;  // loaded before it appears
  if (visible) {
    if (fromView) from->beginAppearanceTransition(false, animated);
    if (to) to->beginAppearanceTransition(true, animated);
  }
  if (to) {
    const Rect target = contentFrameFor(*to);
    // The start frame must take hold at once even inside a caller's animation. On a 320 wide stack
    // an animated push starts the view at x 320, while a pop starts it at its final place.
    View::performWithoutAnimation([&] {
      toView->setFrame(animated && forward ? target.offsetBy(target.width(), 0) : target);
      adjustScrollViewInsets(*to);
    });
    // A pushed view goes above the old one, just below the bar; on a pop the new top goes beneath
    // the leaving view, which slides off and uncovers it.
    if (forward || !fromView)
      container->insertSubviewBelow(toView, bar_);
    else
      container->insertSubviewBelow(toView, fromView);
  }

  std::weak_ptr<NavigationController> weak = sharedAs<NavigationController>();
  auto finish = [weak, from, to, fromView, visible, animated] {
    auto nav = weak.lock();
    // from can be the top again: push B over A and pop B during the slide, and this runs for the
    // push when A is already back on top, so A's view must stay.
    if (fromView && (!nav || nav->topViewController() != from)) {
      fromView->removeFromSuperview();
      if (nav && from) fromView->setFrame(nav->contentFrameFor(*from));
    }
    if (visible) {
      if (fromView) from->endAppearanceTransition();
      if (to) to->endAppearanceTransition();
    }
    if (!nav) return;
    if (auto dd = nav->delegate_.lock(); dd && to) dd->didShowViewController(*nav, *to, animated);
  };

  if (!animated) {
    finish();
    return;
  }
  // Touches wait while the screens slide.
  auto resume = Application::shared().pauseInteraction();
  // Set before the animation begins, so that a layout during the slide does not move the sliding
  // views.
  pendingFinish_ = [finish, resume] {
    finish();
    resume();
  };
  const double width = container->bounds().width();
  View::animate(
      kTransitionDuration,
      [&] {
        if (toView) toView->setFrame(contentFrameFor(*to));
        if (fromView) {
          const Rect f = fromView->frame();
          // On a 320 wide stack a push moves the old view 96 to the left, and a pop moves it the
          // full 320 to the right.
          fromView->setFrame(f.offsetBy(forward ? -width * 0.3 : width, 0));
        }
      },
      [weak, resume](bool) {
        if (auto nav = weak.lock()) nav->finishPendingTransition();
        resume();
      });
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller,
                                              bool animated) {
  if (!controller || std::find(children_.begin(), children_.end(), controller) != children_.end())
    return;
  auto from = topViewController();
  if (controller->parent_) controller->removeFromParentViewController();
  children_.push_back(controller);
  controller->parent_ = this;
  transition(from, controller, animated, true);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popTo(size_t keep,
                                                                         bool animated) {
  // keep counts screens from the root. Of four, keep 2 pops the last two; 0 is refused, so the
  // root never leaves this way.
  if (keep == 0 || keep >= children_.size()) return {};
  auto from = topViewController();
  std::vector<std::shared_ptr<ViewController>> popped(children_.begin() + static_cast<long>(keep),
                                                      children_.end());
  children_.resize(keep);
  for (auto& c : popped) c->parent_ = nullptr;
  transition(from, topViewController(), animated, false);
  for (auto& c : popped) c->departed();
  return popped;
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated) {
  if (children_.size() < 2) return nullptr;
  auto popped = popTo(children_.size() - 1, animated);
  return popped.empty() ? nullptr : popped.front();
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToRootViewControllerAnimated(
    bool animated) {
  return popTo(1, animated);
}

std::vector<std::shared_ptr<ViewController>> NavigationController::popToViewController(
    const std::shared_ptr<ViewController>& controller, bool animated) {
  auto it = std::find(children_.begin(), children_.end(), controller);
  if (it == children_.end()) return {};
  return popTo(static_cast<size_t>(it - children_.begin()) + 1, animated);
}

void NavigationController::setViewControllers(
    std::vector<std::shared_ptr<ViewController>> controllers, bool animated) {
  auto from = topViewController();
  auto previous = std::move(children_);
  // Cleared for all before the new stack is built, so a screen in both lists is not removed from
  // this controller as if it had another parent.
  for (auto& c : previous) c->parent_ = nullptr;
  children_.clear();
  for (auto& c : controllers) {
    if (!c || std::find(children_.begin(), children_.end(), c) != children_.end()) continue;
    if (c->parent_) c->removeFromParentViewController();
    children_.push_back(c);
    c->parent_ = this;
  }
  // Passed as forward, so an animated change slides like a push even towards a screen that was
  // lower in the old stack.
  transition(from, topViewController(), animated, true);
  for (auto& c : previous)
    if (std::find(children_.begin(), children_.end(), c) == children_.end()) c->departed();
}

}  // namespace platform::ui
