#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "kit/list_pull.h"
#include "kit/refresh_views.h"
#include "platform/ui/scroll_view.h"

class RefreshControl;

// Told when a refresh engages: direction 0 the top, 1 the bottom.
class RefreshControlDelegate {
 public:
  virtual ~RefreshControlDelegate() = default;
  virtual void refreshControlDidEngageRefreshDirection(RefreshControl& /*control*/,
                                                       int /*direction*/) {}
};

// Pull-down-to-refresh and pull-up-to-load for any scroll view, without
// subclassing it: the control observes the scroll view's content size and
// offset, hangs a state view above the content (top) and below it
// (bottom), decides from the drag whether a refresh is offered, armed or
// engaged, holds the scroll view open while the owner loads and closes it
// when told finishRefreshingDirection.
//
// A pull beyond enableInsetTop (above the content) or enableInsetBottom
// (past its end) arms that side; a release there (the scroll view
// decelerating and no longer dragged), or merely passing it with
// autoRefreshTop / autoRefreshBottom, engages it: refreshingDirection 1
// (top) or 2 (bottom), the content inset on that side held at the larger of
// the inset and 45, the view's working look, then the delegate. Until the
// owner calls finishRefreshingDirection (0 for 1, 1 for 2) the control
// ignores all scrolling. Each side's pull is judged by the kit's pull engine;
// a desktop's wheel turned on past the end where the content rests engages
// the bottom as a release there does.
class RefreshControl : public std::enable_shared_from_this<RefreshControl> {
 public:
  static constexpr int kDirectionTop = 0;
  static constexpr int kDirectionBottom = 1;
  static constexpr int kRefreshingNone = 0;
  static constexpr int kRefreshingTop = 1;
  static constexpr int kRefreshingBottom = 2;
  static constexpr float kDefaultEnableInset = 65;
  static constexpr double kMinimumOpenInset = 45;
  static constexpr double kAnimationDuration = 0.25;

  using ViewFactory = std::function<platform::ui::ViewPtr(const platform::ui::Rect& frame)>;

  // initWithScrollView:delegate: — the scroll view is kept, the delegate
  // not; both directions off, insets 65.
  static std::shared_ptr<RefreshControl> make(std::shared_ptr<platform::ui::ScrollView> scrollView,
                                              std::weak_ptr<RefreshControlDelegate> delegate);
  ~RefreshControl();
  RefreshControl(const RefreshControl&) = delete;
  RefreshControl& operator=(const RefreshControl&) = delete;

  // The view class of the top or bottom state view, for views made from
  // now on: T when it is a view that adopts RefreshViewDelegate (made with
  // T::make(frame) when T has one, else with its frame constructor),
  // otherwise the default class.
  template <class T>
  void registerClassForTopView() {
    registerClass<T>(topClass_, topFactory_, "RefreshTopView", defaultTopFactory());
  }
  template <class T>
  void registerClassForBottomView() {
    registerClass<T>(bottomClass_, bottomFactory_, "RefreshBottomView", defaultBottomFactory());
  }

  // NO removes that side's view from the scroll view and drops it; YES
  // makes it when there is none. With the top on, a desktop's F5 over the
  // list engages it as startRefreshingDirection(kDirectionTop) does.
  bool topEnabled() const { return topEnabled_; }
  void setTopEnabled(bool enabled);
  bool bottomEnabled() const { return bottomEnabled_; }
  void setBottomEnabled(bool enabled);
  bool autoRefreshTop() const { return autoRefreshTop_; }
  void setAutoRefreshTop(bool on) { autoRefreshTop_ = on; }
  bool autoRefreshBottom() const { return autoRefreshBottom_; }
  void setAutoRefreshBottom(bool on) { autoRefreshBottom_ = on; }
  float enableInsetTop() const { return static_cast<float>(top_.rule().threshold); }
  void setEnableInsetTop(float inset) { top_.setThreshold(inset); }
  float enableInsetBottom() const { return static_cast<float>(bottom_.rule().threshold); }
  void setEnableInsetBottom(float inset) { bottom_.setThreshold(inset); }
  int32_t refreshingDirection() const {
    return top_.isLoading()      ? kRefreshingTop
           : bottom_.isLoading() ? kRefreshingBottom
                                 : kRefreshingNone;
  }

  // Scrolls to that side (animated) and engages it 0.25 s later, when the
  // control still exists.
  void startRefreshingDirection(int direction);
  // Closes the inset in 0.25 s, back to idle at once, the view's reset look.
  void finishRefreshingDirection(int direction);

  const std::shared_ptr<platform::ui::ScrollView>& scrollView() const { return scrollView_; }
  std::shared_ptr<RefreshControlDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<RefreshControlDelegate> delegate) {
    delegate_ = std::move(delegate);
  }
  const platform::ui::ViewPtr& topView() const { return topView_; }
  const platform::ui::ViewPtr& bottomView() const { return bottomView_; }
  const std::string& topClass() const { return topClass_; }
  const std::string& bottomClass() const { return bottomClass_; }

  // Makes or re-frames the state views.
  void initTopView();
  void initBottonView();

 private:
  explicit RefreshControl(std::shared_ptr<platform::ui::ScrollView> scrollView);

  template <class T>
  static ViewFactory factoryFor() {
    return [](const platform::ui::Rect& frame) -> platform::ui::ViewPtr {
      if constexpr (requires { T::make(frame); })
        return T::make(frame);
      else
        return std::make_shared<T>(frame);
    };
  }
  template <class T>
  void registerClass(std::string& name, ViewFactory& factory, const char* defaultName,
                     ViewFactory defaultFactory) {
    if constexpr (std::derived_from<T, platform::ui::View> &&
                  std::derived_from<T, RefreshViewDelegate>) {
      name = platform::ui::readableTypeName(typeid(T));
      factory = factoryFor<T>();
    } else {
      name = defaultName;
      factory = std::move(defaultFactory);
    }
  }
  static ViewFactory defaultTopFactory();
  static ViewFactory defaultBottomFactory();

  void observe(platform::ui::ScrollViewProperty property);
  void drogForChange();
  // The wheel turned on past the end where the content rests: engages the
  // bottom as a release beyond its inset does.
  void wheelPushed();
  void canEngageRefreshDirection(int direction);
  void didDisengageRefreshDirection(int direction);
  void engageRefreshDirection(int direction);
  void didEngageRefreshDirection(int direction);
  void startRefreshingDirectionAnimated(int direction, bool animation);
  void finishRefreshingDirection1(int direction, bool animation);
  RefreshViewDelegate* stateView(int direction) const;
  // The side's pull, judged while idle: engages, arms or disarms.
  void followPull(int direction, double pulled, bool autoRefresh, bool released);

  bool topEnabled_ = false;
  bool bottomEnabled_ = false;
  bool autoRefreshTop_ = false;
  bool autoRefreshBottom_ = false;
  bool awaitsDrag_ = false;  // a load has ended: the next engagement needs a drag
  // Beyond the inset arms a side; exactly at it does not, nor does a
  // release there engage.
  static constexpr list_pull::Rule kRule{kDefaultEnableInset, list_pull::Rule::AtThreshold::Disarms,
                                         false};
  list_pull::Tracker top_{kRule};
  list_pull::Tracker bottom_{kRule};
  std::shared_ptr<platform::ui::ScrollView> scrollView_;
  std::weak_ptr<RefreshControlDelegate> delegate_;
  platform::ui::ViewPtr topView_;
  platform::ui::ViewPtr bottomView_;
  std::string topClass_ = "RefreshTopView";
  std::string bottomClass_ = "RefreshBottomView";
  ViewFactory topFactory_;
  ViewFactory bottomFactory_;
  uint64_t observer_ = 0;
};
