/*
 * Turns scroll view notices into refreshes at the top or bottom of a list. Size changes lay out
 * the state views; offset changes and wheel pushes are judged, while nothing loads, by one pull
 * tracker per side. Engaging marks that side's tracker as loading, opens the inset, then tells the
 * state view and last the delegate. The trackers are the shared state from which the refreshing
 * direction is read, and scrolling stays ignored until the owner finishes the refresh.
 */
#include "kit/refresh_control.h"

#include <algorithm>

#include "platform/foundation/run_loop.h"
#include "platform/foundation/weak_call.h"

using platform::ui::EdgeInsets;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::ScrollViewProperty;
using platform::ui::View;
using platform::ui::ViewPtr;

RefreshControl::RefreshControl(std::shared_ptr<ScrollView> scrollView)
    : scrollView_(std::move(scrollView)),
      topFactory_(defaultTopFactory()),
      bottomFactory_(defaultBottomFactory()) {}

std::shared_ptr<RefreshControl> RefreshControl::make(
    std::shared_ptr<ScrollView> scrollView, std::weak_ptr<RefreshControlDelegate> delegate) {
  if (!scrollView) return nullptr;
  // Plain new, because make_shared cannot reach the private constructor.
  std::shared_ptr<RefreshControl> control(new RefreshControl(std::move(scrollView)));
  control->delegate_ = std::move(delegate);
  // The scroll view is kept by the control, which stops observing when it
  // goes: the observer never outlives either.
  RefreshControl* self = control.get();
  control->observer_ = control->scrollView_->addObserver(
      [self](ScrollView&, ScrollViewProperty property, bool prior) {
        // Size notices marked prior are dropped, so the state views are placed once per change,
        // from the new size.
        if (property == ScrollViewProperty::ContentOffset ||
            property == ScrollViewProperty::WheelPush ||
            (property == ScrollViewProperty::ContentSize && !prior))
          self->observe(property);
      },
      true);
  return control;
}

RefreshControl::~RefreshControl() {
  scrollView_->removeObserver(observer_);
  if (topEnabled_) scrollView_->setRefreshByKey(nullptr);
}

RefreshControl::ViewFactory RefreshControl::defaultTopFactory() {
  return factoryFor<RefreshTopView>();
}

RefreshControl::ViewFactory RefreshControl::defaultBottomFactory() {
  return factoryFor<RefreshBottomView>();
}

void RefreshControl::observe(ScrollViewProperty property) {
  if (property == ScrollViewProperty::ContentSize) {
    if (topEnabled_) initTopView();
    if (bottomEnabled_) initBottonView();
    return;
  }
  // Tested after the size branch on purpose: rows added during a load must still move the bottom
  // view below the new end.
  if (refreshingDirection() != kRefreshingNone) return;
  if (property == ScrollViewProperty::WheelPush)
    wheelPushed();
  else
    drogForChange();
}

void RefreshControl::wheelPushed() {
  // Past the end only: a desktop's wheel turned up at the top refreshes
  // nothing, it stops there.
  if (bottomEnabled_ && list_pull::pushesPastEnd(*scrollView_) && bottom_.loadsOnPush())
    engageRefreshDirection(kDirectionBottom);
}

void RefreshControl::drogForChange() {
  const ScrollView& s = *scrollView_;
  // A load that ended while the list still bounces past its edge engages
  // again only after the next drag, not on the same release.
  if (s.isDragging()) awaitsDrag_ = false;
  if (awaitsDrag_) return;
  const double y = s.contentOffset().y;
  const bool released = s.isDecelerating() && !s.isDragging();
  // An armed top is followed wherever the list goes: a finger that carries
  // the list off the top in one move turns it back at once.
  if (topEnabled_ && (y < 0 || top_.phase() == list_pull::Phase::Armed))
    followPull(kDirectionTop, list_pull::beyondTop(s), autoRefreshTop_, released);
  if (bottomEnabled_ && y > 0)
    followPull(kDirectionBottom, list_pull::beyondContentEnd(s), autoRefreshBottom_, released);
}

// Runs on each offset notice that concerns the side, so a state view may get the same
// canEngageRefresh or didDisengageRefresh call many times in one drag. At the default inset a pull
// of 65 does not arm; 66 does, and then engages on release, or at once with autoRefresh.
void RefreshControl::followPull(int direction, double pulled, bool autoRefresh, bool released) {
  list_pull::Tracker& pull = direction == kDirectionTop ? top_ : bottom_;
  if (pull.track(pulled) != list_pull::Phase::Armed)
    didDisengageRefreshDirection(direction);
  else if (autoRefresh || released)
    engageRefreshDirection(direction);
  else
    canEngageRefreshDirection(direction);
}

// Null when the side has no view or the direction is neither side; callers then skip the view's
// part. The pointer is borrowed from the view member and must not be stored.
RefreshViewDelegate* RefreshControl::stateView(int direction) const {
  const ViewPtr& view = direction == kDirectionTop      ? topView_
                        : direction == kDirectionBottom ? bottomView_
                                                        : nullptr;
  return dynamic_cast<RefreshViewDelegate*>(view.get());
}

void RefreshControl::canEngageRefreshDirection(int direction) {
  if (auto* view = stateView(direction)) view->canEngageRefresh();
}

void RefreshControl::didDisengageRefreshDirection(int direction) {
  if (auto* view = stateView(direction)) view->didDisengageRefresh();
}

void RefreshControl::engageRefreshDirection(int direction) {
  EdgeInsets insets;
  if (direction == kDirectionTop) {
    // The other side is finished first, so at most one side loads. Loading begins before the inset
    // changes, so that an offset notice raised by that change is ignored.
    bottom_.finish();
    top_.begin();
    insets.top = std::max<double>(enableInsetTop(), kMinimumOpenInset);
  } else if (direction == kDirectionBottom) {
    top_.finish();
    bottom_.begin();
    insets.bottom = std::max<double>(enableInsetBottom(), kMinimumOpenInset);
  }
  scrollView_->setContentInset(insets);
  didEngageRefreshDirection(direction);
}

void RefreshControl::didEngageRefreshDirection(int direction) {
  if (auto* view = stateView(direction)) view->startRefreshing();
  // Last step, so a delegate that finishes the refresh right here finds the inset and the view
  // already set.
  if (auto d = delegate()) d->refreshControlDidEngageRefreshDirection(*this, direction);
}

void RefreshControl::startRefreshingDirection(int direction) {
  startRefreshingDirectionAnimated(direction, true);
}

void RefreshControl::startRefreshingDirectionAnimated(int direction, bool) {
  const ScrollView& s = *scrollView_;
  const double a = std::max<double>(enableInsetTop(), kMinimumOpenInset);
  const double b = std::max<double>(enableInsetBottom(), kMinimumOpenInset);
  const double h = std::max(s.contentSize().height, s.frame().height());
  double y = 0;
  if (direction == kDirectionTop) y = -a;
  // Content 1000 high in a 600-point view with inset 65 scrolls to 65 + 1000 - 600 = 465. Content
  // only 200 high counts as 600, which gives 65.
  if (direction == kDirectionBottom) y = b + h - s.bounds().height();
  scrollView_->setContentOffset({0, y}, true);
  platform::RunLoop::main().postAfter(
      kAnimationDuration, platform::weakCall(shared_from_this(), [direction](RefreshControl& self) {
        self.engageRefreshDirection(direction);
      }));
}

void RefreshControl::finishRefreshingDirection(int direction) {
  finishRefreshingDirection1(direction, true);
}

void RefreshControl::finishRefreshingDirection1(int direction, bool) {
  auto scroll = scrollView_;
  // The inset is reset while the tracker still counts as loading, so offset notices raised by
  // setting it are ignored.
  View::animate(kAnimationDuration, [&] { scroll->setContentInset(EdgeInsets{}); });
  // Both sides go idle whatever the direction; it only picks which view is reset.
  top_.finish();
  bottom_.finish();
  // With a finger still on the list, that same drag may engage again.
  awaitsDrag_ = !scroll->isDragging();
  if (auto* view = stateView(direction)) view->finishRefreshing();
}

void RefreshControl::setTopEnabled(bool enabled) {
  // The handler holds the control weakly: the control owns the scroll view that stores it, and a
  // strong capture would keep both alive for good. The key does nothing during a load.
  topEnabled_ = enabled;
  // A desktop's F5 refreshes the list as a pull down does.
  scrollView_->setRefreshByKey(enabled ? std::function<void()>([weak = weak_from_this()] {
    auto self = weak.lock();
    if (self && self->refreshingDirection() == kRefreshingNone)
      self->startRefreshingDirection(kDirectionTop);
  })
                                       : nullptr);
  if (!enabled) {
    if (topView_) topView_->removeFromSuperview();
    topView_.reset();
  } else if (!topView_) {
    initTopView();
  }
}

void RefreshControl::setBottomEnabled(bool enabled) {
  bottomEnabled_ = enabled;
  if (!enabled) {
    if (bottomView_) bottomView_->removeFromSuperview();
    bottomView_.reset();
  } else if (!bottomView_) {
    initBottonView();
  }
}

void RefreshControl::initTopView() {
  const ScrollView& s = *scrollView_;
  // Without a size there is nothing to lay out; a later content size notice tries again.
  if (s.frame().isEmpty()) return;
  // At the default inset this is 65 + 45 = 110, so the view spans -110 to 0 and its lower edge
  // meets the content's top.
  const double h = enableInsetTop() + kMinimumOpenInset;
  const Rect frame(0, -h, s.frame().width(), h);
  const bool made = !topView_;
  if (made) topView_ = topFactory_(frame);
  if (!topView_) return;
  topView_->setFrame(frame);
  topView_->setCenter({s.center().x - 10, topView_->center().y});
  if (made)
    scrollView_->addSubview(topView_);
  else if (auto* view = stateView(kDirectionTop))
    view->resetLayoutSubViews();
}

void RefreshControl::initBottonView() {
  const ScrollView& s = *scrollView_;
  // Starts below whichever is taller, view or content: content of 200 in a 600-point view puts it
  // at 600, out of sight at rest; content of 1000 puts it at 1000.
  const Rect frame(0, std::max(s.bounds().height(), s.contentSize().height), s.bounds().width(),
                   enableInsetBottom() + kMinimumOpenInset);
  const bool made = !bottomView_;
  if (made) bottomView_ = bottomFactory_(frame);
  if (!bottomView_) return;
  bottomView_->setFrame(frame);
  if (made)
    scrollView_->addSubview(bottomView_);
  else if (auto* view = stateView(kDirectionBottom))
    view->resetLayoutSubViews();
}
