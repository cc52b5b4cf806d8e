/*
 * Runs the pull-to-load cycle of a view at a list's edge. Scroll events come in, pull_ keeps the
 * phase and judges the distance, and the subclass supplies distance, inset and look through its
 * overrides. Dragging moves the phase while nothing loads; a release or a wheel push tells the
 * delegate and enters loading, which holds an inset open. The loader ends this through
 * dragRefreshScrollViewDataSourceDidFinishedLoading, and has to do so after a failed load too, or
 * the view stays in loading.
 */
#include "kit/drag_pull_view.h"

#include <algorithm>

#include "platform/ui/font.h"

using platform::ui::ActivityIndicatorStyle;
using platform::ui::ActivityIndicatorView;
using platform::ui::Color;
using platform::ui::EdgeInsets;
using platform::ui::Font;
using platform::ui::Image;
using platform::ui::ImagePtr;
using platform::ui::ImageView;
using platform::ui::Label;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::Transform;
using platform::ui::View;

Color DragPullView::defaultBackgroundColor() {
  return Color::rgb(226, 231, 237);
}

Color DragPullView::defaultTextColor() {
  return Color::rgb(87, 108, 137);
}

void DragPullView::buildCommon(const Rect& statusFrame, const Rect& arrowFrame,
                               const Rect& spinnerFrame) {
  statusLabel_ = std::make_shared<Label>(statusFrame);
  statusLabel_->setAutoresizingMask(platform::ui::kAutoresizingFlexibleWidth);
  statusLabel_->setFont(Font::boldSystemFont(13));
  statusLabel_->setShadowOffset({0, 1});
  statusLabel_->setBackgroundColor(Color::clearColor());
  statusLabel_->setTextAlignment(platform::ui::TextAlignment::Center);
  addSubview(statusLabel_);

  arrowImage_ = std::make_shared<ImageView>(arrowFrame);
  arrowImage_->setContentMode(platform::ui::ContentMode::ScaleAspectFit);
  addSubview(arrowImage_);

  activityView_ =
      std::make_shared<ActivityIndicatorView>(spinnerFrame, ActivityIndicatorStyle::Gray);
  addSubview(activityView_);
}

void DragPullView::applyTextColor(Label& label, const Color& color) {
  label.setTextColor(color);
  label.setShadowColor(color.withAlpha(0.1));
}

// Colours left out fall back to the defaults and a null arrow to the default picture. Called
// before buildCommon, it changes only the view's own background.
void DragPullView::setBackgroundColor(const std::optional<Color>& background,
                                      const std::optional<Color>& textColor,
                                      const ImagePtr& arrow) {
  View::setBackgroundColor(background.value_or(defaultBackgroundColor()));
  if (statusLabel_) applyTextColor(*statusLabel_, textColor.value_or(defaultTextColor()));
  if (arrowImage_) arrowImage_->setImage(arrow ? arrow : Image::named(kDefaultArrowName));
}

void DragPullView::turnArrow(const Transform& to, bool animated) {
  if (!arrowImage_) return;
  auto arrow = arrowImage_;
  if (animated)
    View::animate(kArrowTurnDuration, [&] { arrow->setTransform(to); });
  else
    View::performWithoutAnimation([&] { arrow->setTransform(to); });
}

void DragPullView::setState(int state) {
  // Tested before the cast, so a number outside the known phases changes neither the look nor the
  // stored phase.
  if (state < kPulling || state > kLoading) return;
  const auto phase = static_cast<list_pull::Phase>(state);
  if (statusLabel_) statusLabel_->setText(pull_.textOf(phase));
  applyState(state);
  // Stored last because applyState may compare the new state with the one being left.
  pull_.setPhase(phase);
}

void DragPullView::setOpenInset(ScrollView& scrollView, double value) {
  // The insets are read, changed at one edge and written back whole, so the other edges keep their
  // values.
  EdgeInsets insets = scrollView.contentInset();
  setEdgeInset(insets, value);
  scrollView.setContentInset(insets);
}

void DragPullView::dragRefreshScrollViewDidScroll(ScrollView& scrollView) {
  const double pulled = pulledDistance(scrollView);
  if (pull_.isLoading()) {
    // While loading, the inset follows the pull within 0 and kLoadingInset. With a limit of 60 and
    // an extra of 100, a pull of 25 opens 125 and one of 90 opens 160, while -10 opens 0 because
    // the extra is then left out.
    double open = std::min(std::max(pulled, 0.0), kLoadingInset);
    if (open != 0) open += insetExtra(scrollView);
    setOpenInset(scrollView, open);
    return;
  }
  // Outside loading, movement without a finger on the list, such as coasting, changes neither
  // phase nor inset.
  if (!scrollView.isDragging()) return;
  if (pulled > 0) {
    const auto next = pull_.follow(pulled);
    // Scroll events come in quick succession; calling setState only on a change keeps the arrow's
    // turn from being started again by each one.
    if (next != pull_.phase()) setState(static_cast<int>(next));
  }
  if (edgeInset(scrollView.contentInset()) != 0) setOpenInset(scrollView, 0);
}

void DragPullView::dragRefreshScrollViewDidEndDragging(ScrollView& scrollView) {
  if (!pull_.releases(pulledDistance(scrollView))) return;
  // The delegate is told while the phase is not yet loading. The finishing call therefore has to
  // come after this method returns: one made from inside tellTrigger would be overridden by the
  // loading state set next.
  tellTrigger();
  startAnimatingWithScrollView(scrollView);
}

void DragPullView::dragRefreshScrollViewDidWheelPastEdge(ScrollView& scrollView) {
  // A wheel has no release to wait for, so the push itself triggers, provided that both the edge
  // test and pull_ allow it.
  if (!pushedAtEdge(scrollView) || !pull_.loadsOnPush()) return;
  tellTrigger();
  startAnimatingWithScrollView(scrollView);
}

void DragPullView::startAnimatingWithScrollView(ScrollView& scrollView) {
  // The phase changes before the inset opens, so a scroll event during the opening takes the
  // loading branch and does not close the inset again.
  setState(kLoading);
  const double open = insetExtra(scrollView) + kLoadingInset;
  std::weak_ptr<ScrollView> weakScroll = scrollView.sharedAs<ScrollView>();
  std::weak_ptr<DragPullView> weakSelf = sharedAs<DragPullView>();
  View::animate(
      kOpenDuration, [&] { setOpenInset(scrollView, open); },
      [weakScroll, weakSelf](bool) {
        auto scroll = weakScroll.lock();
        auto self = weakSelf.lock();
        // List and view are held weakly and may be gone by now. A pulled distance other than 0
        // means the list is not resting exactly at its edge, and its position is then left alone.
        if (!scroll || !self || self->pulledDistance(*scroll) != 0) return;
        // On into the room the inset opened, never past it: the loading
        // look comes into sight and no blank space under it.
        const auto offset = scroll->contentOffset();
        const double on = offset.y + self->scrollOnDistance();
        scroll->setContentOffset({offset.x, scroll->clampedOffset({offset.x, on}).y}, true);
      });
}

void DragPullView::dragRefreshScrollViewDataSourceDidFinishedLoading(ScrollView& scrollView) {
  View::animate(kCloseDuration, [&] {
    setOpenInset(scrollView, 0);
    // The room closes under a list scrolled into it: the list comes back to
    // its end rather than resting past it over blank space (a finger still
    // down lets go of it as after any pull).
    if (!scrollView.isTracking())
      scrollView.setContentOffset(scrollView.clampedOffset(scrollView.contentOffset()));
  });
  // Set without waiting for the closing animation's completion, so the phase is normal again as
  // soon as this method returns.
  setState(kNormal);
}
