/*
 * Makes a screen's view on demand, links the screen to its parent and to presented screens, and
 * turns window moves into appearance callbacks. Two paths drive the one appearance_ state: the
 * view's own moves in and out of a window, and beginAppearanceTransition with
 * endAppearanceTransition, which mute the first path through managedTransitions_. Modal
 * presentation takes the second, so begin comes before the view is added or removed and end after
 * the slide. Owning pointers run down to children and the presented screen; those back up are raw
 * and have to be cleared when a link ends.
 */
#include "platform/ui/view_controller.h"

#include <algorithm>

#include "platform/ui/application.h"
#include "platform/ui/first_keys.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/navigation_item.h"
#include "platform/ui/screen.h"
#include "platform/ui/window.h"

namespace platform::ui {

ViewController::ViewController() = default;

ViewController::~ViewController() {
  // The view, children and presented screen are shared and may outlive this screen; a back pointer
  // is cleared only if it still names this one.
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  for (auto& child : children_)
    if (child->parent_ == this) child->parent_ = nullptr;
  if (presented_ && presented_->presenting_ == this) presented_->presenting_ = nullptr;
}

// ---- The view

std::shared_ptr<View> ViewController::view() {
  if (!view_) {
    loadView();
    // The qualified call skips overrides, so a loadView override that set no view still gets the
    // default one. An override must not call view() before setView: view_ is still null and it
    // would recurse.
    if (!view_) ViewController::loadView();
    viewDidLoad();
  }
  return view_;
}

void ViewController::setView(std::shared_ptr<View> view) {
  // Unlinking before linking also keeps the link right when the same view is set again.
  if (view_ && view_->controller_ == this) view_->controller_ = nullptr;
  view_ = std::move(view);
  if (view_) view_->controller_ = this;
}

void ViewController::loadView() {
  const Rect frame =
      Device::current().hasFlatBars() ? Screen::main().bounds() : Screen::main().applicationFrame();
  auto v = std::make_shared<View>(frame);
  v->setBackgroundColor(Color::whiteColor());
  v->setAutoresizingMask(kAutoresizingFlexibleWidth | kAutoresizingFlexibleHeight);
  setView(std::move(v));
}

// ---- Title

void ViewController::setTitle(std::string title) {
  title_ = std::move(title);
  navigationItem()->setTitle(title_);
}

std::shared_ptr<NavigationItem> ViewController::navigationItem() {
  if (!navigationItem_) navigationItem_ = std::make_shared<NavigationItem>(title_);
  return navigationItem_;
}

// ---- Containment

std::shared_ptr<ViewController> ViewController::parentViewController() const {
  return parent_ ? parent_->sharedAs<ViewController>() : nullptr;
}

void ViewController::addChildViewController(const std::shared_ptr<ViewController>& child) {
  if (!child || child.get() == this || child->parent_ == this) return;
  child->willMoveToParentViewController(this);
  // The old parent's link goes first, so the child's departure observers run before it joins the
  // new list.
  if (child->parent_) child->removeFromParentViewController();
  children_.push_back(child);
  child->parent_ = this;
}

void ViewController::removeFromParentViewController() {
  ViewController* parent = parent_;
  if (!parent) return;
  // The parent's list may hold the last reference; this one keeps the screen alive through the
  // callbacks below.
  auto keep = sharedAs<ViewController>();
  auto& list = parent->children_;
  list.erase(
      std::remove_if(list.begin(), list.end(), [this](const auto& c) { return c.get() == this; }),
      list.end());
  parent_ = nullptr;
  didMoveToParentViewController(nullptr);
  departed();
}

std::shared_ptr<NavigationController> ViewController::navigationController() const {
  for (ViewController* p = parent_; p; p = p->parent_)
    if (auto* nav = dynamic_cast<NavigationController*>(p))
      return nav->sharedAs<NavigationController>();
  return nullptr;
}

uint64_t ViewController::addDepartureObserver(std::function<void()> observer) {
  if (!observer) return 0;
  // Numbers start at 1 and are not reused: add twice for 1 and 2, remove 2, and the next is 3.
  // That leaves 0 free to mean no observer.
  departureObservers_.emplace_back(++lastDepartureObserver_, std::move(observer));
  return lastDepartureObserver_;
}

// An observer removed while departed() runs is still called in that run, which goes over a copy.
void ViewController::removeDepartureObserver(uint64_t id) {
  std::erase_if(departureObservers_, [id](const auto& entry) { return entry.first == id; });
}

void ViewController::departed() {
  // An observer may add another or release this screen: run a copy.
  auto keep = weak_from_this().lock();
  const auto observers = departureObservers_;
  for (const auto& [id, observer] : observers) observer();
}

std::shared_ptr<ViewController> ViewController::presentingViewController() const {
  return presenting_ ? presenting_->sharedAs<ViewController>() : nullptr;
}

Responder* ViewController::nextResponder() const {
  return view_ ? view_->superviewPtr() : nullptr;
}

// ---- Modal presentation

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller,
                                           bool animated, std::function<void()> completion) {
  // A refused presentation returns silently and does not run the completion.
  if (!controller || presented_ || controller->presenting_ || controller.get() == this) return;
  auto window = view()->window();
  if (!window) return;  // a screen off screen cannot present
  // Both links are set before controller->view(), so its viewDidLoad can already see who presents
  // it.
  presented_ = controller;
  controller->presenting_ = this;
  auto v = controller->view();
  const Rect target = window->rootViewFrame();
  // Must precede addSubview: otherwise entering the window would itself report viewDidAppear,
  // before the slide has ended.
  controller->beginAppearanceTransition(true, animated);
  // The start frame lies one height below the target: a target at y 0 that is 568 high starts at y
  // 568.
  View::performWithoutAnimation(
      [&] { v->setFrame(animated ? target.offsetBy(0, target.height()) : target); });
  window->addSubview(v);
  if (!animated) {
    controller->endAppearanceTransition();
    if (completion) completion();
    return;
  }
  // Touches wait while the screen slides up.
  auto resume = Application::shared().pauseInteraction();
  View::animate(
      kModalTransitionDuration, [&] { v->setFrame(target); },
      [controller, completion = std::move(completion), resume](bool) {
        resume();
        controller->endAppearanceTransition();
        if (completion) completion();
      });
}

void ViewController::dismissViewController(bool animated, std::function<void()> completion) {
  // A presented screen that presents another dismisses that one, not itself; only with nothing
  // above it does the call go to its presenter.
  if (!presented_) {
    // A presented screen dismissing itself: its presenter does it.
    if (presenting_) presenting_->dismissViewController(animated, std::move(completion));
    return;
  }
  auto controller = presented_;
  // If A shows B and B shows C, dismissing from A first drops C at once, then slides B down.
  if (controller->presented_) controller->dismissViewController(false);
  auto v = controller->view_;
  controller->beginAppearanceTransition(false, animated);
  if (animated && v && v->windowPtr()) {
    const Rect from = v->frame();
    auto weak = sharedAs<ViewController>();
    // Held weakly so the slide does not keep the presenter alive. If it has gone by the end,
    // touches still resume but the completion does not run.
    std::weak_ptr<ViewController> self = weak;
    auto resume = Application::shared().pauseInteraction();  // while it slides down
    View::animate(
        kModalTransitionDuration, [&] { v->setFrame(from.offsetBy(0, from.height())); },
        [self, controller, completion, resume](bool) {
          resume();
          if (auto me = self.lock()) me->finishDismissal(controller, completion);
        });
    return;
  }
  finishDismissal(controller, completion);
}

void ViewController::finishDismissal(const std::shared_ptr<ViewController>& controller,
                                     const std::function<void()>& completion) {
  // Of two overlapping dismissals only the first to finish counts; the later one finds presented_
  // changed and stops.
  if (presented_ != controller) return;
  if (controller->view_) controller->view_->removeFromSuperview();
  controller->endAppearanceTransition();
  // Links are cut before the observers and the completion run, so either may present another
  // screen at once.
  presented_.reset();
  controller->presenting_ = nullptr;
  controller->departed();
  if (completion) completion();
}

// ---- Appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
  // Set, not counted: begins do not nest, and a single end releases them.
  managedTransitions_ = 1;
  transitionAnimated_ = animated;
  if (appearing) {
    // A transition may turn round midway: from Disappearing, viewWillAppear comes without a
    // viewDidDisappear between.
    if (appearance_ == Appearance::Disappeared || appearance_ == Appearance::Disappearing) {
      appearance_ = Appearance::Appearing;
      viewWillAppear(animated);
    }
  } else if (appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Disappearing;
    viewWillDisappear(animated);
  }
}

void ViewController::endAppearanceTransition() {
  // Cleared before the callbacks, so window moves they cause are reported again.
  managedTransitions_ = 0;
  if (appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(transitionAnimated_);
    firstAppeared();
  } else if (appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(transitionAnimated_);
  }
}

void ViewController::firstAppeared() {
  if (appearedBefore_) return;
  appearedBefore_ = true;
  giveFirstKeys(*this);
}

// Only settled states start a change here, so a move straight from one window to another reports
// nothing.
void ViewController::viewWillMoveToWindow(Window* window) {
  if (managedTransitions_ > 0) return;
  if (window && appearance_ == Appearance::Disappeared) {
    appearance_ = Appearance::Appearing;
    transitionAnimated_ = false;
    viewWillAppear(false);
  } else if (!window && appearance_ == Appearance::Appeared) {
    appearance_ = Appearance::Disappearing;
    transitionAnimated_ = false;
    viewWillDisappear(false);
  }
}

void ViewController::viewDidMoveToWindow() {
  if (managedTransitions_ > 0) return;
  // Asks where the view is now, and completes only the half that viewWillMoveToWindow began.
  const bool inWindow = view_ && view_->windowPtr();
  if (inWindow && appearance_ == Appearance::Appearing) {
    appearance_ = Appearance::Appeared;
    viewDidAppear(false);
    firstAppeared();
  } else if (!inWindow && appearance_ == Appearance::Disappearing) {
    appearance_ = Appearance::Disappeared;
    viewDidDisappear(false);
  }
}

}  // namespace platform::ui
