/*
 * Turns finger drags, wheel notches, pinches and calls into changes of the bounds' origin, which
 * is the content offset. These changes pass through setBounds(), which tells the observers, the
 * subclass hook, the indicators and the delegate in that order. A drag runs through
 * beginDragging(), dragTo() and endDragging(), and its release may start a motion that
 * stepMotion() advances on a timer until finishMotion(). The wheel borrows the drag's beginning
 * and end but eases on a glide timer of its own. Timer callbacks hold weak links, so a pending
 * timer does not keep the view alive.
 */
#include "platform/ui/scroll_view.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/graphics_context.h"

namespace platform::ui {

namespace {

constexpr double kIndicatorThickness = 2.5;
constexpr double kIndicatorMargin = 2.5;
constexpr double kIndicatorMinimumLength = 7;
constexpr double kIndicatorLinger = 0.5;
// How far a pinch may take the scale beyond the limits while bouncing.
constexpr double kZoomOvershoot = 1.5;

// Slow at both ends, so that the first frame of a settle stays close to
// where the finger let go.
double easeInOut(double t) {
  // Two cubic halves meet at 0.5: t = 0.25 gives 0.0625 and t = 0.75 gives 0.9375. The clamp holds
  // a late frame at the end value.
  t = std::clamp(t, 0.0, 1.0);
  return t < 0.5 ? 4 * t * t * t : 1 - std::pow(-2 * t + 2, 3) / 2;
}

}  // namespace

// The thin dark bar that shows where the visible part lies in the content.
class ScrollView::Indicator : public View {
 public:
  Indicator() {
    setUserInteractionEnabled(false);
    setBackgroundColor(Color::withWhite(0, 0.35));
    layer().setCornerRadius(kIndicatorThickness / 2);
  }
};

ScrollView::ScrollView() : ScrollView(Rect{}) {}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
  setClipsToBounds(true);
  // The callback captures nothing and finds the scroll view through the recognizer, so the
  // recognizer that the view owns does not own the view in return.
  pan_ = std::make_shared<PanGestureRecognizer>([](GestureRecognizer& r) {
    // The view clears the link when it goes away mid-touch.
    if (auto* self = dynamic_cast<ScrollView*>(r.viewPtr())) self->handlePan(r);
  });
  addGestureRecognizer(pan_);
}

ScrollView::~ScrollView() {
  // The callbacks would find their weak link empty, but the repeating timers would go on ticking.
  frameTimer_.cancel();
  wheelTimer_.cancel();
  glideTimer_.cancel();
  indicatorTimer_.cancel();
}

// ---- Observers

uint64_t ScrollView::addObserver(Observer observer, bool prior) {
  // An empty observer also uses up an id, so the caller can hand it to removeObserver() without
  // harm.
  const uint64_t id = nextObserver_++;
  if (observer) observers_.emplace(id, ObserverEntry{std::move(observer), prior});
  return id;
}

void ScrollView::removeObserver(uint64_t id) {
  observers_.erase(id);
}

void ScrollView::notify(ScrollViewProperty property, bool prior) {
  // Iterates over a copy because a callback may add or remove observers. One removed during the
  // round is skipped by the count() check; one added waits for the next notification.
  auto snapshot = observers_;
  for (auto& [id, entry] : snapshot) {
    if (prior && !entry.prior) continue;
    if (observers_.count(id)) entry.callback(*this, property, prior);
  }
}

// ---- Content

void ScrollView::setBounds(const Rect& bounds) {
  // Kept to tell a real move from a repeated value: observers hear of both, the delegate only of a
  // move. A change of size alone therefore does not reach scrollViewDidScroll.
  const Point old = contentOffset();
  notify(ScrollViewProperty::ContentOffset, true);
  View::setBounds(bounds);
  notify(ScrollViewProperty::ContentOffset, false);
  if (contentOffset() != old) {
    contentOffsetDidChange();
    if (indicatorsShown_) placeIndicators();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
  }
}

void ScrollView::setContentOffset(Point offset) {
  // Only an animated scroll ends here; a settle goes on, and its next frame sets the offset from
  // its own start and target.
  if (motion_ == Motion::Animating) stopMotion();
  stopGlide();
  setBounds({offset, bounds().size});
}

void ScrollView::setContentOffset(Point offset, bool animated) {
  // When the offset is already there no motion starts, so scrollViewDidEndScrollingAnimation is
  // not sent.
  if (!animated || offset == contentOffset()) return setContentOffset(offset);
  stopMotion();
  startMotion(Motion::Animating, offset, kScrollAnimationDuration);
}

void ScrollView::setContentSize(Size size) {
  notify(ScrollViewProperty::ContentSize, true);
  contentSize_ = size;
  notify(ScrollViewProperty::ContentSize, false);
  // The offset stays as it is, even outside the new range; the layout only puts the indicators in
  // their new places.
  setNeedsLayout();
}

void ScrollView::setContentInset(const EdgeInsets& insets) {
  noteAnimatableChange(AnimatableProperty::ContentInset);
  notify(ScrollViewProperty::ContentInset, true);
  contentInset_ = insets;
  notify(ScrollViewProperty::ContentInset, false);
  setNeedsLayout();
}

void ScrollView::setScrollIndicatorInsets(const EdgeInsets& insets) {
  indicatorInsets_ = insets;
  if (indicatorsShown_) placeIndicators();
}

Point ScrollView::minimumContentOffset() const {
  // Insets extend the range below zero: a top inset of 64 lets the content rest at y = -64.
  return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
  const Point lo = minimumContentOffset();
  const Size b = bounds().size;
  // Content shorter than the view would put the maximum below the minimum: height 100 in a view of
  // 480 gives -380, raised here to 0. clampedOffset() needs this order, as std::clamp is undefined
  // with its limits reversed.
  return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width),
          std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampedOffset(Point offset) const {
  const Point lo = minimumContentOffset(), hi = maximumContentOffset();
  return {std::clamp(offset.x, lo.x, hi.x), std::clamp(offset.y, lo.y, hi.y)};
}

bool ScrollView::scrollsHorizontally() const {
  // Content exactly as large as the view does not scroll unless it always bounces.
  return alwaysBounceHorizontal_ ||
         contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::scrollsVertically() const {
  return alwaysBounceVertical_ ||
         contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
  const Rect visible = bounds();
  Point target = contentOffset();
  // The far edge is brought in first and the near edge is then checked against the moved target,
  // so a rect larger than the view shows its start. With 0 to 100 visible, a rect from 50 to 250
  // moves the target to 150, then back to 50.
  if (rect.maxX() > visible.maxX()) target.x += rect.maxX() - visible.maxX();
  if (rect.minX() < target.x) target.x = rect.minX();
  if (rect.maxY() > visible.maxY()) target.y += rect.maxY() - visible.maxY();
  if (rect.minY() < target.y) target.y = rect.minY();
  setContentOffset(clampedOffset(target), animated);
}

// ---- Dragging

bool ScrollView::shouldBeginDragging(Point) {
  return scrollEnabled_ && (scrollsHorizontally() || scrollsVertically());
}

bool ScrollView::gestureRecognizerShouldBegin(GestureRecognizer& recognizer) {
  if (&recognizer != pan_.get()) return View::gestureRecognizerShouldBegin(recognizer);
  return shouldBeginDragging(pan_->translationInView(this));
}

void ScrollView::handlePan(GestureRecognizer& recognizer) {
  switch (recognizer.state()) {
    case GestureState::Began:
      // Must come before dragTo(), which measures from the start offset recorded here.
      beginDragging();
      dragTo(pan_->translationInView(this));
      break;
    case GestureState::Changed:
      dragTo(pan_->translationInView(this));
      break;
    case GestureState::Ended:
    case GestureState::Cancelled: {
      // The recognizer's velocity may date from before the finger came to rest, so a late release
      // counts as zero velocity and does not glide.
      const bool rested = RunLoop::main().now() - pan_->lastMoveTime() > kRestBeforeRelease;
      endDragging(rested ? Point{} : pan_->velocityInView(this));
      break;
    }
    default:
      break;
  }
}

void ScrollView::beginDragging() {
  // Holds the view until the method returns, since a delegate callback may drop the last other
  // reference.
  auto keep = sharedAs<ScrollView>();
  stopMotion();
  stopGlide();
  tracking_ = true;
  dragging_ = true;
  dragStart_ = contentOffset();
  showIndicators();
  if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragTo(Point translation) {
  if (!dragging_) return;
  Point p = contentOffset();
  // Measured from the drag's start, not added up step by step: from offset 100 a translation of
  // -30 gives 130. Without bounces, a finger that overshot an edge must come back by the overshoot
  // before the content moves again.
  if (scrollsHorizontally()) p.x = dragStart_.x - translation.x;
  if (scrollsVertically()) p.y = dragStart_.y - translation.y;
  if (!bounces_) p = clampedOffset(p);
  setBounds({p, bounds().size});
}

void ScrollView::endDragging(Point velocity) {
  if (!dragging_) return;
  auto keep = sharedAs<ScrollView>();
  const Point here = contentOffset();
  // Differs from the current offset only when the content was pulled beyond an edge; it is then
  // the place to bounce back to.
  Point target = clampedOffset(here);
  bool glides = false;
  if (!pagingEnabled_ && target == here &&
      std::hypot(velocity.x, velocity.y) >= kMinimumGlideSpeed) {
    Point reach = here;
    // The content moves against the finger: a velocity of -400 reaches 100 points further on. At
    // an edge the clamp can cancel the whole reach, and then there is no glide.
    if (scrollsHorizontally()) reach.x -= velocity.x * kGlideReach;
    if (scrollsVertically()) reach.y -= velocity.y * kGlideReach;
    target = clampedOffset(reach);
    glides = target != here;
  }
  if (pagingEnabled_) {
    const Size page = bounds().size;
    // Rounds to the nearest page: with pages 320 wide, offset 500 is 1.56 pages and settles at
    // 640. A zero-sized view is left out because of the division.
    if (page.width > 0) target.x = std::round(here.x / page.width) * page.width;
    if (page.height > 0) target.y = std::round(here.y / page.height) * page.height;
    target = clampedOffset(target);
  }
  // The delegate changes the target by reference; the copy shows whether it did.
  const Point proposed = target;
  if (auto d = delegate()) d->scrollViewWillEndDragging(*this, velocity, target);
  // A plain bounce back is left unfixed, so that stepMotion() can follow insets that change on the
  // way.
  motionFixedTarget_ = pagingEnabled_ || glides || target != proposed;
  dragging_ = false;
  tracking_ = false;
  const bool willDecelerate = target != here;
  if (auto d = delegate()) d->scrollViewDidEndDragging(*this, willDecelerate);
  if (!willDecelerate) {
    hideIndicatorsSoon();
    return;
  }
  decelerating_ = true;
  if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
  // The delegate may have stopped the deceleration in its callback, for example by starting an
  // animated scroll; a settle must not override that.
  if (!decelerating_) return;
  startMotion(Motion::Settling, target, glides ? kGlideDuration : kSettleDuration);
  motionEasesOut_ = glides;
}

void ScrollView::scrollByWheel(Point delta, bool pushesAtEdges, bool glides) {
  if (!scrollEnabled_ || (dragging_ && !wheeling_)) return;  // a finger holds it
  auto keep = sharedAs<ScrollView>();
  // Only the first notch of a series begins a drag; later ones join it until the release timer
  // fires.
  if (!wheeling_) {
    wheeling_ = true;
    beginDragging();
    tracking_ = false;  // no finger is down
  }
  const Point low = minimumContentOffset();
  const Point high = maximumContentOffset();
  // A notch during a glide goes on from where the glide was heading.
  const Point from = isWheelGliding() ? glideTarget_ : contentOffset();
  Point p = from;
  Point push;
  // Along one axis: the place within the edges, and the way a notch that
  // finds the content resting at the edge it heads for would have gone on.
  auto along = [](double at, double by, double min, double max, double& pushed) {
    // A push is noted only when the content already rests at the edge. With a maximum of 100, a
    // notch of 20 from 90 stops at 100 and pushes nothing; the next one stays there and pushes 20.
    max = std::max(min, max);
    if ((by > 0 && at >= max) || (by < 0 && at <= min)) pushed = by;
    return std::clamp(at + by, min, max);
  };
  if (scrollsHorizontally()) p.x = along(from.x, delta.x, low.x, high.x, push.x);
  if (scrollsVertically()) p.y = along(from.y, delta.y, low.y, high.y, push.y);
  if (pushesAtEdges && (push.x != 0 || push.y != 0)) {
    wheelPush_ = push;
    notify(ScrollViewProperty::WheelPush, false);
    if (auto d = delegate()) d->scrollViewDidWheelPastEdge(*this);
  }
  std::weak_ptr<Responder> weak = weak_from_this();
  if (glides) {
    // Starts from the offset on screen, not from the old target, so a notch during a glide turns
    // it without a jump.
    glideFrom_ = contentOffset();
    glideTarget_ = p;
    glideBegan_ = RunLoop::main().now();
    // A running timer is kept: stepGlide() reads the renewed start, target and time at its next
    // frame.
    if (!isWheelGliding())
      glideTimer_ = RunLoop::main().every(kFrameInterval, [weak] {
        if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->stepGlide();
      });
  } else {
    stopGlide();
    setBounds({p, bounds().size});
  }
  // Each notch puts the release off again, and a gliding one by the length of the glide as well.
  wheelTimer_.cancel();
  wheelTimer_ =
      RunLoop::main().postAfter(kWheelRelease + (glides ? kWheelGlideDuration : 0), [weak] {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self || !self->wheeling_) return;
        // endDragging() judges by the current offset, so a glide whose last frame has not run yet
        // is brought to its target first.
        if (self->isWheelGliding()) {
          self->stopGlide();
          self->setBounds({self->glideTarget_, self->bounds().size});
        }
        self->wheeling_ = false;
        // With zero velocity the release does not glide on, though paging may still settle it on a
        // page.
        self->endDragging({});
      });
}

void ScrollView::stepGlide() {
  const double t =
      std::clamp((RunLoop::main().now() - glideBegan_) / kWheelGlideDuration, 0.0, 1.0);
  // Fast at first, then slowing: half the time covers three quarters of the way.
  const double eased = 1 - (1 - t) * (1 - t);
  const Point p{glideFrom_.x + (glideTarget_.x - glideFrom_.x) * eased,
                glideFrom_.y + (glideTarget_.y - glideFrom_.y) * eased};
  // Stopped before the last move, so callbacks of that move find isWheelGliding() false and a
  // glide they start is not cancelled.
  if (t >= 1) stopGlide();
  setBounds({t >= 1 ? glideTarget_ : p, bounds().size});
}

void ScrollView::stopGlide() {
  glideTimer_.cancel();
}

// ---- Frame-by-frame motion (settling after a release, animated scrolls)

void ScrollView::startMotion(Motion motion, Point target, double duration) {
  motion_ = motion;
  motionStart_ = contentOffset();
  motionTarget_ = target;
  // For a settle the caller has already set this flag; an animated scroll always goes to the place
  // it was given.
  if (motion == Motion::Animating) motionFixedTarget_ = true;
  motionBegan_ = RunLoop::main().now();
  motionDuration_ = duration;
  showIndicators();
  std::weak_ptr<Responder> weak = weak_from_this();
  frameTimer_.cancel();
  frameTimer_ = RunLoop::main().every(kFrameInterval, [weak] {
    if (auto self = std::static_pointer_cast<ScrollView>(weak.lock())) self->stepMotion();
  });
}

void ScrollView::stepMotion() {
  if (motion_ == Motion::None) return;
  const double t = (RunLoop::main().now() - motionBegan_) / motionDuration_;
  // A settle heads for the resting place as it is now: insets changed while
  // settling (a refresh header held open) move the goal with them.
  const Point target = motionFixedTarget_ ? motionTarget_ : clampedOffset(motionStart_);
  // A glide starts fast to carry on the finger's speed: at half time it has gone 75 percent of the
  // way, a bounce back 50 percent.
  const double eased = 1 - (1 - std::min(t, 1.0)) * (1 - std::min(t, 1.0));
  const double k = motionEasesOut_ ? eased : easeInOut(t);
  const Point p{motionStart_.x + (target.x - motionStart_.x) * k,
                motionStart_.y + (target.y - motionStart_.y) * k};
  // The last frame uses the target itself, so the content does not end a rounding error away from
  // it.
  setBounds({t >= 1 ? target : p, bounds().size});
  if (t >= 1) finishMotion();
}

void ScrollView::stopMotion() {
  // Ends the motion without telling the delegate; the end callbacks are sent by finishMotion(),
  // which only a motion that ran its full time reaches.
  frameTimer_.cancel();
  motion_ = Motion::None;
  motionEasesOut_ = false;
  decelerating_ = false;
}

void ScrollView::finishMotion() {
  auto keep = sharedAs<ScrollView>();
  // Read before stopMotion() clears it. The motion is stopped before the delegate hears of it, so
  // a new one started in the callback survives.
  const Motion ended = motion_;
  stopMotion();
  hideIndicatorsSoon();
  if (auto d = delegate()) {
    if (ended == Motion::Settling) d->scrollViewDidEndDecelerating(*this);
    if (ended == Motion::Animating) d->scrollViewDidEndScrollingAnimation(*this);
  }
}

// ---- Zooming

View* ScrollView::zoomView() {
  auto d = delegate();
  if (!d) return nullptr;
  auto view = d->viewForZoomingInScrollView(*this);
  // A view that is not a direct subview does not count, and the zoom calls then do nothing.
  return view && view->superviewPtr() == this ? view.get() : nullptr;
}

void ScrollView::applyZoom(double scale, Point anchor) {
  View* view = zoomView();
  if (!view || scale <= 0) return;
  // Relative to the scale now in force, because the offset below is in content already scaled by
  // it.
  const double ratio = scale / zoomScale_;
  const Size size = view->bounds().size;
  view->setTransform(Transform::scale(scale, scale));
  // Half the scaled size as centre puts the scaled view's corner at the content's origin: 100 x 80
  // at scale 2 is centred at (100, 80) in content of 200 x 160.
  view->setCenter({size.width * scale / 2, size.height * scale / 2});
  zoomScale_ = scale;
  setContentSize({size.width * scale, size.height * scale});
  // The content point under the anchor stays under it.
  const Point o = contentOffset();
  // The anchor's distance from the visible corner. With offset 100, anchor 150 and ratio 2 the new
  // offset is 150 * 2 - 50 = 250, and the point, now at 300, is still 50 from the corner.
  const Point a{anchor.x - o.x, anchor.y - o.y};
  Point p{(o.x + a.x) * ratio - a.x, (o.y + a.y) * ratio - a.y};
  // During a pinch the offset may leave the range; endPinch() brings it back.
  if (!zooming_) p = clampedOffset(p);
  setBounds({p, bounds().size});
  if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::setZoomScale(double scale, bool) {
  if (!zoomView()) return;
  // If the maximum is set below the minimum, the minimum wins. The scale is applied at once,
  // animated or not.
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  const Rect b = bounds();
  applyZoom(scale, b.center());
}

void ScrollView::zoomToRect(const Rect& rect, bool animated) {
  if (!zoomView() || rect.isEmpty()) return;
  const Size b = bounds().size;
  // The smaller ratio lets the whole rect fit: 100 x 100 in a view of 320 x 480 asks for 3.2, not
  // 4.8.
  setZoomScale(std::min(b.width / rect.width(), b.height / rect.height()), animated);
  // Uses the scale in force, which the zoom limits may have kept from the one asked for.
  const Point origin{rect.midX() * zoomScale_ - b.width / 2,
                     rect.midY() * zoomScale_ - b.height / 2};
  setContentOffset(clampedOffset(origin), animated);
}

void ScrollView::beginPinch(Point center) {
  View* view = zoomView();
  if (!view || zooming_) return;
  zooming_ = true;
  // The fingers' spread is given against the start of the pinch, so pinch() multiplies this scale
  // and not the current one.
  pinchStartScale_ = zoomScale_;
  pinchCenter_ = center;
  if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view);
}

void ScrollView::pinch(double relativeScale) {
  if (!zooming_ || relativeScale <= 0) return;
  const double hi = std::max(minimumZoomScale_, maximumZoomScale_);
  double scale = pinchStartScale_ * relativeScale;
  if (bouncesZoom_)
    scale = std::clamp(scale, minimumZoomScale_ / kZoomOvershoot, hi * kZoomOvershoot);
  else
    scale = std::clamp(scale, minimumZoomScale_, hi);
  applyZoom(scale, pinchCenter_);
}

void ScrollView::endPinch() {
  if (!zooming_) return;
  auto keep = sharedAs<ScrollView>();
  // Cleared first, so that applyZoom() below holds the offset within the range again.
  zooming_ = false;
  View* view = zoomView();
  const double hi = std::max(minimumZoomScale_, maximumZoomScale_);
  const double settled = std::clamp(zoomScale_, minimumZoomScale_, hi);
  if (settled != zoomScale_) {
    // Stays set until the delegate has heard the end, so its zoom callbacks can tell a spring back
    // from a pinch.
    zoomBouncing_ = true;
    applyZoom(settled, pinchCenter_);
  }
  // Needed even when the scale was within its limits, since the pinch may have moved the offset
  // out of range.
  setBounds({clampedOffset(contentOffset()), bounds().size});
  if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view, zoomScale_);
  zoomBouncing_ = false;
}

// ---- Indicators

void ScrollView::setShowsHorizontalScrollIndicator(bool on) {
  showsHorizontal_ = on;
  if (indicatorsShown_) placeIndicators();
}

void ScrollView::setShowsVerticalScrollIndicator(bool on) {
  showsVertical_ = on;
  if (indicatorsShown_) placeIndicators();
}

void ScrollView::flashScrollIndicators() {
  showIndicators();
  hideIndicatorsSoon();
}

void ScrollView::showIndicators() {
  // A hide still pending from an earlier scroll would otherwise take the bars away during this
  // one.
  indicatorTimer_.cancel();
  indicatorsShown_ = true;
  placeIndicators();
}

void ScrollView::hideIndicatorsSoon() {
  indicatorTimer_.cancel();
  std::weak_ptr<Responder> weak = weak_from_this();
  indicatorTimer_ = RunLoop::main().postAfter(kIndicatorLinger, [weak] {
    auto self = std::static_pointer_cast<ScrollView>(weak.lock());
    // A drag or motion begun in the meantime keeps the bars on screen.
    if (!self || self->dragging_ || self->motion_ != Motion::None) return;
    self->indicatorsShown_ = false;
    self->placeIndicators();
  });
}

void ScrollView::placeIndicators() {
  const Rect b = bounds();
  // The bars are subviews and move with the content, so they are placed anew after each change of
  // offset to stay still against the view.
  const Point lo = minimumContentOffset(), hi = maximumContentOffset();
  auto place = [&](std::shared_ptr<Indicator>& bar, bool wanted, bool vertical) {
    if (!wanted) {
      // Only taken off the view; the object is kept for the next time.
      if (bar) bar->removeFromSuperview();
      return;
    }
    if (!bar) bar = std::make_shared<Indicator>();
    const double extent = vertical ? b.height() : b.width();
    const double content = vertical ? contentSize_.height + contentInset_.top + contentInset_.bottom
                                    : contentSize_.width + contentInset_.left + contentInset_.right;
    const double lead = vertical ? indicatorInsets_.top : indicatorInsets_.left;
    const double trail = vertical ? indicatorInsets_.bottom : indicatorInsets_.right;
    const double room = extent - lead - trail - 2 * kIndicatorMargin;
    // The bar's share of the room is the visible share of the content. A view 480 high without
    // insets over content of 960 has room 475 and a bar of 237.5; at offset 240, halfway, the bar
    // starts at 240 + 2.5 + 118.75 = 361.25.
    const double length =
        std::max(kIndicatorMinimumLength, room * std::min(1.0, content > 0 ? extent / content : 1));
    const double from = vertical ? lo.y : lo.x, to = vertical ? hi.y : hi.x;
    const double at = vertical ? b.y() : b.x();
    // Content that cannot move has no range to divide by and counts as at the start. Beyond an
    // edge the bar stays at its end.
    const double progress = to > from ? std::clamp((at - from) / (to - from), 0.0, 1.0) : 0;
    const double pos = at + lead + kIndicatorMargin + progress * std::max(0.0, room - length);
    if (vertical)
      bar->setFrame({b.maxX() - indicatorInsets_.right - kIndicatorMargin - kIndicatorThickness,
                     pos, kIndicatorThickness, length});
    else
      bar->setFrame({pos,
                     b.maxY() - indicatorInsets_.bottom - kIndicatorMargin - kIndicatorThickness,
                     length, kIndicatorThickness});
    // Content added since the last placing would otherwise cover the bar.
    if (bar->superviewPtr() != this)
      addSubview(bar);
    else
      bringSubviewToFront(bar);
  };
  place(vertical_, indicatorsShown_ && showsVertical_ && scrollsVertically(), true);
  place(horizontal_, indicatorsShown_ && showsHorizontal_ && scrollsHorizontally(), false);
}

void ScrollView::layoutSubviews() {
  // Picks up changes of content size and insets, which ask for a layout instead of placing the
  // bars themselves.
  if (indicatorsShown_) placeIndicators();
}

}  // namespace platform::ui
