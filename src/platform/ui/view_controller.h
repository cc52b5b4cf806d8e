#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/responder.h"
#include "platform/ui/view.h"

namespace platform::ui {

class NavigationController;
class NavigationItem;
class Window;

enum RectEdge : unsigned {
  kRectEdgeNone = 0,
  kRectEdgeTop = 1u << 0,
  kRectEdgeLeft = 1u << 1,
  kRectEdgeBottom = 1u << 2,
  kRectEdgeRight = 1u << 3,
  kRectEdgeAll = 0xFu,
};

// A screen: it owns a view, made on first access (loadView, then
// viewDidLoad), and is told when that view appears on and disappears from
// the screen. A screen's view appears when it enters a window and
// disappears when it leaves one; containers (navigation stacks, modal
// presentation) tell it so around their animated transitions, with the
// animated flag, the did- callbacks once the transition has ended.
class ViewController : public Responder {
 public:
  ViewController();
  ~ViewController() override;
  ViewController(const ViewController&) = delete;
  ViewController& operator=(const ViewController&) = delete;

  // ---- The view
  std::shared_ptr<View> view();
  View* viewIfLoaded() const { return view_.get(); }
  bool isViewLoaded() const { return view_ != nullptr; }
  void setView(std::shared_ptr<View> view);
  // Makes the view; the default is a plain white view as large as the
  // screen (below the status bar before 7.0).
  virtual void loadView();
  virtual void viewDidLoad() {}
  virtual void viewWillAppear(bool /*animated*/) {}
  virtual void viewDidAppear(bool /*animated*/) {}
  virtual void viewWillDisappear(bool /*animated*/) {}
  virtual void viewDidDisappear(bool /*animated*/) {}
  // Around the layout of the view's subviews.
  virtual void viewWillLayoutSubviews() {}
  virtual void viewDidLayoutSubviews() {}
  virtual void didReceiveMemoryWarning() {}
  virtual bool shouldAutorotate() const { return true; }
  // Escape on the screen's view: a screen that is cancelled as a whole (a
  // picker presented over the application) cancels itself as its cancel
  // button would and answers true; the rest answer false.
  virtual bool accessibilityPerformEscape() { return false; }
  // Between viewWillAppear and viewWillDisappear.
  bool isViewAppeared() const { return appearance_ == Appearance::Appeared; }

  // ---- Title and bars
  const std::string& title() const { return title_; }
  // Also the navigation item's title.
  void setTitle(std::string title);
  std::shared_ptr<NavigationItem> navigationItem();
  unsigned edgesForExtendedLayout() const { return edges_; }
  void setEdgesForExtendedLayout(unsigned edges) { edges_ = edges; }
  bool extendedLayoutIncludesOpaqueBars() const { return includesOpaqueBars_; }
  void setExtendedLayoutIncludesOpaqueBars(bool on) { includesOpaqueBars_ = on; }
  // From 7.0 on, a navigation stack insets the scroll view that is this
  // screen's view (or its first subview) by the part its bar covers.
  bool automaticallyAdjustsScrollViewInsets() const { return adjustsInsets_; }
  void setAutomaticallyAdjustsScrollViewInsets(bool on) { adjustsInsets_ = on; }
  bool hidesBottomBarWhenPushed() const { return hidesBottomBar_; }
  void setHidesBottomBarWhenPushed(bool on) { hidesBottomBar_ = on; }

  // ---- What the screen owes a person after the answer it is made of failed
  // (was refused, could not be read, did not come): the reason it gives and
  // the word of what asks again. Set from the failure until an answer comes
  // or the screen asks again; the screen check holds a screen in front to
  // showing both while it is set.
  struct FailedAnswer {
    std::string reason;
    std::string retry;
    std::weak_ptr<View> state;  // the view that says both, over the part that failed
  };
  const std::optional<FailedAnswer>& failedAnswer() const { return failedAnswer_; }
  void setFailedAnswer(std::optional<FailedAnswer> failed) { failedAnswer_ = std::move(failed); }

  // ---- What a layer above keeps with every screen, one object of each
  // type (made from the screen on first use, ending with it): the kit's
  // failure state.
  template <class T>
  T& kept() {
    static const char key = 0;
    for (auto& [k, object] : kept_)
      if (k == &key) return *static_cast<T*>(object.get());
    auto object = std::make_shared<T>(*this);
    T& made = *object;
    kept_.emplace_back(&key, std::move(object));
    return made;
  }

  // ---- Containment
  std::shared_ptr<ViewController> parentViewController() const;
  ViewController* parentPtr() const { return parent_; }
  const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const {
    return children_;
  }
  void addChildViewController(const std::shared_ptr<ViewController>& child);
  void removeFromParentViewController();
  virtual void willMoveToParentViewController(ViewController* /*parent*/) {}
  virtual void didMoveToParentViewController(ViewController* /*parent*/) {}
  // The nearest navigation stack up the parents.
  std::shared_ptr<NavigationController> navigationController() const;
  // Runs observer each time the screen leaves the place it was shown in:
  // popped or dropped from a navigation stack, removed from its parent, or
  // dismissed. The observers run on the main thread, in the order added;
  // what they hold is theirs to keep weak. The observer's number, for
  // removeDepartureObserver (0 for an empty observer).
  uint64_t addDepartureObserver(std::function<void()> observer);
  void removeDepartureObserver(uint64_t id);
  size_t departureObserverCount() const { return departureObservers_.size(); }

  // ---- Modal presentation: the screen's view covers the window, rising
  // from the bottom when animated; the completion runs when it is up (or,
  // for dismissal, gone). Dismissing a presented screen asks its presenter.
  static constexpr double kModalTransitionDuration = 0.35;
  virtual void presentViewController(const std::shared_ptr<ViewController>& controller,
                                     bool animated, std::function<void()> completion = {});
  virtual void dismissViewController(bool animated, std::function<void()> completion = {});
  std::shared_ptr<ViewController> presentedViewController() const { return presented_; }
  std::shared_ptr<ViewController> presentingViewController() const;

  // ---- Appearance as containers report it. Between begin and end the
  // view's moves in and out of windows report nothing by themselves.
  void beginAppearanceTransition(bool appearing, bool animated);
  void endAppearanceTransition();

  Responder* nextResponder() const override;

 protected:
  // Containers keep their children in this list.
  std::vector<std::shared_ptr<ViewController>> children_;

 private:
  friend class View;
  enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
  void viewWillMoveToWindow(Window* window);
  void viewDidMoveToWindow();
  void finishDismissal(const std::shared_ptr<ViewController>& presented,
                       const std::function<void()>& completion);
  void departed();
  // The first appearance: a form gets the desktop's keys (first_keys.h).
  void firstAppeared();

  std::shared_ptr<View> view_;
  std::string title_;
  std::shared_ptr<NavigationItem> navigationItem_;
  unsigned edges_ = kRectEdgeAll;
  bool includesOpaqueBars_ = false;
  bool adjustsInsets_ = true;
  double insetAdjustment_ = 0;  // what the navigation stack added to its scroll view
  bool hidesBottomBar_ = false;
  ViewController* parent_ = nullptr;      // not owned; cleared when it goes away
  ViewController* presenting_ = nullptr;  // not owned; the presenter owns this screen
  std::shared_ptr<ViewController> presented_;
  Appearance appearance_ = Appearance::Disappeared;
  bool transitionAnimated_ = false;
  int managedTransitions_ = 0;  // containers reporting appearance themselves
  bool appearedBefore_ = false;
  std::vector<std::pair<uint64_t, std::function<void()>>> departureObservers_;
  uint64_t lastDepartureObserver_ = 0;
  std::optional<FailedAnswer> failedAnswer_;
  std::vector<std::pair<const void*, std::shared_ptr<void>>> kept_;
  friend class NavigationController;
};

using ViewControllerPtr = std::shared_ptr<ViewController>;

}  // namespace platform::ui
