#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/foundation/run_loop.h"
#include "platform/ui/pan_gesture_recognizer.h"
#include "platform/ui/view.h"

namespace platform::ui {

class ScrollView;

// What a scroll view tells its delegate; every operation is optional.
class ScrollViewDelegate {
 public:
  virtual ~ScrollViewDelegate() = default;
  // The content offset changed (by a drag, an animation or a call).
  virtual void scrollViewDidScroll(ScrollView& /*scrollView*/) {}
  virtual void scrollViewWillBeginDragging(ScrollView& /*scrollView*/) {}
  // The finger lifts; target is where the content will come to rest and may
  // be changed.
  virtual void scrollViewWillEndDragging(ScrollView& /*scrollView*/, Point /*velocity*/,
                                         Point& /*targetContentOffset*/) {}
  // willDecelerate: the content moves on by itself (bouncing back from
  // beyond an edge, or settling on a page).
  virtual void scrollViewDidEndDragging(ScrollView& /*scrollView*/, bool /*willDecelerate*/) {}
  virtual void scrollViewWillBeginDecelerating(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndDecelerating(ScrollView& /*scrollView*/) {}
  // An animated setContentOffset or scrollRectToVisible has ended.
  virtual void scrollViewDidEndScrollingAnimation(ScrollView& /*scrollView*/) {}
  // The view that zooming scales; none: the content does not zoom.
  virtual ViewPtr viewForZoomingInScrollView(ScrollView& /*scrollView*/) { return nullptr; }
  virtual void scrollViewWillBeginZooming(ScrollView& /*scrollView*/, View* /*view*/) {}
  virtual void scrollViewDidZoom(ScrollView& /*scrollView*/) {}
  virtual void scrollViewDidEndZooming(ScrollView& /*scrollView*/, View* /*view*/,
                                       double /*scale*/) {}
  // A desktop's wheel turned on past an edge where the content rests (see
  // ScrollView::wheelPush): the content stays, and a list may load more.
  virtual void scrollViewDidWheelPastEdge(ScrollView& /*scrollView*/) {}
};

// The properties of a scroll view that others may observe.
enum class ScrollViewProperty { ContentOffset, ContentSize, ContentInset, WheelPush };

// A view whose bounds' origin is the content offset: its subviews form the
// content, which a finger drags about. The offset rests between
// minimumContentOffset() and maximumContentOffset(); with bounces on, a drag
// pulls it beyond them (one to one, without resistance, so that a drag of d
// points moves the content by d points), and on release it settles back in
// an animation of kSettleDuration, reported frame by frame (kFrameInterval)
// as the content offset changes. Releasing inside the range while still
// leaves the content where it is; with paging on it settles on the
// nearest page; released while moving, the content glides on and slows down
// (kGlideDuration) within the range. A desktop's wheel drags it too (see
// scrollByWheel). Zooming scales the delegate's view for zooming between the
// minimum and maximum zoom scales; pinches come in through beginPinch(),
// pinch() and endPinch() (the test driver and the window host call them).
class ScrollView : public View {
 public:
  static constexpr double kSettleDuration = 0.4;
  static constexpr double kScrollAnimationDuration = 0.3;
  static constexpr double kFrameInterval = 1.0 / 60;
  // A release faster than this (points a second) glides on, as far as the
  // finger would have gone in kGlideReach, slowing down over kGlideDuration;
  // a finger that rested kRestBeforeRelease before lifting does not glide.
  static constexpr double kMinimumGlideSpeed = 100;
  static constexpr double kGlideReach = 0.25;
  static constexpr double kGlideDuration = 0.5;
  static constexpr double kRestBeforeRelease = 0.1;
  // The wheel's drag lets go this long after its last notch.
  static constexpr double kWheelRelease = 0.15;
  // A gliding wheel (see scrollByWheel) reaches each notch's place over
  // this long, a frame each kFrameInterval.
  static constexpr double kWheelGlideDuration = 0.12;

  ScrollView();
  explicit ScrollView(const Rect& frame);
  ~ScrollView() override;

  // ---- Content
  Point contentOffset() const { return bounds().origin; }
  // Sets the offset at once (stopping a running scroll animation).
  void setContentOffset(Point offset);
  // Animated: moves there over kScrollAnimationDuration, frame by frame.
  void setContentOffset(Point offset, bool animated);
  Size contentSize() const { return contentSize_; }
  void setContentSize(Size size);
  // Room around the content; animatable (inside an animation block the
  // value changes at once and the block's completion runs at its end).
  EdgeInsets contentInset() const { return contentInset_; }
  void setContentInset(const EdgeInsets& insets);
  EdgeInsets scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const EdgeInsets& insets);
  // Scrolls as little as needed for rect (content coordinates) to show.
  void scrollRectToVisible(const Rect& rect, bool animated);
  // The resting range of the offset: the content with its insets.
  Point minimumContentOffset() const;
  Point maximumContentOffset() const;
  // The offset moved into the resting range.
  Point clampedOffset(Point offset) const;

  // ---- Behaviour
  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool on) { alwaysBounceVertical_ = on; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool on) { alwaysBounceHorizontal_ = on; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool on) { pagingEnabled_ = on; }
  bool isDirectionalLockEnabled() const { return directionalLock_; }
  void setDirectionalLockEnabled(bool on) { directionalLock_ = on; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool on) { scrollsToTop_ = on; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool on);
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool on);
  // Whether a desktop's wheel glides over the content (a web page's) rather
  // than moving it a notch at a time; so does the wheel of any scroll view
  // it turns with the pointer over such content (see scrollByWheel).
  bool wheelGlides() const { return wheelGlides_; }
  void setWheelGlides(bool on) { wheelGlides_ = on; }
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool on) { delaysContentTouches_ = on; }
  // Whether the content moves along an axis at all: the content is larger
  // than the view there, or it always bounces that way.
  bool scrollsHorizontally() const;
  bool scrollsVertically() const;
  // Shows the indicators for a moment.
  void flashScrollIndicators();
  // Whether the indicators are on screen now.
  bool areScrollIndicatorsShown() const { return indicatorsShown_; }

  // ---- State
  bool isTracking() const { return tracking_; }  // a finger is down on it
  bool isDragging() const { return dragging_; }
  bool isDecelerating() const { return decelerating_; }
  bool isZooming() const { return zooming_; }
  bool isZoomBouncing() const { return zoomBouncing_; }

  // ---- Zooming
  double zoomScale() const { return zoomScale_; }
  void setZoomScale(double scale, bool animated = false);
  double minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(double scale) { minimumZoomScale_ = scale; }
  double maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(double scale) { maximumZoomScale_ = scale; }
  bool bouncesZoom() const { return bouncesZoom_; }
  void setBouncesZoom(bool on) { bouncesZoom_ = on; }
  // Zooms so that rect (in the zoomed view's coordinates) fills the view.
  void zoomToRect(const Rect& rect, bool animated);
  // A two-finger pinch about `center` (in this view's coordinates):
  // relativeScale is the fingers' spread against the start of the pinch.
  // Beyond the limits the scale follows the fingers when bouncesZoom is on
  // and springs back at the end.
  void beginPinch(Point center);
  // A desktop's wheel: moves the content by delta (content points) as a drag
  // that began at the first notch and is released kWheelRelease after the
  // last, so the delegate hears the drag's beginning and end. The content
  // never goes past its edges: a notch stops at the edge, and a notch that
  // finds the content already resting there (with pushesAtEdges, the wheel's
  // own turn; not the desktop's scrolling keys) moves nothing and is told
  // instead, as wheelPush, to the delegate (scrollViewDidWheelPastEdge) and
  // the observers (ScrollViewProperty::WheelPush): a list loads its next
  // page so, as a pull past its end does. With glides
  // (a web page's wheel) the content does not jump to each notch's place
  // but eases there over kWheelGlideDuration, frame by frame on the run
  // loop's clock; a notch during a glide heads on from the place the last
  // one aimed at, and the drag is released once the glide has ended. No
  // frame runs while no glide does.
  void scrollByWheel(Point delta, bool pushesAtEdges = true, bool glides = false);
  // How far the last notch told as a push would have taken the content past
  // the edge it rests at (positive: past the end, negative: above the top
  // or left of the start; 0 along an axis it did not push).
  Point wheelPush() const { return wheelPush_; }
  // Whether a wheel glide moves the content now.
  bool isWheelGliding() const { return glideTimer_.isValid(); }
  void pinch(double relativeScale);
  void endPinch();
  // A list that can be pulled to refresh says what a refresh is (null: the
  // list has none): a desktop's F5 starts it, as a pull down does.
  void setRefreshByKey(std::function<void()> refresh) { refreshByKey_ = std::move(refresh); }
  const std::function<void()>& refreshByKey() const { return refreshByKey_; }

  // ---- Delegate and observers
  std::shared_ptr<ScrollViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Told after every set of the property (also of an equal value), and with
  // prior also just before it: key-value observing, for observers that are
  // not the delegate. Observers remove themselves before they go away.
  using Observer =
      std::function<void(ScrollView& scrollView, ScrollViewProperty property, bool prior)>;
  uint64_t addObserver(Observer observer, bool prior = false);
  void removeObserver(uint64_t id);

  const std::shared_ptr<PanGestureRecognizer>& panGestureRecognizer() const { return pan_; }

  void setBounds(const Rect& bounds) override;
  void layoutSubviews() override;
  bool gestureRecognizerShouldBegin(GestureRecognizer& recognizer) override;

 protected:
  // The content offset changed: subclasses that lay their content out by
  // the visible part (tables) hook in here; the base asks for a layout.
  virtual void contentOffsetDidChange() { setNeedsLayout(); }
  // Whether a drag that has travelled `translation` may begin.
  virtual bool shouldBeginDragging(Point translation);

 private:
  class Indicator;
  enum class Motion { None, Settling, Animating };

  void notify(ScrollViewProperty property, bool prior);
  void handlePan(GestureRecognizer& recognizer);
  void beginDragging();
  void dragTo(Point translation);
  void endDragging(Point velocity);
  void stepGlide();
  void stopGlide();
  void startMotion(Motion motion, Point target, double duration);
  void stepMotion();
  void stopMotion();
  void finishMotion();
  View* zoomView();
  void applyZoom(double scale, Point anchor);
  void showIndicators();
  void hideIndicatorsSoon();
  void placeIndicators();

  Size contentSize_;
  EdgeInsets contentInset_;
  EdgeInsets indicatorInsets_;
  bool scrollEnabled_ = true;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool pagingEnabled_ = false;
  bool directionalLock_ = false;
  bool scrollsToTop_ = true;
  bool showsHorizontal_ = true;
  bool showsVertical_ = true;
  bool delaysContentTouches_ = true;
  bool wheelGlides_ = false;
  bool tracking_ = false;
  bool dragging_ = false;
  bool decelerating_ = false;
  bool zooming_ = false;
  bool zoomBouncing_ = false;
  double zoomScale_ = 1;
  double minimumZoomScale_ = 1;
  double maximumZoomScale_ = 1;
  bool bouncesZoom_ = true;
  double pinchStartScale_ = 1;
  Point pinchCenter_;

  Point dragStart_;
  Motion motion_ = Motion::None;
  Point motionStart_;
  Point motionTarget_;
  bool motionFixedTarget_ = false;
  double motionBegan_ = 0;
  double motionDuration_ = 0;
  TimerHandle frameTimer_;
  TimerHandle wheelTimer_;
  bool wheeling_ = false;
  Point wheelPush_;
  std::function<void()> refreshByKey_;
  TimerHandle glideTimer_;  // frames of a wheel glide, while one runs
  Point glideFrom_;
  Point glideTarget_;
  double glideBegan_ = 0;
  bool motionEasesOut_ = false;
  TimerHandle indicatorTimer_;
  bool indicatorsShown_ = false;
  std::shared_ptr<Indicator> vertical_;
  std::shared_ptr<Indicator> horizontal_;

  std::shared_ptr<PanGestureRecognizer> pan_;
  std::weak_ptr<ScrollViewDelegate> delegate_;
  struct ObserverEntry {
    Observer callback;
    bool prior;
  };
  std::map<uint64_t, ObserverEntry> observers_;
  uint64_t nextObserver_ = 1;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

}  // namespace platform::ui
