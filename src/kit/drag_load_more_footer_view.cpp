/*
 * Fits the shared pull cycle of DragPullView to the bottom edge of a list. The base class runs the
 * phases and the inset; the overrides here tell it how far the list is pulled beyond its rows,
 * what extra inset a short list needs and how each phase looks.
 */
#include "kit/drag_load_more_footer_view.h"

#include <numbers>

using platform::ui::Color;
using platform::ui::Rect;
using platform::ui::ScrollView;
using platform::ui::Transform;

std::shared_ptr<DragLoadMoreFooterView> DragLoadMoreFooterView::make(const Rect& frame) {
  auto footer = std::make_shared<DragLoadMoreFooterView>(frame);
  const double w = frame.width();
  footer->buildCommon({0, 20, w, 20}, {25, 10, 30, 55}, {25, 22, 20, 20});
  // buildCommon has to come first: setState reaches applyState, which uses arrowImage_ and
  // activityView_ without a null test.
  footer->setState(kNormal);
  footer->setBackgroundColor(std::nullopt, Color::blackColor(), nullptr);
  return footer;
}

double DragLoadMoreFooterView::visibleTableHeightDiffWithBoundsHeight(
    const ScrollView& scrollView) {
  return list_pull::gapUnderRows(scrollView);
}

double DragLoadMoreFooterView::scrollViewOffsetFromBottom(const ScrollView& scrollView) {
  // The sign is the reverse of pulledDistance: a list pulled 70 points beyond its rows gives -70
  // here and 70 there.
  return -list_pull::beyondRows(scrollView);
}

double DragLoadMoreFooterView::pulledDistance(const ScrollView& scrollView) const {
  return list_pull::beyondRows(scrollView);
}

bool DragLoadMoreFooterView::pushedAtEdge(const ScrollView& scrollView) const {
  return list_pull::pushesPastEnd(scrollView);
}

double DragLoadMoreFooterView::insetExtra(const ScrollView& scrollView) const {
  return visibleTableHeightDiffWithBoundsHeight(scrollView);
}

void DragLoadMoreFooterView::tellTrigger() {
  // With no delegate nothing is told, though the base class goes on to the loading state all the
  // same.
  if (auto d = delegate()) d->dragLoadMoreFooterDidTriggerLoadMore(*this);
}

void DragLoadMoreFooterView::applyState(int newState) {
  const Transform halfTurn = Transform::rotation(std::numbers::pi);
  switch (newState) {
    case kPulling:
      turnArrow(Transform::identity(), true);
      break;
    case kNormal:
      // state() still gives the phase being left, because setState stores the new one only after
      // applyState returns.
      if (state() == kPulling) turnArrow(halfTurn, true);
      activityView_->stopAnimating();
      arrowImage_->setHidden(false);
      turnArrow(halfTurn, false);
      break;
    case kLoading:
      activityView_->startAnimating();
      arrowImage_->setHidden(true);
      break;
    default:
      break;
  }
}
