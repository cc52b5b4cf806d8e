#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/navigation_bar.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {

class NavigationController;

class NavigationControllerDelegate {
 public:
  virtual ~NavigationControllerDelegate() = default;
  virtual void willShowViewController(NavigationController& /*nav*/, ViewController& /*controller*/,
                                      bool /*animated*/) {}
  virtual void didShowViewController(NavigationController& /*nav*/, ViewController& /*controller*/,
                                     bool /*animated*/) {}
};

// A stack of screens with a navigation bar. The top screen's view fills the
// stack's view below the bar (or under it, from 7.0 on, as far as the
// screen's edgesForExtendedLayout reach). Pushes slide the new screen in from
// the right, pops slide the top one out, in kTransitionDuration when
// animated; the stack changes at once, the old view leaves when the slide
// has ended.
//
// Every navigation call is virtual, so that a subclass can run code before
// or after the base's work. The constructor's root is put on the stack
// without a push.
class NavigationController : public ViewController {
 public:
  static constexpr double kTransitionDuration = 0.35;

  NavigationController();
  explicit NavigationController(std::shared_ptr<ViewController> root);
  ~NavigationController() override;

  const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return children_; }
  virtual void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                  bool animated);
  std::shared_ptr<ViewController> topViewController() const;
  // The top screen, or what it presents.
  std::shared_ptr<ViewController> visibleViewController() const;

  virtual void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
  // Null when only the root is left.
  virtual std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
  virtual std::vector<std::shared_ptr<ViewController>> popToRootViewControllerAnimated(
      bool animated);
  // The screens popped; none when controller is not on the stack.
  virtual std::vector<std::shared_ptr<ViewController>> popToViewController(
      const std::shared_ptr<ViewController>& controller, bool animated);

  std::shared_ptr<NavigationBar> navigationBar();
  bool isNavigationBarHidden() const { return barHidden_; }
  void setNavigationBarHidden(bool hidden, bool animated = false);
  std::shared_ptr<NavigationControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<NavigationControllerDelegate> d) { delegate_ = std::move(d); }

  // Where a screen's view lies in the stack's view.
  Rect contentFrameFor(const ViewController& controller) const;

  void loadView() override;

 private:
  void transition(const std::shared_ptr<ViewController>& from,
                  const std::shared_ptr<ViewController>& to, bool animated, bool forward);
  void finishPendingTransition();
  void updateBar();
  void layoutContent();
  void adjustScrollViewInsets(ViewController& controller);
  std::vector<std::shared_ptr<ViewController>> popTo(size_t keep, bool animated);

  std::shared_ptr<NavigationBar> bar_;
  bool barHidden_ = false;
  std::weak_ptr<NavigationControllerDelegate> delegate_;
  std::function<void()> pendingFinish_;
  friend class NavigationContainerView;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

}  // namespace platform::ui
